/*
 * Tests the simulated moments endpoints. The fixture seeds five moments by one poster, a minute
 * apart, and names one administrator; each helper then sends one moments.do request and returns
 * its JSON. The tests cover getmoments windows, per-user likes, deletion by the poster and hiding
 * by an administrator, the getmomentsextra counts, and the thumbnail served for a stored picture.
 * Because call() expects every reply to be an HTTP success, refusals show only in RetCode.
 */
#include "circle/MomentThumbnailUrl.h"
#include "service/ServiceRequest.h"
#include "sim/servicehost/SimMomentEndpoints.h"
#include "tests/support/ServiceHostTest.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

namespace {

constexpr qint64 kPoster = 20001;
constexpr qint64 kReader = 20002;
constexpr qint64 kAdmin = 20003;
// The seeded moment i is created at kT0 + i × 60000.
constexpr qint64 kT0 = 1781000000000;

class SimMomentsHost : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the host exists before its state is filled.
        ServiceHostTest::SetUp();
        // Five moments a minute apart: ids 1001 (oldest) to 1005.
        for (int i = 0; i < 5; ++i) {
            SimMoments::Moment moment;
            moment.userId = kPoster;
            moment.text = QStringLiteral("m%1").arg(i);
            moment.createTime = kT0 + i * 60000;
            state().add(moment);
        }
        // Only this user may hide moments.
        state().admins.insert(kAdmin);
    }

    SimMoments &state() { return host.state().moments; }

    QJsonObject call(const QString &method, const HttpQuery &query)
    {
        const HttpResult result = await(ServiceRequest::get("moments.do", method, query));
        EXPECT_TRUE(result.ok());
        return result.json;
    }

    int onMoment(const QString &method, qint64 user, qint64 momentId)
    {
        // This endpoint spells the user key "qzUserId".
        return call(method, {{"momentid", QString::number(momentId)}, {"qzUserId", QString::number(user)}})
            .value("RetCode")
            .toInt(-1);
    }

    // The texts of a getmoments window as `user` asks for it.
    QStringList window(qint64 searchTime, int direction, int limit, qint64 user = kReader)
    {
        QStringList texts;
        const QJsonObject reply = call("getmoments", {{"qzUserId", QString::number(user)},
                                                      {"searchtime", QString::number(searchTime)},
                                                      {"direction", QString::number(direction)},
                                                      {"downloadlimit", QString::number(limit)}});
        for (const QJsonValue &moment : reply.value("moments").toArray())
            texts << moment.toObject().value("textContent").toString();
        return texts;
    }

    // Posts the ids as a JSON body of {MomentsId} objects, with the asking user in the query.
    QJsonObject extra(qint64 user, const QList<qint64> &ids)
    {
        QJsonArray data;
        for (qint64 id : ids)
            data.append(QJsonObject{{"MomentsId", id}});
        return await(ServiceRequest::jsonPost("moments.do", "getmomentsextra", {{"qzUserId", QString::number(user)}},
                                              {{"data", data}}))
            .json;
    }
};

TEST_F(SimMomentsHost, WindowsAreNewestFirstBeforeOrAfterTheSearchTimeUpToTheLimit)
{
    const struct
    {
        qint64 searchTime;
        int direction;
        int limit;
        QStringList texts;
    } cases[] = {
        {kT0 + 10 * 60000, 1, 30, {"m4", "m3", "m2", "m1", "m0"}},
        {kT0 + 2 * 60000, 1, 30, {"m1", "m0"}}, // strictly before
        {kT0 + 10 * 60000, 1, 2, {"m4", "m3"}},
        {kT0 + 2 * 60000, 2, 1000, {"m4", "m3"}}, // strictly after
        {kT0 + 4 * 60000, 2, 1000, {}},
        {0, 1, 30, {}},
    };
    for (const auto &c : cases) {
        // Labels each failure with the case's offset from kT0 in ms.
        SCOPED_TRACE(c.searchTime - kT0);
        EXPECT_EQ(window(c.searchTime, c.direction, c.limit), c.texts);
    }
    // A broken window is refused.
    EXPECT_EQ(call("getmoments", {{"qzUserId", "20002"}, {"searchtime", "x"}, {"direction", "1"}, {"downloadlimit", "3"}})
                  .value("RetCode")
                  .toInt(),
              1);
    // Any direction other than 1 or 2 is refused.
    EXPECT_EQ(call("getmoments", {{"qzUserId", "20002"}, {"searchtime", "0"}, {"direction", "3"}, {"downloadlimit", "3"}})
                  .value("RetCode")
                  .toInt(),
              1);
}

