#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceDelivery.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"
#include "service/SessionRequests.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QThread>

#include <thread>

namespace {

using Pairs = SimRequest::Pairs;

// Values that break a query built by plain string formatting.
const QString kPassword = QStringLiteral("p&ss=w+rd #1%");
const QString kNickname = QStringLiteral("迅鹿 用户");

HttpQuery trickyParams()
{
    return {{QStringLiteral("qzuserid"), QStringLiteral("42")},
            {QStringLiteral("nickname"), kNickname},
            {QStringLiteral("password"), kPassword}};
}

const Pairs kTrickyDecoded{{QStringLiteral("method"), QStringLiteral("appsomething")},
                           {QStringLiteral("qzuserid"), QStringLiteral("42")},
                           {QStringLiteral("nickname"), kNickname},
                           {QStringLiteral("password"), kPassword}};

const QByteArray kTrickyEncoded = "method=appsomething&qzuserid=42"
                                  "&nickname=%E8%BF%85%E9%B9%BF%20%E7%94%A8%E6%88%B7"
                                  "&password=p%26ss%3Dw%2Brd%20%231%25";

class ServiceRequestTest : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        host.preloadJson(QStringLiteral("app.do"), QStringLiteral("appsomething"), {{"RetCode", 0}});
    }
};

TEST_F(ServiceRequestTest, GetPutsEveryParameterInOrderIntoTheEscapedQuery)
{
    const HttpResult result =
        await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("appsomething"), trickyParams()));
    ASSERT_TRUE(result.ok()) << result.errorText.toStdString();
    ASSERT_EQ(host.requests().size(), 1);
    const SimRequest request = host.requests().first();
    EXPECT_EQ(request.verb, "GET");
    EXPECT_EQ(request.path, QStringLiteral("app.do"));
    EXPECT_EQ(request.rawQuery, kTrickyEncoded);
    EXPECT_EQ(request.query, kTrickyDecoded);
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(ServiceRequestTest, FormPostSendsMethodAndValuesEscapedInTheBody)
{
    const HttpResult result =
        await(ServiceRequest::formPost(QStringLiteral("app.do"), QStringLiteral("appsomething"), trickyParams()));
    ASSERT_TRUE(result.ok()) << result.errorText.toStdString();
    const SimRequest request = host.requests().value(0);
    EXPECT_EQ(request.verb, "POST");
    EXPECT_EQ(request.target, "/app.do");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, kTrickyEncoded);
    EXPECT_EQ(request.formItems(), kTrickyDecoded);
}

TEST_F(ServiceRequestTest, JsonPostKeepsParametersInTheAddressAndSendsTheObject)
{
    const QJsonObject body{{"records", QJsonArray{QJsonObject{{"steps", 120}}}}, {"mac", "A1B2C3D4E5F6"}};
    const HttpResult result = await(
        ServiceRequest::jsonPost(QStringLiteral("app.do"), QStringLiteral("appsomething"), trickyParams(), body));
    ASSERT_TRUE(result.ok()) << result.errorText.toStdString();
    const SimRequest request = host.requests().value(0);
    EXPECT_EQ(request.verb, "POST");
    EXPECT_EQ(request.rawQuery, kTrickyEncoded);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.json(), body);
}

