/*
 * Tests CloudUploadToken's two-step upload against the simulated service host. A token is first
 * fetched from an endpoint that depends on the job's kind, and the data is then stored in cloud
 * storage under a key built from the user and the time. The fixture pins the clock and wraps the
 * asynchronous upload in run(), which waits for its completion. The cases cover the three job
 * kinds, each way the token step can fail without anything reaching storage, a storage refusal at
 * the Upload stage, and the storage's own checks of token, key and CRC.
 */
#include "platform/core/Clock.h"
#include "service/CloudUploadToken.h"
#include "service/ServiceRequest.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Pairs = SimRequest::Pairs;

// A fixed instant for the whole file: in seconds since the epoch it is 1433160000, the number that
// appears in the expected picture keys below.
const QDateTime kNow = QDateTime(QDate(2015, 6, 1), QTime(12, 0), Qt::UTC);
constexpr qint64 kUserId = 42;

class CloudUploadTokenTest : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        // Pinning the clock makes the time-derived storage keys and log names the same on every
        // run.
        Clock::setFixed(kNow);
    }

    CloudUploadToken::Outcome run(const CloudUploadToken::Job &job)
    {
        // The outcome lives in a shared pointer, so the completion can still write it after this
        // helper has returned from a failed wait; if no outcome came, value_or yields a default
        // Outcome.
        auto outcome = std::make_shared<std::optional<CloudUploadToken::Outcome>>();
        CloudUploadToken::upload(job, nullptr, [outcome](const CloudUploadToken::Outcome &o) { *outcome = o; });
        EXPECT_TRUE(TestEnvironment::waitUntil([outcome] { return outcome->has_value(); }));
        return outcome->value_or(CloudUploadToken::Outcome{});
    }
};

