/*
 * Tests the moment cache against the store shared through WatchDataManager. Feed replies and
 * single moments go in through storeFeedReply and the insert, count and like calls. The tests read
 * them back through the cache's getters and through direct queries on the Moment and Moment_Pic
 * tables. The InsertDone notification and the FirstMomentTime preference are checked as side
 * effects of a store. The last test writes a version 1 store by hand and expects a new MomentCache
 * to open it and keep its rows.
 */
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "circle/MomentCache.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "store/StoreSchema.h"
#include "store/WatchDataManager.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Base for moment times. Each test adds the moment id to it (times 1000 in the first test), so a
// larger id is also a newer moment; for example id 35 gets kStart + 35000.
constexpr qint64 kStart = 1700000000000;

// Builds one body with fixed poster fields plus the given id, time and pictures. The fixed values
// let a read-back body be compared whole with a freshly built one through operator==.
WFMessageBody moment(qint64 id, qint64 time, QStringList pictures = {})
{
    WFMessageBody body;
    body.posterMomentId = id;
    body.posterQzUserId = 77;
    body.posterTime = time;
    body.posterLeveal = 3;
    body.commentCount = 1;
    body.favorCount = 2;
    body.posterContent = QStringLiteral("跑了五公里");
    body.posterName = QStringLiteral("小鹿");
    body.posterImgstr = QStringLiteral("http://a/1.png");
    body.posterPostImage = pictures;
    return body;
}

// Counts the rows of the named table through the shared store's read access. The -1 start value
// stays when the query fails or yields no row, so a failed count never reads as zero.
qint64 countRows(const QString &table)
{
    qint64 count = -1;
    WatchDataManager::sharedInstanse().readTables([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next())
            count = query.value(0).toLongLong();
    });
    return count;
}

// Counts InsertDone posts made while it lives. Each test builds it just before the store call
// under test, so the count leaves out earlier stores.
class InsertDoneCounter
{
public:
    InsertDoneCounter()
    {
        NotificationCenter::defaultCenter().addObserver(&m_observer, NotificationNames::InsertDone,
                                                        [this](const Notification &) { ++count; });
    }
    int count = 0;

private:
    // Used as the observer key given to addObserver. The handler captures this, so the counter
    // stays on the test's stack for the whole test.
    QObject m_observer;
};

TEST(MomentCache, AFeedReplyIsCachedNewestThirtyWithTheirPictures)
{
    QList<WFMessageBody> reply;
    // Sends 35 moments newest first, ids 35 down to 1, each with one picture named after its id,
    // so the expectations can tell which 30 remain: ids 35 through 6.
    for (qint64 id = 35; id >= 1; --id)
        reply.append(moment(id, kStart + id * 1000, {QStringLiteral("http://p/%1.jpg").arg(id)}));
    InsertDoneCounter inserted;
    MomentCache cache;
    cache.storeFeedReply(reply);

    // One reply posts a single InsertDone, not one per moment.
    EXPECT_EQ(inserted.count, 1);
    // FirstMomentTime takes the time of the reply's first element: id 35 at kStart + 35000.
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::FirstMomentTime), kStart + 35000);
    const QList<WFMessageBody> shown = cache.cachedMessageBodies();
    ASSERT_EQ(shown.size(), 30);
    EXPECT_EQ(shown.first().posterMomentId, 35);
    EXPECT_EQ(shown.last().posterMomentId, 6);
    EXPECT_EQ(shown.first().posterPostImage, QStringList{"http://p/35.jpg"});
    WFMessageBody expected = moment(35, kStart + 35000, {"http://p/35.jpg"});
    EXPECT_EQ(shown.first(), expected);
    // Both tables hold 30 rows. The five oldest moments, ids 1 to 5, are trimmed, and their five
    // pictures go too.
    EXPECT_EQ(countRows("Moment"), 30);
    EXPECT_EQ(countRows("Moment_Pic"), 30) << "trimmed moments take their pictures with them";
}

// An empty reply posts no InsertDone and leaves FirstMomentTime alone. A non-empty reply sets it
// from its first element, even when that moves it back.
TEST(MomentCache, FirstMomentTimeFollowsTheReplysFirstMomentAndAnEmptyReplyChangesNothing)
{
    MomentCache cache;
    UserDefaults::standardUserDefaults().setInteger(kStart + 5000, PreferenceKeys::FirstMomentTime);
    InsertDoneCounter inserted;
    cache.storeFeedReply({});
    EXPECT_EQ(inserted.count, 0);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::FirstMomentTime), kStart + 5000);

    // The first element, id 1 at kStart, is older than the stored kStart + 5000 and older than the
    // second element, yet its time is the one stored.
    cache.storeFeedReply({moment(1, kStart), moment(2, kStart + 9000)});
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::FirstMomentTime), kStart)
        << "even when older than the value before";
}

