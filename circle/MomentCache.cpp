/*
 * Caches the Circle feed's moments and their picture addresses in the local store through
 * WatchDataManager, running each statement with StoreQuery under one owner name. Changes of
 * several statements go through one writeTables call whose lambda stops at the first failing
 * statement; single updates go through writeEach. Reading the feed in getMomentData also trims
 * both tables to the newest MomentCacheSize moments, so the trim follows a read, never an insert.
 * storeFeedReply and applyCounts take network replies, and cachedMessageBodies turns rows back
 * into feed items.
 */
#include "circle/MomentCache.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "store/StoreQuery.h"
#include "store/WatchDataManager.h"

#include <QSqlQuery>

namespace {

WatchDataManager &store()
{
    return WatchDataManager::sharedInstanse();
}

QVariant textOrNull(const QString &text)
{
    // Empty text is stored as NULL, which reads back as an empty string through toString.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

constexpr char kOwner[] = "MomentCache";

bool run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return StoreQuery(db, kOwner).run(sql, values);
}

bool write(const QString &sql, const QVariantList &values)
{
    // One statement with one set of values.
    return store().writeEach(kOwner, sql, {values});
}

// Ties in create_time fall back to the later insert, the same way in the
// selection and the trim.
const QString kNewest = QStringLiteral("ORDER BY create_time DESC, rowid DESC LIMIT %1").arg(MomentCache::MomentCacheSize);

} // namespace

bool MomentCache::insertMomentDataAfterDownLoad(const QList<WFMessageBody> &moments)
{
    const bool stored = store().writeTables([&](const QSqlDatabase &db) {
        for (const WFMessageBody &moment : moments) {
            // INSERT OR IGNORE keeps an already cached moment's fields as they are; only the like
            // state below is updated.
            if (!run(db,
                     QStringLiteral("INSERT OR IGNORE INTO Moment (moments_id, qz_user_id, text_content, nick_name,"
                                    " create_time, header_image_url, level_up, comment_count, like_count, liked)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {moment.posterMomentId, moment.posterQzUserId, textOrNull(moment.posterContent),
                      textOrNull(moment.posterName), moment.posterTime, textOrNull(moment.posterImgstr),
                      moment.posterLeveal, moment.commentCount, moment.favorCount, moment.isFavour ? 1 : 0}))
                return false;
            // The like is the logged-in user's: the reply's word on it holds
            // for a moment cached before, perhaps under another user.
            if (!run(db, QStringLiteral("UPDATE Moment SET liked = ? WHERE moments_id = ?"),
                     {moment.isFavour ? 1 : 0, moment.posterMomentId}))
                return false;
        }
        return true;
    });
    // Posted whether or not the write succeeded, and for an empty list too.
    NotificationCenter::defaultCenter().post(NotificationNames::InsertDone);
    return stored;
}

QList<Moment> MomentCache::getMomentData()
{
    QList<Moment> moments;
    qint64 count = 0;
    store().readTables([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // With kNewest the rows come newest first, ties going to the later insert, at most
        // MomentCacheSize of them.
        if (query.exec(QStringLiteral("SELECT moments_id, qz_user_id, text_content, create_time, nick_name,"
                                      " header_image_url, level_up, comment_count, like_count, liked FROM Moment ")
                       + kNewest)) {
            while (query.next()) {
                moments.append({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString(),
                                query.value(3).toLongLong(), query.value(4).toString(), query.value(5).toString(),
                                query.value(6).toLongLong(), query.value(7).toLongLong(), query.value(8).toLongLong(),
                                query.value(9).toBool()});
            }
        }
        // The count covers all rows and decides whether a trim is needed.
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM Moment")) && query.next())
            count = query.value(0).toLongLong();
    });
    // Trimming after the read keeps exactly the rows just returned, since the selection and the
    // trim share kNewest's order.
    if (count > MomentCacheSize) {
        store().writeTables([](const QSqlDatabase &db) {
            const QString kept = QStringLiteral("SELECT rowid FROM Moment ") + kNewest;
            // Picture rows of moments outside the kept rowids go first; the && skips the Moment
            // delete when this one fails.
            return run(db, QStringLiteral("DELETE FROM Moment_Pic WHERE moments_id NOT IN (SELECT moments_id FROM Moment"
                                          " WHERE rowid IN (%1))").arg(kept), {})
                && run(db, QStringLiteral("DELETE FROM Moment WHERE rowid NOT IN (%1)").arg(kept), {});
        });
    }
    // The trim's result is not reported; the list is returned either way.
    return moments;
}

bool MomentCache::updateMomentDtaWithMomentID(qint64 momentId, qint64 likeCount, qint64 commentCount)
{
    return write(QStringLiteral("UPDATE Moment SET like_count = ?, comment_count = ? WHERE moments_id = ?"),
                 {likeCount, commentCount, momentId});
}

bool MomentCache::updateZanStatusWithMomentID(qint64 momentId, bool isFavour)
{
    return write(QStringLiteral("UPDATE Moment SET liked = ? WHERE moments_id = ?"), {isFavour ? 1 : 0, momentId});
}

