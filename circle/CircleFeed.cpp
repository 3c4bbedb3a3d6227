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

CircleFeed::CircleFeed(MomentWidthMeasure measure, QObject *parent) : QObject(parent), m_measure(std::move(measure))
{
}

void CircleFeed::observeNotifications()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addMainThreadObserver(this, NotificationNames::InsertDone, [this](const Notification &) { getDataFromDB(); });
    center.addMainThreadObserver(this, NotificationNames::RefreshCircle, [this](const Notification &) { requestData(); });
}

int CircleFeed::rowOfMoment(qint64 momentId) const
{
    for (int row = 0; row < m_contentDataSource.size(); ++row)
        if (m_contentDataSource[row].posterMomentId == momentId)
            return row;
    return -1;
}

void CircleFeed::getDataFromDB()
{
    m_contentDataSource = m_cache.cachedMessageBodies();
    if (!m_contentDataSource.isEmpty()) {
        const WFMessageBody &first = m_contentDataSource.constFirst();
        log(QStringLiteral("圈子第一条数据name%1Content%2").arg(first.posterName, first.posterContent));
    }
    loadTextData();
}

void CircleFeed::loadTextData()
{
    m_tableDataSource.clear();
    m_tableDataSource.reserve(m_contentDataSource.size());
    for (const WFMessageBody &body : std::as_const(m_contentDataSource))
        m_tableDataSource.append(measured(body));
    emit rowsChanged();
}

YMTextData CircleFeed::measured(const WFMessageBody &body) const
{
    YMTextData data;
    data.setMessageBody(body);
    data.setShuoshuoHeight(data.calculateShuoshuoHeightWithWidth(m_listWidth - kTextWidthInset, false, m_measure));
    data.calculateShowImageHeight();
    return data;
}

void CircleFeed::requestData()
{
    getDataFromDB();
    const qint64 firstMomentTime = UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::FirstMomentTime);
    m_refreshWindow = CircleRequests::refreshWindow(firstMomentTime, Clock::nowMs());
    if (firstMomentTime == 0 && !m_contentDataSource.isEmpty()) {
        m_contentDataSource.clear();
        m_tableDataSource.clear();
        emit rowsChanged();
    }
    const HttpRequest request = CircleRequests::getMoments(m_refreshWindow);
    log(QStringLiteral(" 下载圈子链接 %1 \n").arg(request.url.toString()));
    ServiceRequest::send(request, this, [this](const HttpResult &result) { onRefreshReply(result); });
}

void CircleFeed::onRefreshReply(const HttpResult &result)
{
    const MomentsReply::Outcome outcome = MomentsReply::judge(result);
    if (outcome == MomentsReply::Outcome::Failed) {
        emit message(kTimeoutText);
        emit refreshEnded();
        return;
    }
    if (outcome == MomentsReply::Outcome::Ok) {
        const QList<WFMessageBody> moments = MomentRecord::toMessageBodies(momentsOf(result));
        log(QStringLiteral(" 下载圈子个数 %1 \n").arg(moments.size()));
        // Posts insertDone, which rebuilds the rows from the cache.
        m_cache.storeFeedReply(moments);
    }
    emit refreshEnded();
    requestCounts();
}

void CircleFeed::requestCounts()
{
    QList<qint64> ids;
    for (const Moment &row : m_cache.getMomentData())
        ids.append(row.moments_id);
    ServiceRequest::send(CircleRequests::getMomentsExtra(ids), this, [this](const HttpResult &result) {
        if (MomentsReply::judge(result) != MomentsReply::Outcome::Ok)
            return;
        const MomentExtraRecord counts = MomentExtraRecord::fromReply(result.json);
        m_unreadCount = counts.unreadCount;
        m_cache.applyCounts(counts);
        getDataFromDB();
        emit countsRefreshed();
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
    const qint64 last = m_contentDataSource.isEmpty() ? 0 : m_contentDataSource.constLast().posterTime;
    ServiceRequest::send(CircleRequests::getMoments(CircleRequests::moreWindow(last)), this,
                         [this](const HttpResult &result) {
                             const QList<WFMessageBody> moments =
                                 MomentsReply::judge(result) == MomentsReply::Outcome::Ok
                                     ? MomentRecord::toMessageBodies(momentsOf(result))
                                     : QList<WFMessageBody>();
                             if (!moments.isEmpty()) {
                                 m_contentDataSource.append(moments);
                                 loadTextData();
                             }
                             emit moreEnded();
                         });
}

bool CircleFeed::toggleLike(int row)
{
    if (row < 0 || row >= m_contentDataSource.size())
        return false;
    WFMessageBody &body = m_contentDataSource[row];
    const bool like = !body.isFavour;
    const qint64 momentId = body.posterMomentId;
    for (WFMessageBody *moment : {&body, &m_tableDataSource[row].messageBody}) {
        moment->isFavour = like;
        moment->favorCount += like ? 1 : -1;
    }
    m_tableDataSource[row].hasFavour = like;
    ServiceRequest::send(CircleRequests::likeMoment(momentId, like), this, [this, momentId, like](const HttpResult &result) {
        if (MomentsReply::judge(result) == MomentsReply::Outcome::Ok)
            m_cache.updateZanStatusWithMomentID(momentId, like);
    });
    return like;
}

void CircleFeed::deleteMoment(qint64 momentId)
{
    ServiceRequest::send(CircleRequests::delMoments(momentId), this, [this, momentId](const HttpResult &result) {
        if (MomentsReply::judge(result) != MomentsReply::Outcome::Ok)
            return;
        // Gone from the cache at once, so that no rebuild brings it back.
        m_cache.deleteMomentdataWithMomentID(momentId);
        const int row = rowOfMoment(momentId);
        if (row < 0)
            return;
        m_contentDataSource.removeAt(row);
        m_tableDataSource.removeAt(row);
        emit momentRemoved(row);
    });
}

void CircleFeed::hideMoment(qint64 momentId)
{
    ServiceRequest::send(CircleRequests::check(momentId), this, [this](const HttpResult &result) {
        emit message(MomentsReply::judge(result) == MomentsReply::Outcome::Ok ? kHideDoneText : kHideFailedText);
    });
}

void CircleFeed::setCommentCount(qint64 momentId, qint64 count)
{
    const int row = rowOfMoment(momentId);
    if (row < 0)
        return;
    m_contentDataSource[row].commentCount = count;
    m_tableDataSource[row].messageBody.commentCount = count;
}
