#include "sim/servicehost/SimHttpConnection.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <QTcpSocket>

namespace {

// Writes raw bytes to the host, in pieces, and reads the whole answer.
QByteArray exchange(ServiceHostSim &host, const QList<QByteArray> &pieces)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, host.port());
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    for (const QByteArray &piece : pieces) {
        socket.write(piece);
        socket.flush();
        TestEnvironment::waitUntil([] { return false; }, 20);
    }
    QByteArray answer;
    TestEnvironment::waitUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    return answer + socket.readAll();
}

using ServiceHostSimTest = ServiceHostTest;

TEST_F(ServiceHostSimTest, ReadsRequestsArrivingInPiecesAndRecordsThemAsSent)
{
    host.preloadJson(QStringLiteral("rank.do"), QStringLiteral("getuserdayrank"), {{"RetCode", 0}});
    const QByteArray answer = exchange(host, {"POST /rank.do?b=2&a=1+1&a=%E8%BF%85 HTTP/1.1\r\nHost: x\r\n",
                                              "Content-Type: application/x-www-form-urlencoded\r\nContent-Le",
                                              "ngth: 21\r\nX-Order: 1\r\n\r\nmethod=getuser",
                                              "dayrank"});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(answer.contains("\r\nContent-Type: text/html;charset=UTF-8\r\n"));
    EXPECT_TRUE(answer.endsWith("\r\n\r\n{\"RetCode\":0}"));

    ASSERT_EQ(host.requests().size(), 1);
    const SimRequest request = host.requests().first();
    EXPECT_EQ(request.verb, "POST");
    EXPECT_EQ(request.path, QStringLiteral("rank.do"));
    EXPECT_EQ(request.rawQuery, "b=2&a=1+1&a=%E8%BF%85");
    const SimRequest::Pairs query{{"b", "2"}, {"a", "1 1"}, {"a", QStringLiteral("迅")}};
    EXPECT_EQ(request.query, query);
    EXPECT_EQ(request.methodValue(), QStringLiteral("getuserdayrank"));
    EXPECT_EQ(request.headers.last(), (QPair<QByteArray, QByteArray>("X-Order", "1")));
    EXPECT_EQ(request.body, "method=getuserdayrank");
}

TEST_F(ServiceHostSimTest, AnswersBadRequestsWithAnErrorStatus)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"NONSENSE\r\n\r\n", "HTTP/1.1 400 "},
        {"GET /a.do HTTP/1.1\r\nContent-Length: -4\r\n\r\n", "HTTP/1.1 413 "},
        {"POST /a.do HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 501 "},
        {"GET /unknown.do?method=x HTTP/1.1\r\n\r\n", "HTTP/1.1 404 "},
        {"GET /a.do HTTP/1.1\r\n" + QByteArray(SimHttpConnection::kMaxHeadBytes + 16, 'x'), "HTTP/1.1 431 "},
    };
    for (const auto &[sent, status] : cases) {
        SCOPED_TRACE(sent.left(40).toStdString());
        EXPECT_TRUE(exchange(host, {sent}).startsWith(status));
    }
}

TEST_F(ServiceHostSimTest, PreloadsWinOverHandlersUntilCleared)
{
    host.addHandler(QStringLiteral("app.do"), QStringLiteral("ping"),
                    [](const SimRequest &) { return SimReply::json({{"RetCode", 0}, {"from", "handler"}}); });
    HttpRequest ping = HttpRequest::get(QUrl(host.urlFor(QStringLiteral("app.do"))), {{"method", "ping"}});
    host.preloadJson(QStringLiteral("app.do"), QStringLiteral("ping"), {{"RetCode", 7}});
    EXPECT_EQ(await(ping).json.value("RetCode").toInt(), 7);
    host.clearPreloads();
    EXPECT_EQ(await(ping).json.value("from").toString(), QStringLiteral("handler"));
    EXPECT_EQ(host.requestsTo(QStringLiteral("app.do"), QStringLiteral("ping")).size(), 2);
}

TEST_F(ServiceHostSimTest, TheExecutableServesOnThePortItPrints)
{
    QProcess process;
    process.start(QStringLiteral(PACELET_SERVICE_SIM_PATH), {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return process.canReadLine(); }));
    const QByteArray line = process.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("pacelet-service-sim listening on http://127.0.0.1:")) << line.toStdString();
    const QUrl base(QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1)));

    HttpRequest token = HttpRequest::get(QUrl(base.toString() + QStringLiteral("log.do")),
                                         {{"method", "loguptoken"}, {"qzuserid", "5"}, {"filename", "5_IOS_x.txt"}});
    token.acceptableContentTypes = {QStringLiteral("text/html")};
    const HttpResult result = await(token);
    EXPECT_TRUE(result.ok()) << result.errorText.toStdString();
    EXPECT_EQ(result.json.value("RetCode").toInt(-1), 0);
    EXPECT_FALSE(result.json.value("Uptoken").toString().isEmpty());

    process.terminate();
    EXPECT_TRUE(process.waitForFinished());
}

} // namespace
