/*
 * Tests two parts of the simulated moments service. One is photos uploaded through
 * CloudUploadToken joining a moment in index order; the other is comments, replies and the notices
 * built from them. The fixture stores kUser as the signed-in user id in UserDefaults, and the
 * comment test changes it to act as the poster. upload turns the asynchronous upload callback into
 * a bool, and now() gives a time one second ahead so that searches include what was just made.
 */
#include "app/PreferenceKeys.h"
#include "circle/CircleRequests.h"
#include "platform/core/UserDefaults.h"
#include "service/CloudUploadToken.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// The user the requests act as unless a test changes the stored id.
constexpr qint64 kUser = 10001;

class SimComments : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        UserDefaults::standardUserDefaults().setInteger(kUser, PreferenceKeys::UserId);
    }

    QJsonObject call(const HttpRequest &request)
    {
        const HttpResult result = await(request);
        EXPECT_TRUE(result.ok()) << result.errorText.toStdString();
        return result.json;
    }

    bool upload(const CloudUploadToken::Job &job)
    {
        auto done = std::make_shared<std::optional<bool>>();
        // True only when the upload succeeded and the host's reply carried RetCode 0; any failure
        // or other code gives false.
        CloudUploadToken::upload(job, nullptr, [done](const CloudUploadToken::Outcome &outcome) {
            *done = outcome.ok() && outcome.reply.json.value(QStringLiteral("RetCode")).toInt(-1) == 0;
        });
        // The optional stays empty until the callback runs; if the wait runs out it is still empty
        // and the method returns false.
        EXPECT_TRUE(TestEnvironment::waitUntil([done] { return done->has_value(); }));
        return done->value_or(false);
    }

    // One second ahead of the clock, so moments and comments created just now fall before the
    // search time.
    qint64 now() const { return QDateTime::currentMSecsSinceEpoch() + 1000; }
};

TEST_F(SimComments, PhotosUploadedThroughTheCloudJoinTheMomentInIndexOrder)
{
    const qint64 id = call(CircleRequests::addMoment(QStringLiteral("三张图"))).value(QStringLiteral("MomentId")).toInteger();
    ASSERT_GT(id, 0);
    // The uploads finish out of order.
    for (int index : {2, 0, 1})
        ASSERT_TRUE(upload(CloudUploadToken::momentPhoto(kUser, id, index, QByteArray("jpeg") + char('0' + index), 7)));
    // Another user's token cannot add to the moment, nor can an index past six.
    EXPECT_FALSE(upload(CloudUploadToken::momentPhoto(20001, id, 3, "x", 7)));
    // Index 6 is refused even on kUser's own moment.
    EXPECT_FALSE(upload(CloudUploadToken::momentPhoto(kUser, id, 6, "x", 7)));

    const QJsonArray moments = call(CircleRequests::getOwnMoments(QString::number(kUser), now())).value("moments").toArray();
    ASSERT_EQ(moments.size(), 1);
    const QJsonArray pictures = moments[0].toObject().value(QStringLiteral("pic")).toArray();
    ASSERT_EQ(pictures.size(), 3);
    // The uploads ran as 2, 0, 1, yet the pictures come back in index order; each URL ends with
    // the user id, the job's last argument and the index.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pictures[i].toObject().value("picUrl").toString().endsWith(QStringLiteral("10001_7_%1.jpg").arg(i)));
    EXPECT_EQ(moments[0].toObject().value(QStringLiteral("textContent")).toString(), QStringLiteral("三张图"));
}

TEST_F(SimComments, CommentsRepliesAndTheNoticesBuiltFromThem)
{
    SimMoments::Moment seeded;
    seeded.userId = 20001;
    seeded.nickname = QStringLiteral("小鹿");
    seeded.text = QStringLiteral("晨跑");
    seeded.createTime = now() - 60000;
    // The moment goes straight into the host's state, posted by 20001 a minute before now.
    const qint64 id = host.state().moments.add(seeded).id;

    // A top-level comment by kUser to the poster, with 0 as the comment replied to.
    EXPECT_EQ(call(CircleRequests::addComment(id, 0, 20001, QStringLiteral("早"))).value("RetCode").toInt(-1), 0);
    const QJsonArray first = call(CircleRequests::getComment(id)).value(QStringLiteral("comment")).toArray();
    ASSERT_EQ(first.size(), 1);
    const qint64 commentId = first[0].toObject().value(QStringLiteral("CommentId")).toInteger();
    EXPECT_EQ(first[0].toObject().value(QStringLiteral("ToNickname")).toString(), QStringLiteral("小鹿"));

    // The poster answers the comment; a reply to a comment of another moment is refused.
    UserDefaults::standardUserDefaults().setInteger(20001, PreferenceKeys::UserId);
    // From here the requests act as the poster, who answers kUser's comment.
    EXPECT_EQ(call(CircleRequests::addComment(id, commentId, kUser, QStringLiteral("早啊"))).value("RetCode").toInt(-1), 0);
    // No comment 999999 exists on this moment, so the reply is refused with RetCode 1 and is not
    // counted.
    EXPECT_EQ(call(CircleRequests::addComment(id, 999999, kUser, QStringLiteral("?"))).value("RetCode").toInt(-1), 1);
    EXPECT_EQ(host.state().moments.find(id)->commentCount, 2);

    // false asks for what kUser received: the poster's reply, with the comment it answers and the
    // moment's text.
    const QJsonArray received =
        call(CircleRequests::replyNotices(false, QString::number(kUser), now())).value(QStringLiteral("data")).toArray();
    ASSERT_EQ(received.size(), 1);
    const QJsonObject notice = received[0].toObject();
    EXPECT_EQ(notice.value(QStringLiteral("CommentContent")).toString(), QStringLiteral("早啊"));
    EXPECT_EQ(notice.value(QStringLiteral("ReplyCommentId")).toInteger(), commentId);
    EXPECT_EQ(notice.value(QStringLiteral("ReplyCommentContent")).toString(), QStringLiteral("早"));
    EXPECT_EQ(notice.value(QStringLiteral("MomentsContent")).toString(), QStringLiteral("晨跑"));
    // true asks for what kUser sent: the first comment.
    const QJsonArray sent =
        call(CircleRequests::replyNotices(true, QString::number(kUser), now())).value(QStringLiteral("data")).toArray();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].toObject().value(QStringLiteral("CommentContent")).toString(), QStringLiteral("早"));

    EXPECT_EQ(call(CircleRequests::getMomentDetail(id)).value("moments").toArray().size(), 1);
    // A deleted moment drops out of its detail reply.
    host.state().moments.find(id)->deleted = true;
    EXPECT_TRUE(call(CircleRequests::getMomentDetail(id)).value("moments").toArray().isEmpty());
}

} // namespace