TEST_F(CloudUploadTokenTest, FetchesATokenThenStoresTheDataUnderItsKey)
{
    const QByteArray photo("\xff\xd8\xff\xe0 jpeg bytes", 16);
    // The log is named by the user's own calendar day: noon UTC is already
    // the next day east of UTC+12.
    const QString logName = QStringLiteral("42_IOS_%1.txt").arg(kNow.toLocalTime().toString("yyyy-MM-dd"));
    struct Case
    {
        const char *label;
        CloudUploadToken::Job job;
        QString tokenPath;
        Pairs tokenQuery;
        QString key;
        Pairs params;
        bool answersPicture;
    };
    // The moment the photo joins (the host stores only photos of an existing moment).
    SimMoments::Moment moment;
    moment.id = 900;
    moment.userId = kUserId;
    host.state().moments.add(moment);
    // Each case pairs a job with the token endpoint it must ask, the storage key and the x:
    // parameters the stored object must carry. The moment photo's index 2 is sent as picIndex 3
    // but keys the file as _2.
    const Case cases[] = {
        {"log file", CloudUploadToken::logFile(kUserId, "2015-06-01 20:00:00 +0000 entry"), "log.do",
         {{"method", "loguptoken"}, {"qzuserid", "42"}, {"filename", logName}}, logName, {{"x:qzuserid", "42"}}, false},
        {"album photo", CloudUploadToken::albumPhoto(kUserId, photo), "album.do",
         {{"method", "picuptoken"}, {"qzuserid", "42"}}, "42_1433160000.jpg", {{"x:qzuserid", "42"}}, true},
        {"moment photo", CloudUploadToken::momentPhoto(kUserId, 900, 2, photo), "storage.do",
         {{"method", "picuptoken"}, {"qzuserid", "42"}, {"momentid", "900"}, {"picIndex", "3"}},
         "42_1433160000_2.jpg", {{"x:qzuserid", "42"}, {"x:picIndex", "3"}, {"x:momentid", "900"}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Requests and stored objects are cleared for each case, so the counts of one below belong
        // to that case alone.
        host.clearRequests();
        host.state().cloudObjects.clear();

        const CloudUploadToken::Outcome outcome = run(c.job);
        ASSERT_TRUE(outcome.ok()) << outcome.reply.errorText.toStdString();

        // The first query pair is the method, so its value selects the token requests of this
        // case's kind.
        const QList<SimRequest> tokenRequests = host.requestsTo(c.tokenPath, c.tokenQuery.first().second);
        ASSERT_EQ(tokenRequests.size(), 1);
        EXPECT_EQ(tokenRequests.first().query, c.tokenQuery);

        ASSERT_EQ(host.state().cloudObjects.size(), 1);
        const ServiceHostState::CloudObject stored = host.state().cloudObjects.first();
        EXPECT_EQ(stored.key, c.key);
        EXPECT_EQ(stored.data, c.job.data);
        EXPECT_EQ(stored.params, c.params);

        EXPECT_EQ(outcome.reply.json.value("RetCode").toInt(-1), 0);
        EXPECT_EQ(outcome.reply.json.contains("PicUrl"), c.answersPicture);
        EXPECT_EQ(outcome.reply.json.contains("PicId"), c.answersPicture);
        // Only the photo kinds answer with a picture address; fetching it shows that storage
        // serves back exactly the bytes uploaded.
        if (c.answersPicture) {
            HttpRequest get = HttpRequest::get(QUrl(outcome.reply.json.value("PicUrl").toString()));
            get.expectsJsonObject = false;
            EXPECT_EQ(await(get).body, c.job.data);
        }
    }
}

TEST_F(CloudUploadTokenTest, NoUploadWithoutAToken)
{
    // A RetCode other than 0 is a refusal even with a token present, and that code becomes the
    // token result. A success without Uptoken is refused too, with result 0. A 500 or a non-JSON
    // body stops at the TokenRequest stage.
    const std::tuple<const char *, SimReply, CloudUploadToken::Outcome::Stage, qint64> cases[] = {
        {"refused", SimReply::json({{"RetCode", 3}, {"Uptoken", "t"}}), CloudUploadToken::Outcome::Stage::TokenRefused, 3},
        {"no token in a success", SimReply::json({{"RetCode", 0}}), CloudUploadToken::Outcome::Stage::TokenRefused, 0},
        {"server error", SimReply::text("", 500), CloudUploadToken::Outcome::Stage::TokenRequest, 0},
        {"not JSON", SimReply::text("<html/>"), CloudUploadToken::Outcome::Stage::TokenRequest, 0},
    };
    for (const auto &[label, reply, stage, tokenResult] : cases) {
        SCOPED_TRACE(label);
        host.preload(QStringLiteral("log.do"), QStringLiteral("loguptoken"), reply);
        const CloudUploadToken::Outcome outcome = run(CloudUploadToken::logFile(kUserId, "data"));
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.stage, stage);
        EXPECT_EQ(outcome.tokenResult, tokenResult);
    }
    // Checked once after all cases: none of the four replies let a request reach storage.
    EXPECT_TRUE(host.requestsTo(QStringLiteral("cloud")).isEmpty());
}

TEST_F(CloudUploadTokenTest, AStorageRefusalReachesTheCaller)
{
    // The empty method preloads the storage upload itself, so the token step succeeds and the
    // refusal comes at the Upload stage with its 401 kept.
    host.preload(QStringLiteral("cloud"), QString(), SimReply::text(R"({"error":"expired token"})", 401, "application/json"));
    const CloudUploadToken::Outcome outcome = run(CloudUploadToken::albumPhoto(kUserId, "jpeg"));
    EXPECT_EQ(outcome.stage, CloudUploadToken::Outcome::Stage::Upload);
    EXPECT_EQ(outcome.reply.httpStatus, 401);
}

TEST_F(CloudUploadTokenTest, TheStorageChecksTokenKeyAndCrc)
{
    ServiceHostState::UploadGrant grant;
    grant.kind = QStringLiteral("log");
    grant.fileName = QStringLiteral("1_IOS_2015-06-01.txt");
    const QString token = host.state().issueUploadToken(grant);
    const CloudUploadClient client(ServiceRequest::cloudHost());
    const QByteArray data = "123456789";
    // Pins the checksum to the common CRC-32 check value of these nine digits, so client and
    // storage agree on the algorithm.
    EXPECT_EQ(CloudUploadClient::crc32(data), 0xCBF43926u);

    HttpRequest damaged = client.request(data, grant.fileName, token, {});
    // Changing one digit after the request was built keeps the length but no longer matches the
    // CRC computed at build time, and storage answers 406.
    damaged.body.replace("123456789", "123456780");
    const std::tuple<const char *, HttpRequest, int> cases[] = {
        {"good", client.request(data, grant.fileName, token, {}), 200},
        {"damaged in transit", damaged, 406},
        {"unknown token", client.request(data, grant.fileName, QStringLiteral("forged"), {}), 401},
        {"other key than the token's", client.request(data, QStringLiteral("2_IOS_x.txt"), token, {}), 403},
    };
    for (const auto &[label, request, status] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(await(request).httpStatus, status);
    }
    // Only the good request stores an object; the rejected ones leave nothing behind.
    EXPECT_EQ(host.state().cloudObjects.size(), 1);
}

} // namespace