TEST_F(ServiceRequestTest, RawTextPostSendsTheTextUnescapedAsUtf8)
{
    // A lone surrogate has no UTF-8 form and is dropped; the rest is kept.
    const QString text = QStringLiteral("签名 a&b=c ") + QChar(0xD800) + QStringLiteral("end");
    const HttpResult result = await(ServiceRequest::rawTextPost(
        QStringLiteral("app.do"), QStringLiteral("appsomething"), {{QStringLiteral("qzuserid"), "42"}}, text));
    ASSERT_TRUE(result.ok()) << result.errorText.toStdString();
    const SimRequest request = host.requests().value(0);
    EXPECT_EQ(request.rawQuery, "method=appsomething&qzuserid=42");
    EXPECT_EQ(request.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(request.body, QStringLiteral("签名 a&b=c end").toUtf8());
}

TEST_F(ServiceRequestTest, AcceptedContentTypesDependOnTheStyle)
{
    // The host's own label passes everywhere; another label fails only the
    // styles of the HTTP client (GET, form and JSON posts).
    struct Case
    {
        const char *label;
        HttpRequest request;
        bool acceptsJsonLabel;
    };
    const QString path = QStringLiteral("app.do");
    const QString method = QStringLiteral("appsomething");
    const Case cases[] = {
        {"get", ServiceRequest::get(path, method), false},
        {"form", ServiceRequest::formPost(path, method, {}), false},
        {"json", ServiceRequest::jsonPost(path, method, {}, {}), false},
        {"raw text", ServiceRequest::rawTextPost(path, method, {}, QStringLiteral("x")), true},
        {"direct get", ServiceRequest::directGet(path, method), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        host.preload(path, method, SimReply::json({{"RetCode", 0}}));
        EXPECT_TRUE(await(c.request).ok());
        host.preload(path, method, SimReply::text(R"({"RetCode":0})", 200, "application/json"));
        const HttpResult result = await(c.request);
        EXPECT_EQ(result.ok(), c.acceptsJsonLabel);
        if (!c.acceptsJsonLabel) {
            EXPECT_EQ(result.error, HttpResult::Error::ContentType);
        }
    }
}

TEST_F(ServiceRequestTest, EveryStyleFailsOnErrorStatusBodiesThatAreNotObjectsAndHangs)
{
    const QString path = QStringLiteral("app.do");
    const QString method = QStringLiteral("appsomething");
    const std::pair<const char *, HttpRequest> styles[] = {
        {"get", ServiceRequest::get(path, method)},
        {"form", ServiceRequest::formPost(path, method, {})},
        {"json", ServiceRequest::jsonPost(path, method, {}, {})},
        {"raw text", ServiceRequest::rawTextPost(path, method, {}, QStringLiteral("x"))},
        {"direct get", ServiceRequest::directGet(path, method)},
    };
    const std::tuple<const char *, SimReply, HttpResult::Error> faults[] = {
        {"500 with a JSON body", SimReply::json({{"RetCode", 0}}, 500), HttpResult::Error::HttpStatus},
        {"HTML error page", SimReply::text("<html>busy</html>"), HttpResult::Error::NotJson},
        {"empty body", SimReply::text(""), HttpResult::Error::NotJson},
        {"JSON array", SimReply::text("[1,2]"), HttpResult::Error::NotJson},
        {"hang", SimReply::hanging(), HttpResult::Error::TimedOut},
    };
    for (const auto &[style, request] : styles) {
        for (const auto &[fault, reply, error] : faults) {
            SCOPED_TRACE(std::string(style) + ", " + fault);
            host.preload(path, method, reply);
            // Only the hang gets a short time-out: on a loaded machine a reply
            // that came could otherwise be judged a time-out too.
            if (error == HttpResult::Error::TimedOut)
                shortenTimeouts(150);
            else
                HttpClient::setTimeoutPolicy({});
            const HttpResult result = await(request);
            EXPECT_FALSE(result.ok());
            EXPECT_EQ(result.error, error);
        }
    }
}

TEST_F(ServiceRequestTest, ARefusedConnectionReachedNoHost)
{
    auto closed = std::make_unique<ServiceHostSim>();
    ASSERT_TRUE(closed->listen());
    const QUrl address = closed->baseUrl();
    closed.reset();
    qputenv("PACELET_SERVICE_HOST", address.toEncoded());
    const HttpResult result = await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("appsomething")));
    EXPECT_EQ(result.error, HttpResult::Error::Unreachable);
    EXPECT_EQ(ServiceDelivery::of(result), ServiceDelivery::Outcome::NotDelivered);
}

