#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/DesktopPushClient.h"
#include "shell/AppDelegate.h"
#include "shell/UserLogUpload.h"
#include "tests/support/OutsideServiceFakes.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimeZone>

namespace {

const QByteArray kLog = "2024-05-10 23:10:00 +0000  scan started \n2024-05-10 23:10:02 +0000  connected \n";

class LogUpload : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        // Late in the evening in Shanghai: the UTC date is still the 10th too,
        // but the local one is what names the file.
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(23, 30), QTimeZone("Asia/Shanghai")));
    }

    void TearDown() override
    {
        qunsetenv("TZ");
        tzset();
        ServiceHostTest::TearDown();
    }

    static void writeLogFile(qint64 userId, const QByteArray &content)
    {
        QFile file(WBLogSingleton::logFilePath(userId));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Hands the delegate one payload as the push client does, and waits
    // until the upload it starts has ended.
    bool deliver(const QByteArray &payload)
    {
        fakes.push->payloads.insert(QStringLiteral("p1"), payload);
        QSignalSpy ended(&delegate, &AppDelegate::userLogUploadEnded);
        delegate.pushClientDidReceivePayload(QStringLiteral("p1"), QStringLiteral("task"), QStringLiteral("msg"),
                                             QStringLiteral("app"));
        return ended.wait(20000) && ended.first().first().toBool();
    }

    OutsideServiceFakes fakes;
    AppDelegate delegate;
};

TEST_F(LogUpload, EveryPayloadUploadsTheLogOnceForTheUserOrForNone)
{
    const struct
    {
        const char *name;
        QByteArray payload;
    } payloads[] = {
        {"Code 0", R"({"Code":0})"},
        {"Code 1", R"({"Code":1})"},
        {"no Code", R"({"Message":"hello"})"},
        {"not JSON", "upload please"},
        {"not an object", "[1,2]"},
        {"not UTF-8", QByteArray("\xff\xfe{\"Code\":1}\xc3", 13)},
        {"empty", QByteArray()},
    };
    const std::optional<qint64> users[] = {10001, std::nullopt};
    int delivered = 0;
    for (const auto &user : users) {
        if (user)
            UserDefaults::standardUserDefaults().setInteger(*user, PreferenceKeys::UserId);
        else
            UserDefaults::standardUserDefaults().removeObjectForKey(PreferenceKeys::UserId);
        const qint64 id = user.value_or(0);
        writeLogFile(id, kLog);
        const QString key = QStringLiteral("%1_IOS_2024-05-10.txt").arg(id);
        for (const auto &p : payloads) {
            SCOPED_TRACE(std::string(p.name) + (user ? " logged in" : " logged out"));
            host.clearRequests();
            const int objectsBefore = int(host.state().cloudObjects.size());
            ASSERT_TRUE(deliver(p.payload));
            EXPECT_EQ(delegate.lastPayloadIndex(), ++delivered);
            EXPECT_EQ(delegate.payloadId(), QStringLiteral("p1"));

            const QList<SimRequest> tokens = host.requestsTo(QStringLiteral("log.do"), QStringLiteral("loguptoken"));
            ASSERT_EQ(tokens.size(), 1);
            EXPECT_EQ(tokens.first().query, (SimRequest::Pairs{{"method", "loguptoken"}, {"qzuserid", QString::number(id)},
                                                               {"filename", key}}));
            ASSERT_EQ(host.state().cloudObjects.size(), objectsBefore + 1);
            const ServiceHostState::CloudObject &stored = host.state().cloudObjects.last();
            EXPECT_EQ(stored.key, key);
            EXPECT_EQ(stored.data, kLog);
            EXPECT_EQ(stored.params, (QList<QPair<QString, QString>>{{"x:qzuserid", QString::number(id)}}));
        }
    }
}

TEST_F(LogUpload, ARefusedTokenUploadsNothing)
{
    UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
    writeLogFile(10001, kLog);
    host.preloadJson(QStringLiteral("log.do"), QStringLiteral("loguptoken"), {{"RetCode", 3}, {"Uptoken", "t"}});
    EXPECT_FALSE(deliver(R"({"Code":1})"));
    EXPECT_EQ(host.requestsTo(QStringLiteral("log.do"), QStringLiteral("loguptoken")).size(), 1);
    EXPECT_TRUE(host.state().cloudObjects.isEmpty());
}

