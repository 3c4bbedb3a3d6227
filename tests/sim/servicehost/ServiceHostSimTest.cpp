/*
 * Drives the simulated service host over raw TCP sockets and through HttpClient. The tests check
 * how it parses requests, which error statuses it answers, and how per-connection options change
 * what a connection gets: request wait, keep-alive, cutting or dripping a reply. They also cover
 * how preloads and handlers take turns, how a paused host holds requests, and that the standalone
 * executable serves on the port it prints. Every test starts from the fixture's host with a ping
 * handler added in SetUp. setOptions edits a copy of the whole SimConnectionOptions, so fields a
 * test leaves alone keep their last values.
 */
#include "sim/servicehost/SimHttpConnection.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <functional>

#include <QProcess>
#include <QTcpSocket>

namespace {

// Writes raw bytes to the host, in pieces, and reads the whole answer.
QByteArray exchange(ServiceHostSim &host, const QList<QByteArray> &pieces)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, host.port());
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    // Each piece is written and flushed on its own, so the host sees the request arrive split
    // wherever the caller cut it, even inside a header name.
    for (const QByteArray &piece : pieces) {
        socket.write(piece);
        socket.flush();
        // The condition never holds, so this call only lets its time limit pass before the next
        // piece goes out, keeping the pieces apart on the wire.
        TestEnvironment::waitUntil([] { return false; }, 20);
    }
    QByteArray answer;
    // The host closing the connection marks the end of the answer; a wait that runs out still
    // returns whatever arrived.
    TestEnvironment::waitUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    // Bytes that came in together with the close are picked up by this last read.
    return answer + socket.readAll();
}

// A client on one connection that keeps it open between requests.
struct RawClient
{
    QTcpSocket socket;
    // Everything read on the connection across all replies; awaitReplies and awaitClose both
    // append to it and never clear it.
    QByteArray received;

    explicit RawClient(const ServiceHostSim &host)
    {
        socket.connectToHost(QHostAddress::LocalHost, host.port());
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    }

    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }

    // Waits until `count` whole replies came; true when they did.
    bool awaitReplies(int count)
    {
        return TestEnvironment::waitUntil([&] {
            received += socket.readAll();
            // count is a running total of status lines seen on the connection, not a count of new
            // replies. Ending with '}' means the last reply's JSON body has fully arrived, as
            // every ping reply is a JSON object; a buffer ending mid-body keeps the wait going.
            return received.count("HTTP/1.1 ") >= count && received.endsWith("}");
        });
    }

    // True once the host has closed the connection; bytes read while waiting are kept in received.
    bool awaitClose()
    {
        return TestEnvironment::waitUntil([&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
    }
};

// A whole GET for the fixture's ping handler with no body, so two copies can be sent back to back
// in one write.
const QByteArray kPing = "GET /app.do?method=ping HTTP/1.1\r\nHost: x\r\n\r\n";

class ServiceHostSimTest : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        // The pong text makes the body long enough to be cut in half or dripped in several 16-byte
        // pieces.
        host.addHandler(QStringLiteral("app.do"), QStringLiteral("ping"),
                        [](const SimRequest &) { return SimReply::json({{"RetCode", 0}, {"pong", "a reply long enough to cut"}}); });
    }

    void setOptions(const std::function<void(SimConnectionOptions &)> &change)
    {
        // Starts from the host's current options, so a change keeps the fields it doesn't touch;
        // that is why the drip step below must switch cutMidBody off itself.
        SimConnectionOptions options = host.connectionOptions();
        change(options);
        host.setConnectionOptions(options);
    }
};