// Whether a request got there, as the host's end tells it: an answer of its
// own (a refusal in any status but a server's) was an answer; a server error
// may come from a gateway that passed the request on, so its result is as
// unknown as that of a connection that closed with no answer, and so is a
// write answered 301, 302 or 303, whatever the page they point to says. A
// 408 says the host read no request: after its one more going, it was not
// delivered.
TEST_F(ServiceRequestTest, AServerErrorLeavesTheResultUnknown)
{
    struct Case
    {
        const char *label;
        int status;
        ServiceDelivery::Outcome outcome;
    };
    const Case cases[] = {
        {"refused by the host", 403, ServiceDelivery::Outcome::Answered},
        {"the host read no whole request in its time", 408, ServiceDelivery::Outcome::NotDelivered},
        {"not found", 404, ServiceDelivery::Outcome::Answered},
        {"internal error", 500, ServiceDelivery::Outcome::Unknown},
        {"bad gateway", 502, ServiceDelivery::Outcome::Unknown},
        {"gateway time-out", 504, ServiceDelivery::Outcome::Unknown},
        {"see other: carried out, the result elsewhere", 303, ServiceDelivery::Outcome::Unknown},
        {"found elsewhere", 302, ServiceDelivery::Outcome::Unknown},
        {"moved for good", 301, ServiceDelivery::Outcome::Unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SimReply reply = SimReply::text("<html>gateway</html>", c.status, "text/html");
        // A page of the host that would read as a success.
        if (c.status / 100 == 3)
            reply.location = "/" + ServiceHostSim::kRedirectPagePath.toLatin1();
        host.preload(QStringLiteral("moments.do"), QStringLiteral("addMoment"), reply);
        host.clearRequests();
        const HttpResult result = await(ServiceRequest::rawTextPost(QStringLiteral("moments.do"),
                                                                   QStringLiteral("addMoment"), {}, QStringLiteral("x")));
        EXPECT_EQ(result.httpStatus, c.status);
        EXPECT_EQ(ServiceDelivery::of(result), c.outcome);
        EXPECT_EQ(host.requests().size(), c.status == 408 ? 2 : 1);
    }
    // A connection that closed after the host took the request.
    host.clearPreloads();
    host.setAfterHandling(QStringLiteral("addMoment"), ServiceHostSim::AfterHandling::CloseUnanswered);
    const HttpResult closed = await(
        ServiceRequest::rawTextPost(QStringLiteral("moments.do"), QStringLiteral("addMoment"), {}, QStringLiteral("x")));
    EXPECT_EQ(ServiceDelivery::of(closed), ServiceDelivery::Outcome::Unknown);
}

TEST_F(ServiceRequestTest, ResultReadsEachKeyAndZeroWhenAbsent)
{
    struct Case
    {
        const char *reply;
        ServiceResultKey key;
        qint64 expected;
        bool present;
    };
    const Case cases[] = {
        {R"({"RetCode":4})", ServiceResultKey::RetCode, 4, true},
        {R"({"ErrCode":3,"RetCode":9})", ServiceResultKey::ErrCode, 3, true},
        {R"({"retCode":5,"RetCode":9})", ServiceResultKey::retCode, 5, true},
        {R"({"RetCode":"10"})", ServiceResultKey::RetCode, 10, true},
        {R"({"RetCode":"7abc"})", ServiceResultKey::RetCode, 7, true},
        {R"({"RetCode":1.9})", ServiceResultKey::RetCode, 1, true},
        {R"({"RetCode":-3})", ServiceResultKey::RetCode, -3, true},
        {R"({"RetCode":9223372036854775807})", ServiceResultKey::RetCode, 9223372036854775807, true},
        {R"({"RetCode":9223372036854775808})", ServiceResultKey::RetCode, ServiceResult::kUnreadable, true},
        // Codes that hold no integer the app can keep read as no success,
        // whichever form they take (they used to read 0 or the largest).
        {R"({"RetCode":"99999999999999999999"})", ServiceResultKey::RetCode, ServiceResult::kUnreadable, true},
        {R"({"RetCode":99999999999999999999})", ServiceResultKey::RetCode, ServiceResult::kUnreadable, true},
        {R"({"RetCode":-1e300})", ServiceResultKey::RetCode, ServiceResult::kUnreadable, true},
        {R"({"RetCode":"abc"})", ServiceResultKey::RetCode, ServiceResult::kUnreadable, true},
        {R"({"RetCode":""})", ServiceResultKey::RetCode, ServiceResult::kUnreadable, true},
        {R"({"RetCode":null})", ServiceResultKey::RetCode, ServiceResult::kUnreadable, true},
        {R"({"RetCode":[0]})", ServiceResultKey::RetCode, ServiceResult::kUnreadable, true},
        {R"({"RetCode":{}})", ServiceResultKey::RetCode, ServiceResult::kUnreadable, true},
        {R"({"Uptoken":"t"})", ServiceResultKey::RetCode, 0, false},
        {R"({"RetCode":6})", ServiceResultKey::ErrCode, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        // Through the wire, so the reply is parsed as the app parses it.
        host.preload(QStringLiteral("app.do"), QStringLiteral("appsomething"), SimReply::text(c.reply));
        const HttpResult result = await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("appsomething")));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(ServiceResult::read(result.json, c.key), c.expected);
        EXPECT_EQ(ServiceResult::find(result.json, c.key).has_value(), c.present);
    }
}