TEST_F(LogUpload, WithoutALogFileNothingIsAskedOrSent)
{
    UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
    EXPECT_FALSE(deliver(R"({"Code":1})"));
    EXPECT_EQ(delegate.lastPayloadIndex(), 1);
    EXPECT_TRUE(host.requests().isEmpty());
}

// A burst of payloads does not read and upload the log once each: uploads
// run one at a time, and the payloads that come during one are served by
// the next, which reads the log as it is then.
TEST_F(LogUpload, APayloadBurstUploadsOnceAndOnceMoreForWhatCameDuringIt)
{
    UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
    writeLogFile(10001, kLog);
    QSignalSpy ended(&delegate, &AppDelegate::userLogUploadEnded);
    const auto burst = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("p%1").arg(i);
            fakes.push->payloads.insert(id, R"({"Code":1})");
            delegate.pushClientDidReceivePayload(id, QStringLiteral("task"), QStringLiteral("msg"), QStringLiteral("app"));
        }
    };
    // The host holds what comes after the first upload's end: the second
    // upload is still under way when the next burst comes, however fast
    // it would otherwise be over.
    QObject held;
    QObject::connect(&delegate, &AppDelegate::userLogUploadEnded, &held, [&] {
        if (ended.size() == 1)
            host.pause();
    });
    burst(300);
    // The first upload's end starts the second, for the 299 after it.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() == 1 && host.heldCount() > 0; }, 20000));
    // More while the second upload runs: one more upload serves them.
    burst(50);
    host.resume();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ended.size() == 3; }, 20000));
    const auto *upload = delegate.findChild<UserLogUpload *>();
    ASSERT_NE(upload, nullptr);
    EXPECT_FALSE(upload->isRunning()) << "nothing is left to serve";
    EXPECT_EQ(delegate.lastPayloadIndex(), 350);
    EXPECT_EQ(host.requestsTo(QStringLiteral("log.do"), QStringLiteral("loguptoken")).size(), 3);
    EXPECT_EQ(host.state().cloudObjects.size(), 3);
    for (const QList<QVariant> &each : ended)
        EXPECT_TRUE(each.first().toBool());
}

// The whole road on the desktop: the service host's push stand-in gets a
// payload for a user, the app's push client picks it up with its long poll,
// and the app's log ends up in the host's cloud storage.
TEST_F(LogUpload, APushSentToAUserBringsHisLogToTheCloud)
{
    qputenv("PACELET_PUSHHOST", host.baseUrl().toEncoded());
    // A payload sent while the client is between two polls waits for the
    // next one; a short poll keeps that wait well inside the test's.
    host.state().push.pollWaitMs = 1000;
    PushClient::setShared(std::make_unique<DesktopPushClient>());
    UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
    // A bound device: the Home page stays in view (without one it opens the device search).
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);
    writeLogFile(10001, kLog);
    QSignalSpy ended(&delegate, &AppDelegate::userLogUploadEnded);
    delegate.applicationDidFinishLaunching();

    // What login does with the client id the push client reports.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !delegate.clientId().isEmpty(); }));
    const HttpResult submitted = await(HttpRequest::get(QUrl(host.urlFor("push.do")),
                                                        {{"method", "submitclientid"}, {"qzuserid", "10001"},
                                                         {"platform", "ios"}, {"clientid", delegate.clientId()}}));
    ASSERT_EQ(submitted.json.value("RetCode").toInt(-1), 0);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("push/poll").isEmpty(); }));

    const HttpResult sent = await(HttpRequest::post(QUrl(host.urlFor("push/send?qzuserid=10001")), R"({"Code":1})",
                                                    "application/x-www-form-urlencoded"));
    ASSERT_TRUE(sent.ok()) << sent.errorText.toStdString();
    // The upload may already have ended while the send's own reply was
    // awaited: wait for the signal's count, not for a next emission.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !ended.isEmpty(); }));
    EXPECT_TRUE(ended.first().first().toBool());
    EXPECT_EQ(delegate.lastPayloadIndex(), 1);

    const HttpResult served = await(HttpRequest::get(QUrl(host.urlFor("cloud/10001_IOS_2024-05-10.txt"))));
    EXPECT_EQ(served.body, kLog);
    qunsetenv("PACELET_PUSHHOST");
}

} // namespace
