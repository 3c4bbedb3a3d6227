/*
 * Parses host JSON into moment records and checks the results. MomentRecord turns one object, or
 * an array of them, into WFMessageBody values. MomentExtraRecord builds the counts request and
 * reads its reply. PinnedItem reads pinned entries and tells which hold a web link. Every input is
 * inline JSON text, so each expectation ties a key in the text to a field of the result.
 */
#include "circle/MomentExtraRecord.h"
#include "circle/MomentRecord.h"
#include "circle/PinnedItem.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Parses the text and takes its object; text that is not a JSON object gives an empty object.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// favorCount comes from the like array's length (2), and the likeCount key of 99 is ignored.
// commentCount likewise counts the comment array. Pictures keep the array's order, 2 before 1.
TEST(MomentRecords, AMomentTakesItsCountsFromTheArraysAndItsPicturesInOrder)
{
    const WFMessageBody body = MomentRecord::toMessageBody(json(R"({
        "momentsId": 4294967297, "Nickname": "小鹿", "textContent": "跑步[1]", "headImgUrl": "http://h/a.png",
        "createTime": 1700000000123, "level": 4, "Liked": 1, "qzUserId": 12, "likeCount": 99,
        "like": [{"qzUserId": 1}, {"qzUserId": 2}],
        "comment": [{"FromNickname": "甲", "textContent": "好", "CommentId": 5, "replycommentid": 0, "extra": true},
                    {"FromNickname": "乙", "ToNickname": "甲", "CommentId": 6}],
        "pic": [{"picUrl": "http://p/2.jpg"}, {"picUrl": "http://p/1.jpg"}]})"));
    // 4294967297 is 2^32 + 1, so the id only survives if it is read as a 64-bit integer.
    EXPECT_EQ(body.posterMomentId, 4294967297LL);
    EXPECT_EQ(body.posterName, "小鹿");
    EXPECT_EQ(body.posterTime, 1700000000123LL);
    EXPECT_EQ(body.posterLeveal, 4);
    EXPECT_TRUE(body.isFavour);
    EXPECT_EQ(body.favorCount, 2) << "the like count is the array's length, not a count key";
    EXPECT_EQ(body.commentCount, 2);
    ASSERT_EQ(body.posterReplies.size(), 2);
    // A present replycommentid of 0 is kept as 0, which differs from the missing key in the second
    // comment.
    EXPECT_EQ(body.posterReplies[0].replycommentid, 0);
    EXPECT_EQ(body.posterReplies[1].toNickname, "甲");
    EXPECT_FALSE(body.posterReplies[1].replycommentid.has_value()) << "a missing key stays empty";
    EXPECT_EQ(body.posterPostImage, (QStringList{"http://p/2.jpg", "http://p/1.jpg"}));
}

TEST(MomentRecords, IdsAbove2To53StayApart)
{
    // Neighbours above 2^53 are one number as doubles: two moments would
    // merge in the cache and the feed.
    const QList<WFMessageBody> bodies = MomentRecord::toMessageBodies(QJsonDocument::fromJson(R"([
        {"momentsId": 9007199254740993, "qzUserId": 9223372036854775807},
        {"momentsId": 9007199254740992, "qzUserId": 9223372036854775806}])").array());
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0].posterMomentId, 9007199254740993LL);
    EXPECT_EQ(bodies[1].posterMomentId, 9007199254740992LL);
    EXPECT_EQ(bodies[0].posterQzUserId, 9223372036854775807LL);
    EXPECT_EQ(bodies[1].posterQzUserId, 9223372036854775806LL);
}

TEST(MomentRecords, MissingKeysReadEmpty)
{
    // The middle element is a number and is skipped; the empty object still yields a body.
    const QList<WFMessageBody> bodies = MomentRecord::toMessageBodies(
        QJsonDocument::fromJson(R"([{"momentsId": 3, "Liked": true, "pic": []}, 7, {}])").array());
    ASSERT_EQ(bodies.size(), 2) << "an element that is no object is skipped";
    EXPECT_TRUE(bodies[0].isFavour);
    EXPECT_TRUE(bodies[0].posterPostImage.isEmpty());
    EXPECT_EQ(bodies[0].commentCount, 0);
    // The empty object gives a body equal to a default-constructed one.
    EXPECT_EQ(bodies[1], WFMessageBody{});
}

TEST(MomentRecords, CountsRequestAndReply)
{
    // An empty id list still gives a data key, holding an empty array.
    EXPECT_EQ(QJsonDocument(MomentExtraRecord::requestBody({}).value("data").toArray()).toJson(QJsonDocument::Compact),
              "[]");
    // Ids keep the given order, each under a MomentsId key.
    EXPECT_EQ(QJsonDocument(MomentExtraRecord::requestBody({4, 2})).toJson(QJsonDocument::Compact),
              R"({"data":[{"MomentsId":4},{"MomentsId":2}]})");
    const MomentExtraRecord counts = MomentExtraRecord::fromReply(json(R"({"RetCode": 0, "unreadCount": 3,
        "data": [{"MomentsId": 4, "Deleted": 1, "Likecount": 5, "Commentcount": 1},
                 {"MomentsId": 2, "Deleted": 0, "Likecount": 7, "Commentcount": 8}]})"));
    EXPECT_EQ(counts.unreadCount, 3);
    ASSERT_EQ(counts.items.size(), 2);
    // Deleted 1 reads as true.
    EXPECT_TRUE(counts.items[0].deleted);
    EXPECT_EQ(counts.items[1].likeCount, 7);
    EXPECT_EQ(counts.items[1].commentCount, 8);
}

// All five entries are kept. hasWebLink is true only for the https and http links; it is false for
// the file and javascript schemes and for the entry without a link.
TEST(MomentRecords, PinnedItemsOpenOnlyWebAddresses)
{
    const QList<PinnedItem> items = PinnedItem::fromArray(QJsonDocument::fromJson(R"J([
        {"title": "活动", "link": "https://example.com/a", "showType": 1},
        {"title": "x", "link": "http://example.com", "showType": 2},
        {"title": "y", "link": "file:///etc/passwd", "showType": 1},
        {"title": "z", "link": "javascript:alert(1)", "showType": 1},
        {"title": "w"}])J").array());
    ASSERT_EQ(items.size(), 5);
    // showType 1 maps to PinnedShowWebPage.
    EXPECT_EQ(items[0].showType, int(PinnedShowType::PinnedShowWebPage));
    const bool expected[] = {true, true, false, false, false};
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].hasWebLink(), expected[i]) << items[i].link.toStdString();
}

} // namespace