TEST_F(ServiceRequestTest, CompletesLaterOnTheMainThreadWithoutANestedEventLoop)
{
    auto slot = std::make_shared<std::optional<HttpResult>>();
    QThread *completionThread = nullptr;
    HttpClient::send(ServiceRequest::rawTextPost(QStringLiteral("app.do"), QStringLiteral("appsomething"), {},
                                                 QStringLiteral("feedback")),
                     nullptr, [slot, &completionThread](const HttpResult &result) {
                         completionThread = QThread::currentThread();
                         *slot = result;
                     });
    // The host runs on this thread: had send waited for the reply in a
    // nested loop, the request would have arrived already.
    EXPECT_FALSE(slot->has_value());
    EXPECT_TRUE(host.requests().isEmpty());
    ASSERT_TRUE(waitFor(slot));
    EXPECT_TRUE(slot->value().ok());
    EXPECT_EQ(completionThread, QCoreApplication::instance()->thread());

    // Sent from a background thread, it still completes on the main thread.
    auto fromWorker = std::make_shared<std::optional<HttpResult>>();
    std::thread worker([fromWorker, &completionThread] {
        HttpClient::send(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("appsomething")), nullptr,
                         [fromWorker, &completionThread](const HttpResult &result) {
                             completionThread = QThread::currentThread();
                             *fromWorker = result;
                         });
    });
    worker.join();
    ASSERT_TRUE(waitFor(fromWorker));
    EXPECT_TRUE(fromWorker->value().ok());
    EXPECT_EQ(completionThread, QCoreApplication::instance()->thread());
}

TEST_F(ServiceRequestTest, NoCompletionAfterTheContextIsGone)
{
    host.preload(QStringLiteral("app.do"), QStringLiteral("slow"), SimReply::hanging());
    // Long enough that the page is gone before the first request times out,
    // even on a loaded machine.
    shortenTimeouts(1000);
    bool called = false;
    auto *page = new QObject;
    HttpClient::send(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("slow")), page,
                     [&called](const HttpResult &) { called = true; });
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return !host.requests().isEmpty(); }));
    delete page;
    // A request sent after it with the same time-out times out after it: once
    // that one has completed, the first has had its chance to.
    const HttpResult later = await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("slow")));
    EXPECT_EQ(later.error, HttpResult::Error::TimedOut);
    EXPECT_FALSE(called);
}

// A request whose owner (a page) goes before its reply is let go at once,
// not kept until the logout; one that was answered is let go as well.
TEST_F(ServiceRequestTest, ARequestIsLetGoWhenItsOwnerGoesBeforeItsReply)
{
    host.preload(QStringLiteral("app.do"), QStringLiteral("slow"), SimReply::hanging());
    SessionRequests &requests = SessionRequests::shared();
    QObject owner;
    auto *page = new QObject;
    bool called = false;
    for (QObject *context : {static_cast<QObject *>(page), &owner})
        ServiceRequest::send(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("slow")), context,
                             [&called](const HttpResult &) { called = true; });
    ASSERT_TRUE(TestEnvironment::waitUntil([this] { return host.requests().size() == 2; }));
    EXPECT_EQ(requests.pendingCount(), 2);

    delete page;
    EXPECT_EQ(requests.pendingCount(), 1);

    host.clearPreloads();
    const auto answered = std::make_shared<std::optional<HttpResult>>();
    ServiceRequest::send(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("appsomething")), &owner,
                         [answered](const HttpResult &result) { *answered = result; });
    ASSERT_TRUE(waitFor(answered));
    EXPECT_EQ(requests.pendingCount(), 1) << "only the one of the owner still waiting";
    EXPECT_FALSE(called);
}