TEST_F(ServiceHostSimTest, ReadsRequestsArrivingInPiecesAndRecordsThemAsSent)
{
    host.preloadJson(QStringLiteral("rank.do"), QStringLiteral("getuserdayrank"), {{"RetCode", 0}});
    // Content-Length is split across two writes and the body across two more; its 21 bytes are
    // exactly "method=getuserdayrank", so the request is whole only after the last piece.
    const QByteArray answer = exchange(host, {"POST /rank.do?b=2&a=1+1&a=%E8%BF%85 HTTP/1.1\r\nHost: x\r\n",
                                              "Content-Type: application/x-www-form-urlencoded\r\nContent-Le",
                                              "ngth: 21\r\nX-Order: 1\r\n\r\nmethod=getuser",
                                              "dayrank"});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(answer.contains("\r\nContent-Type: text/html;charset=UTF-8\r\n"));
    // The reply has a text/html content type with a JSON body.
    EXPECT_TRUE(answer.endsWith("\r\n\r\n{\"RetCode\":0}"));

    ASSERT_EQ(host.requests().size(), 1);
    const SimRequest request = host.requests().first();
    EXPECT_EQ(request.verb, "POST");
    EXPECT_EQ(request.path, QStringLiteral("rank.do"));
    EXPECT_EQ(request.rawQuery, "b=2&a=1+1&a=%E8%BF%85");
    // The query keeps its order and its repeated key: '+' decodes to a space, and the
    // percent-escaped bytes decode as UTF-8.
    const SimRequest::Pairs query{{"b", "2"}, {"a", "1 1"}, {"a", QStringLiteral("迅")}};
    EXPECT_EQ(request.query, query);
    // The query carries no method, so the value comes from the form body, which routes the request
    // to the rank.do preload.
    EXPECT_EQ(request.methodValue(), QStringLiteral("getuserdayrank"));
    // Headers are kept in the order they were sent, so the last one is X-Order.
    EXPECT_EQ(request.headers.last(), (QPair<QByteArray, QByteArray>("X-Order", "1")));
    EXPECT_EQ(request.body, "method=getuserdayrank");
}

TEST_F(ServiceHostSimTest, AnswersBadRequestsWithAnErrorStatus)
{
    // Each request is paired with the start of the status line it must get. 400 goes to a line
    // with no target and to a Content-Length that is negative or not a number. 413 goes to a
    // length past what the host takes, 501 to a chunked body and 404 to an unknown path. 431 goes
    // to a head that grows past kMaxHeadBytes and never ends.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"NONSENSE\r\n\r\n", "HTTP/1.1 400 "},
        {"GET /a.do HTTP/1.1\r\nContent-Length: -5\r\n\r\n", "HTTP/1.1 400 "},
        {"GET /a.do HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", "HTTP/1.1 400 "},
        {"POST /a.do HTTP/1.1\r\nContent-Length: 67108865\r\n\r\n", "HTTP/1.1 413 "},
        {"POST /a.do HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 501 "},
        {"GET /unknown.do?method=x HTTP/1.1\r\n\r\n", "HTTP/1.1 404 "},
        {"GET /a.do HTTP/1.1\r\n" + QByteArray(SimHttpConnection::kMaxHeadBytes + 16, 'x'), "HTTP/1.1 431 "},
    };
    for (const auto &[sent, status] : cases) {
        // The first 40 bytes name the failing case in the output.
        SCOPED_TRACE(sent.left(40).toStdString());
        EXPECT_TRUE(exchange(host, {sent}).startsWith(status));
    }
}

TEST_F(ServiceHostSimTest, AConnectionWithoutAWholeRequestInTimeGets408AndIsClosed)
{
    // A 50 ms wait keeps each case short.
    setOptions([](SimConnectionOptions &o) { o.requestWaitMs = 50; });
    // Nothing sent, a head cut inside a header, and a body with five of its ten announced bytes:
    // each leaves the request incomplete.
    const std::pair<const char *, QByteArray> cases[] = {
        {"nothing", ""},
        {"half a head", "GET /app.do?method=ping HTTP/1.1\r\nHo"},
        {"half a body", "POST /app.do?method=ping HTTP/1.1\r\nContent-Length: 10\r\n\r\n12345"},
    };
    for (const auto &[label, sent] : cases) {
        SCOPED_TRACE(label);
        RawClient client(host);
        client.send(sent);
        ASSERT_TRUE(client.awaitClose());
        EXPECT_TRUE(client.received.startsWith("HTTP/1.1 408 Request Timeout\r\n"));
    }
    // None of the incomplete requests is recorded.
    EXPECT_TRUE(host.requests().isEmpty());
    EXPECT_EQ(SimConnectionOptions().requestWaitMs, 30000) << "what a connection gets unless a test says otherwise";
}

