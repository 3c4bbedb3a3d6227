/*
 * Keeps the Circle feed's rows in step with a local cache and the moments service. A refresh first
 * shows the cache, then asks for moments in a window derived from the stored first moment time,
 * stores a good reply in the cache and asks for the counts. The counts reply rebuilds the rows,
 * settles likes and reads again every moment whose photos were reported stored. Older pages are
 * appended in memory only, and the pinned items are fetched on their own.
 */
#include "circle/CircleFeed.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "circle/MomentExtraRecord.h"
#include "circle/MomentRecord.h"
#include "circle/MomentsReply.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceRequest.h"

#include <QJsonArray>

namespace {

void log(const QString &text)
{
    WBLogSingleton::sharedSingleTon().writeLog(text);
}

QJsonArray momentsOf(const HttpResult &result)
{
    return result.json.value(QLatin1String("moments")).toArray();
}

} // namespace

CircleFeed::CircleFeed(MomentWidthMeasure measure, QObject *parent)
    : MomentList(std::move(measure), 0, parent)
{
    // Heard from the start, since the cache may hold the moment from an
    // earlier run: before the page observes, the moment is read after its
    // first refresh.
    NotificationCenter::defaultCenter().addMainThreadObserver(
        this, NotificationNames::MomentPhotosStored, [this](const Notification &posted) {
            const qint64 momentId = posted.userInfo.value(NotificationNames::MomentIdKey).toLongLong();
            // Kept in the stale set even when read at once, because readPicturesAgain removes it
            // only after a good reply; a failed read is retried after the next counts refresh.
            m_staleMoments.insert(momentId);
            if (m_observing)
                readPicturesAgain(momentId);
        });
}

void CircleFeed::observeNotifications()
{
    // From here on a MomentPhotosStored notice is read at once instead of waiting for a counts
    // refresh.
    m_observing = true;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addMainThreadObserver(this, NotificationNames::InsertDone, [this](const Notification &) { getDataFromDB(); });
    center.addMainThreadObserver(this, NotificationNames::RefreshCircle, [this](const Notification &) { requestData(); });
}

void CircleFeed::getDataFromDB()
{
    // An empty cache still clears the rows through setMoments; only the log needs a first row.
    const QList<WFMessageBody> cached = cache().cachedMessageBodies();
    if (!cached.isEmpty()) {
        const WFMessageBody &first = cached.constFirst();
        log(QStringLiteral("圈子第一条数据name%1Content%2").arg(first.posterName, first.posterContent));
    }
    setMoments(cached);
}

void CircleFeed::requestData()
{
    getDataFromDB();
    const qint64 firstMomentTime = UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::FirstMomentTime);
    // Without firstMomentTime (a first start, or after a logout that kept the
    // cache) the cached rows stay on screen until a reply replaces them
    // through the cache; a failed refresh leaves them.
    m_refreshWindow = CircleRequests::refreshWindow(firstMomentTime, Clock::nowMs());
    // With a stored firstMomentTime of 1000 the request asks for up to NewerMomentsLimit moments
    // newer than 1000; with 0 it asks for FeedPageSize moments older than now.
    const HttpRequest request = CircleRequests::getMoments(m_refreshWindow);
    log(QStringLiteral(" 下载圈子链接 %1 \n").arg(request.url.toString()));
    ServiceRequest::send(request, this, [this](const HttpResult &result) { onRefreshReply(result); });
}

void CircleFeed::onRefreshReply(const HttpResult &result)
{
    const MomentsReply::Outcome outcome = MomentsReply::judge(result);
    // A failed refresh shows the time-out text and asks for no counts.
    if (outcome == MomentsReply::Outcome::Failed) {
        emit message(kTimeoutText);
        emit refreshEnded();
        return;
    }
    // An outcome that is neither Ok nor Failed stores nothing, but still ends the refresh and asks
    // for counts.
    if (outcome == MomentsReply::Outcome::Ok) {
        const QList<WFMessageBody> moments = MomentRecord::toMessageBodies(momentsOf(result));
        log(QStringLiteral(" 下载圈子个数 %1 \n").arg(moments.size()));
        // Posts insertDone, which rebuilds the rows from the cache.
        cache().storeFeedReply(moments);
    }
    emit refreshEnded();
    requestCounts();
}

void CircleFeed::requestCounts()
{
    QList<qint64> ids;
    // The counts cover every cached moment, not only those in the last reply.
    for (const Moment &row : cache().getMomentData())
        ids.append(row.moments_id);
    ServiceRequest::send(CircleRequests::getMomentsExtra(ids), this, [this](const HttpResult &result) {
        if (MomentsReply::judge(result) != MomentsReply::Outcome::Ok)
            return;
        const MomentExtraRecord counts = MomentExtraRecord::fromReply(result.json);
        m_unreadCount = counts.unreadCount;
        cache().applyCounts(counts);
        // Rebuilt after applyCounts, so the rows show the new counts before likes are settled and
        // the stale moments are read again.
        getDataFromDB();
        // The refresh reads no like state of older moments: a like left
        // unsettled is read on its own.
        settleLikes();
        for (qint64 momentId : std::as_const(m_staleMoments))
            readPicturesAgain(momentId);
        emit countsRefreshed();
    });
}

void CircleFeed::readPicturesAgain(qint64 momentId)
{
    ServiceRequest::send(CircleRequests::getMomentDetail(momentId), this, [this, momentId](const HttpResult &result) {
        // A reply that finds its id already gone from the stale set does nothing, so two
        // overlapping reads of one moment are applied once.
        if (MomentsReply::judge(result) != MomentsReply::Outcome::Ok || !m_staleMoments.remove(momentId))
            return;
        for (const WFMessageBody &moment : MomentRecord::toMessageBodies(momentsOf(result))) {
            // The rows are rebuilt only when the cache reports that the pictures changed.
            if (moment.posterMomentId == momentId && cache().setPicUrlArrWithMomentID(momentId, moment.posterPostImage))
                getDataFromDB();
        }
    });
}

void CircleFeed::requestPinnedData()
{
    ServiceRequest::send(CircleRequests::getTopShow(), this, [this](const HttpResult &result) {
        if (MomentsReply::judge(result) != MomentsReply::Outcome::Ok)
            return;
        m_pinnedDataArr = PinnedItem::fromArray(result.json.value(QLatin1String("data")).toArray());
        emit pinnedChanged();
    });
}

void CircleFeed::newLoadMoreData()
{
    // Pages from the oldest row's posterTime, or from 0 when there are no rows.
    const qint64 last = contentDataSource().isEmpty() ? 0 : contentDataSource().constLast().posterTime;
    ServiceRequest::send(CircleRequests::getMoments(CircleRequests::moreWindow(last)), this,
                         [this](const HttpResult &result) {
                             const QList<WFMessageBody> moments =
                                 MomentsReply::judge(result) == MomentsReply::Outcome::Ok
                                     ? MomentRecord::toMessageBodies(momentsOf(result))
                                     : QList<WFMessageBody>();
                             // These rows are not stored in the cache, so the next rebuild from
                             // the cache drops them; a failed or empty page leaves the rows as
                             // they are.
                             if (!moments.isEmpty())
                                 setMoments(contentDataSource() + moments);
                             emit moreEnded();
                         });
}

void CircleFeed::momentDeleted(qint64 momentId)
{
    // Gone from the cache at once, so that no rebuild brings it back.
    cache().deleteMomentdataWithMomentID(momentId);
}
