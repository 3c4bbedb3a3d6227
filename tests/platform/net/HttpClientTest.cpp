#include "platform/net/HttpClient.h"
#include "sim/servicehost/EndlessChunkedPeer.h"
#include "tests/support/FakeNetworkAccessManager.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

namespace {

class HttpClientTest : public ServiceHostTest
{
protected:
    QUrl at(const ServiceHostSim &server, const QString &path) const
    {
        return server.baseUrl().resolved(QUrl(path));
    }

    // Two writes: a GET that changes something, and a moment's raw-text POST.
    HttpRequest follow() const
    {
        HttpRequest follow = HttpRequest::get(at(host, QStringLiteral("follow.do?method=follow&touserid=2&fromuserid=1")));
        follow.resendable = false;
        return follow;
    }
    HttpRequest momentPost(const QString &text) const
    {
        return HttpRequest::textPost(at(host, QStringLiteral("moments.do")),
                                     {{QStringLiteral("method"), QStringLiteral("addMoment")},
                                      {QStringLiteral("qzUserId"), QStringLiteral("1")}},
                                     text, "text/html; charset=utf-8");
    }

    void keepAlive()
    {
        SimConnectionOptions options;
        options.keepAlive = true;
        host.setConnectionOptions(options);
    }
};

TEST_F(HttpClientTest, RequestsGoThroughTheManagerItsOwnerGives)
{
    FakeNetworkAccessManager manager;
    manager.body = R"({"RetCode":0,"from":"fake"})";
    HttpClient::setNetworkAccessManager(&manager);

    const HttpResult result = await(HttpRequest::get(QUrl("http://service.invalid/app.do?method=x")));

    ASSERT_TRUE(result.ok()) << result.errorText.toStdString();
    EXPECT_EQ(result.json.value("from").toString(), QStringLiteral("fake"));
    ASSERT_EQ(manager.requests.size(), 1);
    EXPECT_EQ(manager.requests.first().url().host(), QStringLiteral("service.invalid"));
    EXPECT_TRUE(host.requests().isEmpty());
}

TEST_F(HttpClientTest, ABodyOverTheRequestsLimitIsCutOffAndReported)
{
    // A reply with a length is refused on its headers; one without is cut
    // off as soon as what arrived passes the limit, long before its end.
    const qint64 limit = 100 * 1024;
    struct Case
    {
        const char *label;
        qint64 bodyBytes;
        bool announcesLength;
        bool ok;
    };
    const Case cases[] = {
        {"announced, one byte over", limit + 1, true, false},
        {"unannounced, far over", 64 * limit, false, false},
        {"exactly the limit", limit, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FakeNetworkAccessManager manager;
        manager.body = "{\"RetCode\":0,\"pad\":\"" + QByteArray(c.bodyBytes - 22, 'x') + "\"}";
        ASSERT_EQ(manager.body.size(), c.bodyBytes);
        manager.announcesLength = c.announcesLength;
        HttpClient::setNetworkAccessManager(&manager);
        HttpRequest request = HttpRequest::get(QUrl("http://service.invalid/big"));
        request.maxBodyBytes = limit;

        const HttpResult result = await(request);

        EXPECT_EQ(result.ok(), c.ok) << result.errorText.toStdString();
        if (!c.ok) {
            EXPECT_EQ(result.error, HttpResult::Error::TooLarge);
            EXPECT_TRUE(result.errorText.contains(QString::number(limit)));
            EXPECT_LE(*manager.delivered, limit + FakeNetworkReply::kChunkBytes);
        }
    }
}

// A chunked body announces no length: it is cut off once what arrived passes
// the limit, and the client reads no faster than it judges, so what the peer
// got out stays near the limit (plus what the sockets' kernel buffers hold)
// instead of running ahead by hundreds of megabytes.
TEST_F(HttpClientTest, AnEndlessChunkedReplyEndsTooLargeHavingTakenLittleMoreThanTheLimit)
{
    EndlessChunkedPeer peer;
    ASSERT_TRUE(peer.listen());
    HttpRequest request = HttpRequest::get(peer.url());
    request.maxBodyBytes = 1024 * 1024;

    const HttpResult result = await(request);

    EXPECT_EQ(result.error, HttpResult::Error::TooLarge) << result.errorText.toStdString();
    EXPECT_LT(peer.sent(), request.maxBodyBytes + 32 * 1024 * 1024);
}

// A time-out counts silence: an upload whose bytes keep going out over a slow
// uplink ends well however long it takes, while one that stops moving, or
// an answer that keeps the peer silent, fails after the time-out. A whole
// exchange is still bounded: a picture's far above the time-out, a request
// for data's within a few time-outs, however steadily the bytes trickle.
TEST_F(HttpClientTest, ATimeoutCountsSilenceAndTheWholeExchangeIsBounded)
{
    using Answer = FakeNetworkReply::Answer;
    const Answer ok = Answer::reply(200, R"({"RetCode":0})");
    struct Case
    {
        const char *label;
        int wholeTimeouts;
        Answer answer;
        bool ok;
        const char *why; // the end a failure names
    };
    // Time-out 40 ms: a transfer may take 1.2 s in all, a request 80 ms.
    const int transfer = HttpRequest::kTransferWholeTimeouts;
    const int request = HttpRequest::kRequestWholeTimeouts;
    ASSERT_EQ(request * 40, 80);
    const Case cases[] = {
        {"transfer: ten pieces 15 ms apart, 150 ms in all", transfer, ok.uploadingFirst(10, 15), true, ""},
        {"transfer: the answer 120 ms after the last piece", transfer, ok.uploadingFirst(3, 15).after(120), false,
         "nothing sent or received for 40 ms"},
        {"transfer: silent after some pieces", transfer, Answer::hang().uploadingFirst(3, 15), false,
         "nothing sent or received for 40 ms"},
        {"transfer: pieces 15 ms apart for 1.5 s", transfer, ok.uploadingFirst(100, 15), false,
         "not done within 1200 ms"},
        {"request: pieces 15 ms apart for 300 ms", request, ok.uploadingFirst(20, 15), false,
         "not done within 80 ms"},
        {"request: answered at once", request, ok, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FakeNetworkAccessManager manager;
        manager.answer(QStringLiteral("upload.do"), c.answer);
        HttpClient::setNetworkAccessManager(&manager);
        HttpRequest request = HttpRequest::post(QUrl("http://service.invalid/upload.do"), QByteArray(4096, 'p'),
                                                "application/octet-stream");
        request.timeoutMs = 40;
        request.wholeTimeouts = c.wholeTimeouts;

        const HttpResult result = await(request);

        EXPECT_EQ(result.ok(), c.ok) << result.errorText.toStdString();
        if (!c.ok) {
            EXPECT_EQ(result.error, HttpResult::Error::TimedOut);
            EXPECT_EQ(result.errorText, QString::fromUtf8(c.why));
        }
    }
}

// A host that took a write and closed the connection without an answer (a
// failure after its commit, a proxy reset) must not get the write again from
// the network layer: the write, a POST or a GET that changes something, goes
// out once and ends as a broken connection, whose result the caller judges
// unknown. The connection was kept alive by an earlier read, the case in
// which Qt's own resend is at its most eager.
TEST_F(HttpClientTest, AWriteWhoseConnectionClosesUnansweredGoesOutOnce)
{
    SimConnectionOptions options;
    options.keepAlive = true;
    host.setConnectionOptions(options);
    host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::CloseUnanswered);
    host.setAfterHandling(QStringLiteral("follow"), ServiceHostSim::AfterHandling::CloseUnanswered);
    HttpRequest follow = HttpRequest::get(at(host, QStringLiteral("follow.do?method=follow&touserid=2&fromuserid=1")));
    follow.resendable = false;
    struct Case
    {
        const char *label;
        HttpRequest write;
        const char *method;
    };
    const Case cases[] = {
        {"a POST", HttpRequest::textPost(at(host, QStringLiteral("moments.do")),
                                         {{QStringLiteral("method"), QStringLiteral("addMoment")},
                                          {QStringLiteral("qzUserId"), QStringLiteral("1")}},
                                         QStringLiteral("一次"), "text/html; charset=utf-8"),
         "addMoment"},
        {"a GET that changes something", follow, "follow"},
    };
    const HttpRequest read = HttpRequest::get(at(host, QStringLiteral("follow.do?method=getfollowlist&touserid=1")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(await(read).ok());

        const HttpResult result = await(c.write);

        EXPECT_EQ(result.error, HttpResult::Error::Network) << result.errorText.toStdString();
        // Whatever the network layer would send again goes before the next request.
        ASSERT_TRUE(await(read).ok());
        int arrived = 0;
        for (const SimRequest &request : host.requests())
            arrived += request.methodValue() == QLatin1String(c.method) ? 1 : 0;
        EXPECT_EQ(arrived, 1);
        host.clearRequests();
    }
}

// A write that goes out once still goes out whole, its body and all; a read
// goes as before.
TEST_F(HttpClientTest, WritesThatGoOutOnceArriveWhole)
{
    SimConnectionOptions options;
    options.keepAlive = true;
    host.setConnectionOptions(options);
    HttpRequest write = HttpRequest::get(at(host, QStringLiteral("follow.do?method=follow&touserid=2&fromuserid=1")));
    write.resendable = false;
    ASSERT_TRUE(await(HttpRequest::get(at(host, QStringLiteral("follow.do?method=getfollowlist&touserid=1")))).ok());
    ASSERT_TRUE(await(write).ok());
    ASSERT_TRUE(await(HttpRequest::textPost(at(host, QStringLiteral("moments.do")),
                                            {{QStringLiteral("method"), QStringLiteral("addMoment")},
                                             {QStringLiteral("qzUserId"), QStringLiteral("1")}},
                                            QStringLiteral("正文"), "text/html; charset=utf-8"))
                    .ok());

    const QList<SimRequest> arrived = host.requests();
    ASSERT_EQ(arrived.size(), 3);
    EXPECT_EQ(arrived.at(0).verb, "GET");
    EXPECT_TRUE(arrived.at(0).header("Content-Length").isEmpty());
    EXPECT_EQ(arrived.at(1).verb, "GET");
    EXPECT_TRUE(arrived.at(1).body.isEmpty());
    EXPECT_EQ(arrived.at(2).verb, "POST");
    EXPECT_EQ(QString::fromUtf8(arrived.at(2).body), QStringLiteral("正文"));
}

// A host lets a kept-alive connection left idle go with a 408 of its own,
// unasked. Qt takes it for the answer to the next request it writes on that
// connection, which the host, gone, never reads: the request goes once more,
// on a new connection, a write as well as a read, and the host gets it once.
TEST_F(HttpClientTest, AnUnasked408OnAnIdleConnectionIsNotTakenForTheAnswer)
{
    SimConnectionOptions options;
    options.keepAlive = true;
    // Long enough for a request on a new connection to come whole in time on
    // a loaded machine.
    options.requestWaitMs = 500;
    host.setConnectionOptions(options);
    HttpRequest follow = HttpRequest::get(at(host, QStringLiteral("follow.do?method=follow&touserid=2&fromuserid=1")));
    follow.resendable = false;
    const HttpRequest read = HttpRequest::get(at(host, QStringLiteral("follow.do?method=getfollowlist&touserid=1")));
    struct Case
    {
        const char *label;
        HttpRequest request;
        const char *method;
    };
    const Case cases[] = {
        {"a POST", HttpRequest::textPost(at(host, QStringLiteral("moments.do")),
                                         {{QStringLiteral("method"), QStringLiteral("addMoment")},
                                          {QStringLiteral("qzUserId"), QStringLiteral("1")}},
                                         QStringLiteral("空闲之后"), "text/html; charset=utf-8"),
         "addMoment"},
        {"a GET that changes something", follow, "follow"},
        {"a read", read, "getfollowlist"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype idleClosed = host.idleClosedCount();
        ASSERT_TRUE(await(read).ok());
        // The connection the read left idle has had its 408.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return host.idleClosedCount() > idleClosed; }));
        host.clearRequests();

        const HttpResult result = await(c.request);

        EXPECT_TRUE(result.ok()) << result.errorText.toStdString();
        ASSERT_EQ(host.requests().size(), 1);
        EXPECT_EQ(host.requests().first().methodValue(), QLatin1String(c.method));
        EXPECT_EQ(host.requests().first().body, c.request.body);
    }
    // A 408 to the request itself ends it after its one more going.
    host.preload(QStringLiteral("slow.do"), QString(), SimReply::text("request not complete in time", 408));
    host.clearRequests();
    const HttpResult late = await(HttpRequest::post(at(host, QStringLiteral("slow.do")), "x", "text/plain"));
    EXPECT_EQ(late.httpStatus, 408);
    EXPECT_EQ(host.requestsTo(QStringLiteral("slow.do")).size(), 2);
}

// A 307 or 308 to a write says the host did not carry it out and where to
// send it: the write goes there once, body and all. A redirect after that
// ends it as a redirect not followed, an answer, never as a connection
// broken after the write went out.
TEST_F(HttpClientTest, AWriteFollowsATemporaryOrPermanentRedirectWithinItsHostOnce)
{
    keepAlive();
    const HttpRequest post = momentPost(QStringLiteral("改道"));
    for (const int status : {307, 308}) {
        host.setRedirectFirst(QStringLiteral("addMoment"), status);
        host.setRedirectFirst(QStringLiteral("follow"), status);
        for (const HttpRequest &write : {post, follow()}) {
            SCOPED_TRACE(QStringLiteral("%1 to a %2").arg(status).arg(QString::fromLatin1(write.verb)).toStdString());
            host.clearRequests();

            const HttpResult result = await(write);

            EXPECT_TRUE(result.ok()) << result.errorText.toStdString();
            const QList<SimRequest> arrived = host.requests();
            ASSERT_EQ(arrived.size(), 2);
            EXPECT_TRUE(arrived.at(0).queryValue(ServiceHostSim::kRedirectedKey).isEmpty());
            EXPECT_EQ(arrived.at(1).queryValue(ServiceHostSim::kRedirectedKey), QStringLiteral("1"));
            EXPECT_EQ(arrived.at(1).verb, write.verb);
            EXPECT_EQ(arrived.at(1).body, write.body);
        }
    }

    host.preload(QStringLiteral("loop.do"), QString(), SimReply::redirect("/loop.do?again=1", 307));
    const HttpResult looped = await(HttpRequest::post(at(host, QStringLiteral("loop.do")), "x", "text/plain"));
    EXPECT_EQ(looped.error, HttpResult::Error::Redirect) << looped.errorText.toStdString();
    EXPECT_EQ(host.requestsTo(QStringLiteral("loop.do")).size(), 2);
}

// A write answered 301, 302 or 303 was carried out (a 303), or may have
// been (a gateway that passed it on): that status is its answer. The page it
// points to is not asked, so neither its {"RetCode":0} reads as the write's
// answer nor its 408 sends the write again. After a 307 the write goes on
// once; a 408 to that later leg sends nothing again either.
TEST_F(HttpClientTest, AWriteAnsweredSeeOtherFoundOrMovedEndsThereAndOnlyItsFirstLegIsSentAgainAfterA408)
{
    keepAlive();
    const HttpRequest post = momentPost(QStringLiteral("只写一次"));
    struct Case
    {
        int status;
        bool pageTimesOut;
    };
    const Case cases[] = {{303, true}, {303, false}, {302, false}, {302, true}, {301, false}};
    for (const Case &c : cases) {
        host.setRedirectFirst(QStringLiteral("addMoment"), c.status);
        host.setRedirectFirst(QStringLiteral("follow"), c.status);
        host.setRedirectPage(c.pageTimesOut ? SimReply::text("request not complete in time", 408)
                                            : SimReply::json({{QStringLiteral("RetCode"), 0}}));
        for (const HttpRequest &write : {post, follow()}) {
            SCOPED_TRACE(QStringLiteral("%1 to a %2, its page answering %3")
                             .arg(c.status)
                             .arg(QString::fromLatin1(write.verb))
                             .arg(c.pageTimesOut ? 408 : 200)
                             .toStdString());
            host.clearRequests();

            const HttpResult result = await(write);

            EXPECT_EQ(result.error, HttpResult::Error::HttpStatus) << result.errorText.toStdString();
            EXPECT_EQ(result.httpStatus, c.status);
            ASSERT_EQ(host.requests().size(), 1) << "the write once, and no page";
            EXPECT_EQ(host.requests().first().body, write.body);
        }
    }

    host.setRedirectFirst(QStringLiteral("addMoment"), 307);
    host.preload(QStringLiteral("moments.do"), QStringLiteral("addMoment"),
                 SimReply::text("request not complete in time", 408));
    host.clearRequests();
    const HttpResult late = await(post);
    EXPECT_EQ(late.httpStatus, 408);
    EXPECT_EQ(host.requests().size(), 2) << "the write, and once where its 307 pointed";
}

TEST_F(HttpClientTest, JsonRepliesHaveADefaultLimitOverTheWire)
{
    host.preload(QStringLiteral("big.do"), QString(),
                 SimReply::text(QByteArray(HttpRequest::kDefaultMaxBodyBytes + 1, ' ')));
    const HttpResult result = await(HttpRequest::get(at(host, QStringLiteral("big.do"))));
    EXPECT_EQ(result.error, HttpResult::Error::TooLarge);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWithinTheOrigin)
{
    ServiceHostSim elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    elsewhere.preload(QStringLiteral("grab.do"), QString(), SimReply::json({{"RetCode", 0}}));
    host.preload(QStringLiteral("moved.do"), QString(), SimReply::json({{"RetCode", 0}, {"here", true}}));

    struct Case
    {
        const char *label;
        int status;
        QUrl target;
        bool followed;
        HttpResult::Error error = HttpResult::Error::Redirect;
    };
    const Case cases[] = {
        {"307 to another port carries the body away", 307, at(elsewhere, QStringLiteral("grab.do")), false},
        {"308 to another port", 308, at(elsewhere, QStringLiteral("grab.do")), false},
        // A write's 302 is its answer, wherever it points.
        {"302 to another port", 302, at(elsewhere, QStringLiteral("grab.do")), false, HttpResult::Error::HttpStatus},
        {"302 within the host", 302, at(host, QStringLiteral("moved.do")), false, HttpResult::Error::HttpStatus},
        // The host did not carry the write out: it goes where it points, once.
        {"307 within the host", 307, at(host, QStringLiteral("moved.do")), true},
        {"308 within the host", 308, at(host, QStringLiteral("moved.do")), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        host.preload(QStringLiteral("login.do"), QString(), SimReply::redirect(c.target.toEncoded(), c.status));
        const HttpResult result = await(HttpRequest::formPost(at(host, QStringLiteral("login.do")),
                                                              {{QStringLiteral("password"), QStringLiteral("secret")}}));
        EXPECT_EQ(result.ok(), c.followed) << result.errorText.toStdString();
        if (c.followed) {
            EXPECT_TRUE(result.json.value("here").toBool());
        } else {
            EXPECT_EQ(result.error, c.error);
        }
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

} // namespace
