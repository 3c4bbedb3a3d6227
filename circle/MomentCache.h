#pragma once

#include "circle/Moment.h"
#include "circle/MomentExtraRecord.h"
#include "circle/WFMessageBody.h"

#include <QList>
#include <QStringList>

// The moments cache of the Circle feed, in the Moment and Moment_Pic tables
// of the local store, over the store's one connection (main thread only).
// A picture row belongs to one moment (several moments may share an
// address) and leaves with it, whether deleted or trimmed.
class MomentCache
{
public:
    // The cache keeps this many, newest first.
    static constexpr int MomentCacheSize = 30;

    // Inserts the moments not cached yet; cached ones keep their fields but
    // take the like state given (the logged-in user's). Then posts
    // insertDone, also when nothing was inserted.
    bool insertMomentDataAfterDownLoad(const QList<WFMessageBody> &moments);
    // The newest MomentCacheSize moments, newest first; older ones are
    // deleted with their pictures.
    QList<Moment> getMomentData();
    bool updateMomentDtaWithMomentID(qint64 momentId, qint64 likeCount, qint64 commentCount);
    bool updateZanStatusWithMomentID(qint64 momentId, bool isFavour);
    // The own like and the like count together, as the host holds them.
    bool updateLikeWithMomentID(qint64 momentId, bool isFavour, qint64 likeCount);
    bool deleteMomentdataWithMomentID(qint64 momentId);
    // `index` is the picture's 1-based position in its moment; a moment
    // names an address once.
    bool insertPicUrlDataWithPicUrl(const QString &picUrl, qint64 momentId, int index);
    // In position order.
    QStringList getPicUrlArrWithMomentID(qint64 momentId);
    // A cached moment's pictures become `pictures` (as the host now holds
    // them). Whether the moment is cached; nothing is written when it is not.
    bool setPicUrlArrWithMomentID(qint64 momentId, const QStringList &pictures);

    // The cached moments as the feed shows them (getMomentData, with their
    // pictures).
    QList<WFMessageBody> cachedMessageBodies();
    // A feed refresh's reply: pictures, then, when there is any moment,
    // firstMomentTime from the first one and the moments (posting insertDone).
    void storeFeedReply(const QList<WFMessageBody> &moments);
    // A counts refresh's reply: deleted moments leave, the others take the
    // counts.
    void applyCounts(const MomentExtraRecord &counts);

    static WFMessageBody toMessageBody(const Moment &row, const QStringList &pictures);
};