TEST_F(ServiceHostSimTest, KeepAliveServesRequestsOneAfterAnotherOnOneConnectionUntilOneAsksToClose)
{
    // keepAlive keeps the connection open after each reply; the 50 ms wait bounds how long an idle
    // kept connection lives.
    setOptions([](SimConnectionOptions &o) { o.keepAlive = true; o.requestWaitMs = 50; });
    RawClient client(host);
    client.send(kPing);
    ASSERT_TRUE(client.awaitReplies(1));
    EXPECT_TRUE(client.received.contains("\r\nConnection: keep-alive\r\n"));
    // Two requests in one write, the second after the first's reply.
    client.send(kPing + kPing);
    // Three is the running total: one reply from the first send and two from this write.
    ASSERT_TRUE(client.awaitReplies(3));
    EXPECT_EQ(client.socket.state(), QAbstractSocket::ConnectedState);
    // This request asks to close, so the host answers it with Connection: close and then closes.
    client.send("GET /app.do?method=ping HTTP/1.1\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(client.awaitClose());
    EXPECT_EQ(client.received.count("HTTP/1.1 200 OK"), 4);
    EXPECT_TRUE(client.received.contains("\r\nConnection: close\r\n"));
    // All four pings were handled and recorded, the closing one included.
    EXPECT_EQ(host.requestsTo(QStringLiteral("app.do"), QStringLiteral("ping")).size(), 4);

    // An idle kept connection is closed after the wait with 408.
    RawClient idle(host);
    idle.send(kPing);
    // After the 200 reply nothing more is sent, so once the wait passes the host answers 408 and
    // closes.
    ASSERT_TRUE(idle.awaitClose());
    EXPECT_TRUE(idle.received.contains("HTTP/1.1 200 OK"));
    EXPECT_TRUE(idle.received.contains("HTTP/1.1 408 "));
}

TEST_F(ServiceHostSimTest, FaultSwitchesCutAReplyMidBodyOrDripIt)
{
    const HttpRequest ping = HttpRequest::get(QUrl(host.urlFor(QStringLiteral("app.do"))), {{"method", "ping"}});
    // cutMidBody makes the host send the head and then close partway through the body.
    setOptions([](SimConnectionOptions &o) { o.cutMidBody = true; });
    RawClient cut(host);
    cut.send(kPing);
    ASSERT_TRUE(cut.awaitClose());
    const QByteArray body = cut.received.mid(cut.received.indexOf("\r\n\r\n") + 4);
    // The Content-Length value is the text after "Content-Length: " (16 characters) up to the next
    // CR. With an announced 50, for example, exactly 25 body bytes must have arrived.
    const qsizetype announced = cut.received.mid(cut.received.indexOf("Content-Length: ") + 16).split('\r').first().toLongLong();
    EXPECT_EQ(body.size(), announced / 2) << "the head and half the body";
    EXPECT_FALSE(await(ping).ok()) << "the client sees a broken reply";

    // cutMidBody must be switched off here because setOptions keeps the previous options; the
    // reply now goes out 16 bytes every 2 ms.
    setOptions([](SimConnectionOptions &o) { o.cutMidBody = false; o.dripBytes = 16; o.dripIntervalMs = 2; });
    RawClient drip(host);
    drip.send(kPing);
    int pieces = 0;
    // Counts only the reads that returned bytes; the wait ends when the host closes the
    // connection.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] {
        const QByteArray piece = drip.socket.readAll();
        pieces += piece.isEmpty() ? 0 : 1;
        drip.received += piece;
        return drip.socket.state() == QAbstractSocket::UnconnectedState;
    }));
    // More than two non-empty reads show that the reply came in pieces rather than in one go.
    EXPECT_GT(pieces, 2);
    EXPECT_TRUE(drip.received.endsWith("\"pong\":\"a reply long enough to cut\"}"));
    // A dripped reply is slow but whole, so HttpClient accepts it where it refused the cut one.
    const HttpResult dripped = await(ping);
    EXPECT_TRUE(dripped.ok()) << dripped.errorText.toStdString();
    EXPECT_EQ(dripped.json.value("RetCode").toInt(-1), 0);
}