// Re-inserting a known moment does not overwrite its counts. Only applyCounts and the like update
// change the cached values.
TEST(MomentCache, CachedMomentsChangeOnlyThroughTheirUpdates)
{
    MomentCache cache;
    ASSERT_TRUE(cache.insertMomentDataAfterDownLoad({moment(1, kStart), moment(2, kStart + 1)}));
    WFMessageBody changed = moment(1, kStart);
    changed.favorCount = 50;
    ASSERT_TRUE(cache.insertMomentDataAfterDownLoad({changed}));
    // The cached like count stays at 2 from the first insert, not the 50 that the re-sent body
    // carried.
    EXPECT_EQ(cache.getMomentData().last().like_count, 2);

    // Each counts element reads as deleted flag, moment id, like count, comment count, as the
    // expectations below bear out. Moment 2 is flagged deleted and must leave the cache; moment 1
    // takes like 9 and comment 4.
    cache.applyCounts({3, {{false, 1, 9, 4}, {true, 2, 5, 5}}});
    // Sets the liked flag of moment 1 only. like_count stays at the 9 applied above.
    ASSERT_TRUE(cache.updateZanStatusWithMomentID(1, true));
    const QList<Moment> left = cache.getMomentData();
    ASSERT_EQ(left.size(), 1) << "a deleted moment leaves even though its element carries counts";
    EXPECT_EQ(left[0].moments_id, 1);
    EXPECT_EQ(left[0].like_count, 9);
    EXPECT_EQ(left[0].comment_count, 4);
    EXPECT_TRUE(left[0].liked);
}

// Moment 1 has four pictures and moment 2 shares the first URL. The test checks that the shared
// URL is kept for each moment and that deleting one moment leaves the other's row.
TEST(MomentCache, TwoMomentsSharingAPictureBothKeepIt)
{
    MomentCache cache;
    cache.storeFeedReply({moment(1, kStart + 1, {"http://p/a.jpg", "http://p/b.jpg", "http://p/c.jpg", "http://p/d.jpg"}),
                          moment(2, kStart, {"http://p/a.jpg"})});
    EXPECT_EQ(cache.getPicUrlArrWithMomentID(1),
              (QStringList{"http://p/a.jpg", "http://p/b.jpg", "http://p/c.jpg", "http://p/d.jpg"}));
    EXPECT_EQ(cache.getPicUrlArrWithMomentID(2), QStringList{"http://p/a.jpg"});
    QList<int> indexes;
    WatchDataManager::sharedInstanse().readTables([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // Reads pic_index straight from the table: moment 1's pictures are numbered from 1, in
        // reply order.
        query.exec("SELECT pic_index FROM Moment_Pic WHERE moments_id = 1 ORDER BY pic_index");
        while (query.next())
            indexes.append(query.value(0).toInt());
    });
    EXPECT_EQ(indexes, (QList<int>{1, 2, 3, 4}));

    // Deleting moment 1 removes its four picture rows, while moment 2's row with the same URL
    // stays.
    ASSERT_TRUE(cache.deleteMomentdataWithMomentID(1));
    EXPECT_TRUE(cache.getPicUrlArrWithMomentID(1).isEmpty());
    EXPECT_EQ(cache.getPicUrlArrWithMomentID(2), QStringList{"http://p/a.jpg"});
}

// Clears the store with deleteAllData and the defaults with removePersistentDomain.
// FirstMomentTime must then read 0, while the cached moment and its picture must still read back.
TEST(MomentCache, LogoutKeepsTheCacheButNotFirstMomentTime)
{
    MomentCache cache;
    cache.storeFeedReply({moment(1, kStart, {"http://p/a.jpg"})});
    // deleteAllData is expected to leave the Moment and Moment_Pic rows in place, as the read-back
    // below requires.
    ASSERT_TRUE(WatchDataManager::sharedInstanse().deleteAllData());
    UserDefaults::standardUserDefaults().removePersistentDomain();
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::FirstMomentTime), 0);
    const QList<WFMessageBody> shown = cache.cachedMessageBodies();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].posterPostImage, QStringList{"http://p/a.jpg"});
}

// Writes a version 1 store at the app's store path under its own connection name, with one row in
// each of three tables. It then closes the store and lets a new MomentCache open it.
TEST(MomentCache, AVersionOneStoreIsMigratedKeepingItsRows)
{
    const QString path = WatchDataManager::storePath();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // prepare at version 1 with an empty third argument must report Ready, which leaves
        // version 1 tables to insert into.
        ASSERT_EQ(StoreSchema::prepare(db, 1, {}).outcome, StoreSchema::Outcome::Ready);
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("INSERT INTO Watch_Data (start_time, end_time, steps, device_mac) VALUES (1, 2, 30, 'AA')"));
        ASSERT_TRUE(query.exec("INSERT INTO Moment (moments_id, create_time) VALUES (8, 5)"));
        ASSERT_TRUE(query.exec("INSERT INTO Moment_Pic (moments_id, pic_url, pic_index) VALUES (8, 'http://p/x.jpg', 1)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    MomentCache cache;
    EXPECT_EQ(cache.getPicUrlArrWithMomentID(8), QStringList{"http://p/x.jpg"});
    EXPECT_EQ(countRows("Watch_Data"), 1);
    // The migrated URL must be insertable again for moment 9 at index 1, and must read back for
    // that moment.
    ASSERT_TRUE(cache.insertPicUrlDataWithPicUrl("http://p/x.jpg", 9, 1)) << "the address is no longer unique";
    EXPECT_EQ(cache.getPicUrlArrWithMomentID(9), QStringList{"http://p/x.jpg"});
}

} // namespace