TEST_F(SimMomentsHost, LikesAreKeptPerUser)
{
    EXPECT_EQ(onMoment("likemoment", kReader, 1005), 0);
    EXPECT_EQ(onMoment("likemoment", kReader, 1005), 0); // once per user
    // A search time after every moment with a limit of 1 gives moment 1005.
    const auto newest = [&](qint64 user) {
        return call("getmoments", {{"qzUserId", QString::number(user)}, {"searchtime", QString::number(kT0 + 600000)},
                                   {"direction", "1"}, {"downloadlimit", "1"}})
            .value("moments")
            .toArray()
            .at(0)
            .toObject();
    };
    // Liked reflects the asking user, while the like array lists every liker.
    EXPECT_TRUE(newest(kReader).value("Liked").toBool());
    EXPECT_FALSE(newest(kPoster).value("Liked").toBool());
    EXPECT_EQ(newest(kPoster).value("like").toArray().size(), 1);

    EXPECT_EQ(onMoment("likemoment", kPoster, 1005), 0);
    EXPECT_EQ(onMoment("unlikemoment", kReader, 1005), 0);
    EXPECT_FALSE(newest(kReader).value("Liked").toBool());
    // After the poster likes and the reader unlikes, one like remains.
    EXPECT_EQ(newest(kReader).value("like").toArray().size(), 1);
    // No numeric user, or no such moment: refused.
    EXPECT_EQ(call("likemoment", {{"momentid", "1005"}, {"qzUserId", "abc"}}).value("RetCode").toInt(), 1);
    EXPECT_EQ(onMoment("likemoment", kReader, 4242), 1);
}

TEST_F(SimMomentsHost, OnlyThePosterDeletesAndOnlyAnAdministratorHides)
{
    const struct
    {
        const char *method;
        qint64 user;
        qint64 moment;
        int retCode;
    } cases[] = {
        {"delmoments", kReader, 1005, 1}, {"delmoments", kAdmin, 1005, 1}, {"check", kReader, 1004, 1},
        {"check", kPoster, 1004, 1},      {"delmoments", kPoster, 1005, 0}, {"check", kAdmin, 1004, 0},
        {"delmoments", kPoster, 1005, 1}, // already gone
    };
    for (const auto &c : cases)
        EXPECT_EQ(onMoment(c.method, c.user, c.moment), c.retCode) << c.method << " by " << c.user;

    // Both the deleted and the hidden moment drop out of the window.
    EXPECT_EQ(window(kT0 + 600000, 1, 30), QStringList({"m2", "m1", "m0"}));
    const QJsonObject counts = extra(kReader, {1005, 1004, 1003});
    const QJsonArray data = counts.value("data").toArray();
    ASSERT_EQ(data.size(), 3);
    // getmomentsextra reports a hidden moment as Deleted, just like a removed one.
    EXPECT_EQ(data[0].toObject().value("Deleted").toInt(), 1);
    EXPECT_EQ(data[1].toObject().value("Deleted").toInt(), 1);
    EXPECT_EQ(data[2].toObject().value("Deleted").toInt(), 0);
}

TEST_F(SimMomentsHost, CountsAndUnreadNoticesOfTheNamedMoments)
{
    // The comment count and unread count are set directly in state.
    state().find(1003)->commentCount = 4;
    state().unread.insert(kReader, 3);
    EXPECT_EQ(onMoment("likemoment", kAdmin, 1003), 0);
    const QJsonObject counts = extra(kReader, {1003, 9999});
    EXPECT_EQ(counts.value("RetCode").toInt(), 0);
    EXPECT_EQ(counts.value("unreadCount").toInt(), 3);
    const QJsonArray data = counts.value("data").toArray();
    ASSERT_EQ(data.size(), 2);
    EXPECT_EQ(data[0].toObject(), QJsonObject({{"MomentsId", 1003}, {"Deleted", 0}, {"Likecount", 1}, {"Commentcount", 4}}));
    // An id with no moment is reported as deleted.
    EXPECT_EQ(data[1].toObject().value("Deleted").toInt(), 1);
    // With no ids and no unread entry, unreadCount is 0.
    EXPECT_EQ(extra(kPoster, {}).value("unreadCount").toInt(), 0);
}

TEST_F(SimMomentsHost, APictureWithTheThumbnailQueryAnswersA150SquareCrop)
{
    // A 480×360 JPEG is stored under a cloud path, and urlFor gives the address the host serves it
    // at.
    QImage wide(480, 360, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "JPG");
    host.state().files.insert("cloud/moment-1.jpg", bytes);
    const QString url = host.urlFor("cloud/moment-1.jpg");

    const auto fetch = [](const QString &address) {
        HttpRequest request;
        request.url = QUrl(address);
        // The body is a picture, not JSON, so fetch() decodes it from the raw bytes.
        request.expectsJsonObject = false;
        const HttpResult result = await(request);
        EXPECT_TRUE(result.ok());
        return QImage::fromData(result.body);
    };
    // With the thumbnail query the host answers a 150×150 crop; without it, the original size
    // comes back.
    EXPECT_EQ(fetch(MomentThumbnailUrl::forPicture(url)).size(), QSize(150, 150));
    EXPECT_EQ(fetch(url).size(), QSize(480, 360));
    // Bytes that are not an image give an empty thumbnail.
    EXPECT_TRUE(SimMomentEndpoints::thumbnail("not a picture", MomentThumbnailUrl::kImageQuery).isEmpty());
}

} // namespace