TEST_F(ServiceHostSimTest, PreloadsWinOverHandlersUntilCleared)
{
    // This handler takes the place of the fixture's ping handler, as the "from" check below shows.
    host.addHandler(QStringLiteral("app.do"), QStringLiteral("ping"),
                    [](const SimRequest &) { return SimReply::json({{"RetCode", 0}, {"from", "handler"}}); });
    HttpRequest ping = HttpRequest::get(QUrl(host.urlFor(QStringLiteral("app.do"))), {{"method", "ping"}});
    host.preloadJson(QStringLiteral("app.do"), QStringLiteral("ping"), {{"RetCode", 7}});
    // The preload answers while it is set, even though a handler exists for the same path and
    // method.
    EXPECT_EQ(await(ping).json.value("RetCode").toInt(), 7);
    host.clearPreloads();
    EXPECT_EQ(await(ping).json.value("from").toString(), QStringLiteral("handler"));
    // Both calls are recorded, including the one answered from the preload.
    EXPECT_EQ(host.requestsTo(QStringLiteral("app.do"), QStringLiteral("ping")).size(), 2);
}

// Like a stopped process, a paused host takes requests and handles none;
// resumed, it handles each in turn, also one whose client gave up (its
// effect happens, its answer is lost), and answers a client still waiting.
TEST_F(ServiceHostSimTest, APausedHostHandlesWhatItHeldOnceResumed)
{
    int handled = 0;
    host.addHandler(QStringLiteral("app.do"), QStringLiteral("count"), [&handled](const SimRequest &) {
        ++handled;
        return SimReply::json({{"RetCode", 0}, {"handled", handled}});
    });
    const HttpRequest count = HttpRequest::get(QUrl(host.urlFor(QStringLiteral("app.do"))), {{"method", "count"}});
    host.pause();
    // A short timeout lets the first request give up while the host still holds it.
    shortenTimeouts(200);
    EXPECT_EQ(await(count).error, HttpResult::Error::TimedOut);
    // With the default policy back, the second request keeps waiting for the host.
    HttpClient::setTimeoutPolicy({});
    // The callback holds its own share of the result slot, so the slot outlives any scope the send
    // returns from.
    auto waiting = std::make_shared<std::optional<HttpResult>>();
    HttpClient::send(count, nullptr, [waiting](const HttpResult &result) { *waiting = result; });
    // Two are held: the request whose client timed out and the one still waiting.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.heldCount() == 2; }));
    EXPECT_EQ(handled, 0);
    // Held requests are not recorded until they are handled.
    EXPECT_TRUE(host.requestsTo(QStringLiteral("app.do"), QStringLiteral("count")).isEmpty());

    host.resume();
    // resume handles the held requests before it returns, so the count is already two.
    EXPECT_EQ(handled, 2) << "the request whose client gave up took effect too";
    ASSERT_TRUE(waitFor(waiting));
    // The waiting client gets the answer to the second handled request.
    EXPECT_EQ((*waiting)->json.value("handled").toInt(), 2);
    EXPECT_EQ(host.requestsTo(QStringLiteral("app.do"), QStringLiteral("count")).size(), 2);
    // With the host running again, a new request is handled directly and is the third.
    EXPECT_EQ(await(count).json.value("handled").toInt(), 3) << "a resumed host answers at once";
}

TEST_F(ServiceHostSimTest, TheExecutableServesOnThePortItPrints)
{
    QProcess process;
    // Port 0 leaves the choice of port to the process, which reports it in its first line of
    // output.
    process.start(QStringLiteral(PACELET_SERVICE_SIM_PATH), {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return process.canReadLine(); }));
    const QByteArray line = process.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("pacelet-service-sim listening on http://127.0.0.1:")) << line.toStdString();
    // The URL is the last space-separated word of that line.
    const QUrl base(QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1)));

    HttpRequest token = HttpRequest::get(QUrl(base.toString() + QStringLiteral("log.do")),
                                         {{"method", "loguptoken"}, {"qzuserid", "5"}, {"filename", "5_IOS_x.txt"}});
    // The host answers with text/html, so this request is told to accept it.
    token.acceptableContentTypes = {QStringLiteral("text/html")};
    const HttpResult result = await(token);
    EXPECT_TRUE(result.ok()) << result.errorText.toStdString();
    EXPECT_EQ(result.json.value("RetCode").toInt(-1), 0);
    EXPECT_FALSE(result.json.value("Uptoken").toString().isEmpty());

    // terminate asks the process to stop, and waitForFinished confirms that it did.
    process.terminate();
    EXPECT_TRUE(process.waitForFinished());
}

} // namespace