TEST_F(ServiceRequestTest, HostsComeFromSettingsAndTheEnvironmentOverridesThem)
{
    qunsetenv("PACELET_SERVICE_HOST");
    qputenv("PACELET_SERVICEHOST", "http://service.example:8080/api/");
    EXPECT_EQ(ServiceRequest::address(QStringLiteral("log.do"), QStringLiteral("loguptoken"),
                                      {{QStringLiteral("qzuserid"), QStringLiteral("7")}}),
              QUrl(QStringLiteral("http://service.example:8080/api/log.do?method=loguptoken&qzuserid=7")));
    EXPECT_EQ(ServiceRequest::address(QStringLiteral("header/7_header_1.jpg")),
              QUrl(QStringLiteral("http://service.example:8080/api/header/7_header_1.jpg")));
    // The documented variable wins over the setting's own one.
    qputenv("PACELET_SERVICE_HOST", "http://other.example");
    EXPECT_EQ(ServiceRequest::address(QStringLiteral("log.do")), QUrl(QStringLiteral("http://other.example/log.do")));
    qunsetenv("PACELET_SERVICEHOST");
    // Without either, the shipped configuration names a host.
    qunsetenv("PACELET_SERVICE_HOST");
    EXPECT_TRUE(ServiceRequest::serviceHost().isValid());
    EXPECT_FALSE(ServiceRequest::cloudHost().isEmpty());
}

TEST_F(ServiceRequestTest, UserIdReadsTheStoredNumberOrZero)
{
    EXPECT_EQ(ServiceRequest::userId(), 0);
    UserDefaults::standardUserDefaults().setObject(12345.0, PreferenceKeys::UserId);
    EXPECT_EQ(ServiceRequest::userId(), 12345);
}

// The end of the session a request was sent in: a request that only finishes
// the user's write on the host goes on and gets its reply; any other is told
// at once that it was cancelled, and its reply is not read when it comes.
TEST_F(ServiceRequestTest, TheSessionsEndCancelsItsRequestsOnceOrLetsThemGoOn)
{
    using AtEnd = ServiceRequest::AtSessionEnd;
    for (const AtEnd atEnd : {AtEnd::Cancel, AtEnd::GoOn}) {
        SCOPED_TRACE(atEnd == AtEnd::Cancel ? "cancel" : "go on");
        SimReply::Responder held;
        host.preload(QStringLiteral("app.do"), QStringLiteral("held"),
                     SimReply::later([&](SimReply::Responder r) { held = std::move(r); }));
        QList<HttpResult> results;
        QObject context;
        ServiceRequest::send(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("held")), &context,
                             [&](const HttpResult &result) { results.append(result); }, atEnd);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(held); }));

        UserSession::shared().end();
        if (atEnd == AtEnd::Cancel) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !results.isEmpty(); }));
            EXPECT_TRUE(ServiceRequest::isCancelled(results.first()));
            EXPECT_EQ(ServiceDelivery::of(results.first()), ServiceDelivery::Outcome::Unknown);
        }
        EXPECT_TRUE(held(SimReply::json(QJsonObject{{"RetCode", 0}})));
        await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("appsomething")));
        ASSERT_EQ(results.size(), 1) << "one completion, whatever came first";
        EXPECT_EQ(results.first().ok(), atEnd == AtEnd::GoOn);
        host.clearPreloads();
    }
}

TEST_F(ServiceRequestTest, ARequestOfASessionThatHasEndedIsNotSentAndIsCancelled)
{
    const quint64 ended = ServiceRequest::currentSession();
    UserSession::shared().end();
    auto slot = std::make_shared<std::optional<HttpResult>>();
    // Asked from a worker thread, as a download that follows a reply read there.
    std::thread worker([slot, ended] {
        ServiceRequest::send(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("appsomething")), nullptr,
                             [slot](const HttpResult &result) { *slot = result; },
                             ServiceRequest::AtSessionEnd::Cancel, ended);
    });
    worker.join();
    ASSERT_TRUE(waitFor(slot));
    EXPECT_TRUE(ServiceRequest::isCancelled(slot->value()));
    EXPECT_TRUE(host.requests().isEmpty());
}

} // namespace