bool MomentCache::updateLikeWithMomentID(qint64 momentId, bool isFavour, qint64 likeCount)
{
    return write(QStringLiteral("UPDATE Moment SET liked = ?, like_count = ? WHERE moments_id = ?"),
                 {isFavour ? 1 : 0, likeCount, momentId});
}

bool MomentCache::deleteMomentdataWithMomentID(qint64 momentId)
{
    return store().writeTables([&](const QSqlDatabase &db) {
        // Pictures, then the moment, in one writeTables call; the second delete runs only if the
        // first succeeds.
        return run(db, QStringLiteral("DELETE FROM Moment_Pic WHERE moments_id = ?"), {momentId})
            && run(db, QStringLiteral("DELETE FROM Moment WHERE moments_id = ?"), {momentId});
    });
}

bool MomentCache::insertPicUrlDataWithPicUrl(const QString &picUrl, qint64 momentId, int index)
{
    // The index is stored as given; getPicUrlArrWithMomentID sorts by it.
    return write(QStringLiteral("INSERT OR IGNORE INTO Moment_Pic (moments_id, pic_url, pic_index) VALUES (?, ?, ?)"),
                 {momentId, textOrNull(picUrl), index});
}

QStringList MomentCache::getPicUrlArrWithMomentID(qint64 momentId)
{
    // Ties in pic_index fall back to insert order through rowid; the unary + turns the captureless
    // lambda into a function pointer.
    return store().select(kOwner,
                              QStringLiteral("SELECT pic_url FROM Moment_Pic WHERE moments_id = ? ORDER BY pic_index, rowid"),
                              {momentId}, +[](const QSqlQuery &query) { return query.value(0).toString(); });
}

bool MomentCache::setPicUrlArrWithMomentID(qint64 momentId, const QStringList &pictures)
{
    // Any row found makes the result non-empty; the lambda's value itself is not used.
    const bool cached = !store().select(kOwner, QStringLiteral("SELECT 1 FROM Moment WHERE moments_id = ?"), {momentId},
                                        +[](const QSqlQuery &) { return true; })
                             .isEmpty();
    if (!cached)
        return false;
    return store().writeTables([&](const QSqlDatabase &db) {
        // Old pictures are cleared first so removed addresses do not remain; positions are
        // rewritten 1-based, as storeFeedReply writes them.
        if (!run(db, QStringLiteral("DELETE FROM Moment_Pic WHERE moments_id = ?"), {momentId}))
            return false;
        for (int i = 0; i < pictures.size(); ++i) {
            if (!run(db, QStringLiteral("INSERT OR IGNORE INTO Moment_Pic (moments_id, pic_url, pic_index) VALUES (?, ?, ?)"),
                     {momentId, textOrNull(pictures.at(i)), i + 1}))
                return false;
        }
        return true;
    });
}

QList<WFMessageBody> MomentCache::cachedMessageBodies()
{
    QList<WFMessageBody> bodies;
    // One picture query per moment, run after getMomentData has already trimmed the tables.
    for (const Moment &row : getMomentData())
        bodies.append(toMessageBody(row, getPicUrlArrWithMomentID(row.moments_id)));
    return bodies;
}

void MomentCache::storeFeedReply(const QList<WFMessageBody> &moments)
{
    for (const WFMessageBody &moment : moments) {
        // Pictures are written before the moment rows, with 1-based positions, whether or not the
        // moment is new.
        for (int i = 0; i < moment.posterPostImage.size(); ++i)
            insertPicUrlDataWithPicUrl(moment.posterPostImage[i], moment.posterMomentId, i + 1);
    }
    if (moments.isEmpty())
        return;
    // The first moment's posterTime overwrites FirstMomentTime; an empty reply returned above and
    // left it as it was.
    UserDefaults::standardUserDefaults().setInteger(moments.first().posterTime, PreferenceKeys::FirstMomentTime);
    insertMomentDataAfterDownLoad(moments);
}

void MomentCache::applyCounts(const MomentExtraRecord &counts)
{
    for (const MomentExtraRecord::Item &item : counts.items) {
        // A deleted item removes the moment with its pictures; the others take both counts, and an
        // id not cached updates no row.
        if (item.deleted)
            deleteMomentdataWithMomentID(item.momentsId);
        else
            updateMomentDtaWithMomentID(item.momentsId, item.likeCount, item.commentCount);
    }
}

WFMessageBody MomentCache::toMessageBody(const Moment &row, const QStringList &pictures)
{
    WFMessageBody body;
    body.posterMomentId = row.moments_id;
    body.posterQzUserId = row.qz_user_id;
    body.posterName = row.nick_name;
    body.posterContent = row.text_content;
    body.posterTime = row.create_time;
    body.posterImgstr = row.header_image_url;
    body.posterLeveal = row.level_up;
    body.commentCount = row.comment_count;
    body.favorCount = row.like_count;
    body.isFavour = row.liked;
    // Pictures come from Moment_Pic, not from the Moment row.
    body.posterPostImage = pictures;
    return body;
}
