/*
 * Keeps the moments and their measured rows in two parallel lists that share row indices.
 * setMoments rebuilds both lists; setLike, setCommentCount and the delete reply edit both. A like
 * press changes the row at once, counts the press in m_likePresses and joins that moment's
 * LikeSeries. When the series' last awaited reply arrives, likeAnswered either commits the like to
 * the cache, or reverts the row and asks the host through readLikeBack. likeReadBack applies the
 * host's state only if no press came after the read was sent, and settleLikes retries the moments
 * still in m_unsettledLikes.
 */
#include "circle/MomentList.h"

#include "circle/CircleRequests.h"
#include "circle/MomentRecord.h"
#include "circle/MomentsReply.h"
#include "service/ServiceRequest.h"

MomentList::MomentList(MomentWidthMeasure measure, qreal listWidth, QObject *parent)
    : QObject(parent)
    , m_measure(std::move(measure))
    , m_listWidth(listWidth)
{
}

int MomentList::rowOfMoment(qint64 momentId) const
{
    // A linear scan on posterMomentId; the first match wins, so a duplicated id resolves to its
    // earliest row.
    for (int row = 0; row < m_contentDataSource.size(); ++row)
        if (m_contentDataSource[row].posterMomentId == momentId)
            return row;
    return -1;
}

void MomentList::setMoments(const QList<WFMessageBody> &moments)
{
    m_contentDataSource = moments;
    m_tableDataSource.clear();
    m_tableDataSource.reserve(m_contentDataSource.size());
    for (const WFMessageBody &body : std::as_const(m_contentDataSource))
        m_tableDataSource.append(measured(body));
    emit rowsChanged();
}

YMTextData MomentList::measured(const WFMessageBody &body) const
{
    YMTextData data;
    data.setMessageBody(body);
    // Lines are broken at the list width less kTextWidthInset, so a list 375 wide is measured at
    // 295.
    data.setShuoshuoHeight(data.calculateShuoshuoHeightWithWidth(m_listWidth - kTextWidthInset, false, m_measure));
    data.calculateShowImageHeight();
    return data;
}

bool MomentList::toggleLike(int row)
{
    if (row < 0 || row >= m_contentDataSource.size())
        return false;
    const WFMessageBody &body = m_contentDataSource[row];
    const bool like = !body.isFavour;
    const qint64 momentId = body.posterMomentId;
    ++m_likePresses[momentId];
    LikeSeries &series = m_likeSeries[momentId];
    // A new series starts only when no reply is awaited. It snapshots what the row showed before
    // this first press, so any revert returns to the state before the whole burst.
    if (series.inFlight == 0)
        series = {0, true, body.isFavour, body.favorCount, like};
    ++series.inFlight;
    series.liked = like;
    // The page draws the press itself: the rows are not rebuilt under it.
    setLike(row, like, body.favorCount + (like ? 1 : -1));
    ServiceRequest::send(CircleRequests::likeMoment(momentId, like), this,
                         [this, momentId](const HttpResult &result) { likeAnswered(momentId, result); });
    return like;
}

void MomentList::likeAnswered(qint64 momentId, const HttpResult &result)
{
    const auto found = m_likeSeries.find(momentId);
    if (found == m_likeSeries.end())
        return;
    // One refused or failed reply spoils the whole series.
    found->allTaken = found->allTaken && MomentsReply::judge(result) == MomentsReply::Outcome::Ok;
    // Only the series' last reply decides. With three quick presses, the first two replies stop
    // here.
    if (--found->inFlight > 0)
        return;
    // The series is copied first because erase invalidates found.
    const LikeSeries series = *found;
    m_likeSeries.erase(found);
    const int row = rowOfMoment(momentId);
    // The like is committed only when every reply was Ok and the row, if still held, shows the
    // last asked state. A moment no longer in the lists is cached through
    // updateZanStatusWithMomentID, without a count.
    if (series.allTaken && (row < 0 || m_contentDataSource[row].isFavour == series.liked)) {
        // The host holds what the last press asked for, as the row shows.
        m_unsettledLikes.remove(momentId);
        if (row < 0)
            m_cache.updateZanStatusWithMomentID(momentId, series.liked);
        else
            m_cache.updateLikeWithMomentID(momentId, series.liked, m_contentDataSource[row].favorCount);
        return;
    }
    // Not known to be done (or the rows were rebuilt meanwhile): shown as
    // before the presses until the host's word on it is read.
    if (!series.allTaken)
        showLike(momentId, series.likedBefore, series.countBefore);
    m_unsettledLikes.insert(momentId);
    readLikeBack(momentId);
}

void MomentList::settleLikes()
{
    // Moments whose series still awaits replies are skipped; their last reply decides them.
    for (qint64 momentId : std::as_const(m_unsettledLikes))
        if (!m_likeSeries.contains(momentId))
            readLikeBack(momentId);
}

void MomentList::readLikeBack(qint64 momentId)
{
    // value() gives 0 for a moment never pressed.
    const int pressesBefore = m_likePresses.value(momentId);
    ServiceRequest::send(CircleRequests::getMomentDetail(momentId), this,
                         [this, momentId, pressesBefore](const HttpResult &result) {
                             likeReadBack(momentId, pressesBefore, result);
                         });
}

void MomentList::likeReadBack(qint64 momentId, int pressesBefore, const HttpResult &result)
{
    // A press made since the read went out settles the like by its own
    // replies: the read holds the state from before it. A failed read leaves
    // the like for the next settleLikes.
    if (MomentsReply::judge(result) != MomentsReply::Outcome::Ok || m_likePresses.value(momentId) != pressesBefore)
        return;
    // The moment is settled before it is searched for, so a reply lacking it ends the retries
    // without touching the row.
    m_unsettledLikes.remove(momentId);
    const QList<WFMessageBody> held = MomentRecord::toMessageBodies(result.json.value(QLatin1String("moments")).toArray());
    for (const WFMessageBody &moment : held) {
        if (moment.posterMomentId != momentId)
            continue;
        // Every matching moment in the reply is applied; if the moment appears twice, the last one
        // stands.
        m_cache.updateLikeWithMomentID(momentId, moment.isFavour, moment.favorCount);
        showLike(momentId, moment.isFavour, moment.favorCount);
    }
}

void MomentList::showLike(qint64 momentId, bool liked, qint64 count)
{
    const int row = rowOfMoment(momentId);
    // rowsChanged fires only when setLike changed something, so a read that agrees with the row
    // causes no redraw.
    if (row >= 0 && setLike(row, liked, count))
        emit rowsChanged();
}

bool MomentList::setLike(int row, bool liked, qint64 count)
{
    // A count of -1 becomes 0.
    count = qMax<qint64>(0, count);
    // hasFavour is compared too, because it is held apart from the table row's body.
    if (m_contentDataSource[row].isFavour == liked && m_contentDataSource[row].favorCount == count
        && m_tableDataSource[row].hasFavour == liked)
        return false;
    // The row must be in range; the callers check it. Both copies are written so the two lists
    // stay in step.
    for (WFMessageBody *moment : {&m_contentDataSource[row], &m_tableDataSource[row].messageBody}) {
        moment->isFavour = liked;
        moment->favorCount = count;
    }
    m_tableDataSource[row].hasFavour = liked;
    return true;
}

void MomentList::deleteMoment(qint64 momentId)
{
    ServiceRequest::send(CircleRequests::delMoments(momentId), this, [this, momentId](const HttpResult &result) {
        if (MomentsReply::judge(result) != MomentsReply::Outcome::Ok)
            return;
        // A like left unsettled on it is not read again.
        m_unsettledLikes.remove(momentId);
        // The hook runs before removal, so an override still finds the moment in the lists.
        momentDeleted(momentId);
        const int row = rowOfMoment(momentId);
        if (row < 0)
            return;
        m_contentDataSource.removeAt(row);
        m_tableDataSource.removeAt(row);
        // Signals the removal with the row the moment had, instead of emitting rowsChanged.
        emit momentRemoved(row);
    });
}

void MomentList::momentDeleted(qint64) {}

void MomentList::hideMoment(qint64 momentId)
{
    ServiceRequest::send(CircleRequests::check(momentId), this, [this](const HttpResult &result) {
        // The result is only reported as a message; no row changes.
        emit message(MomentsReply::judge(result) == MomentsReply::Outcome::Ok ? kHideDoneText : kHideFailedText);
    });
}

void MomentList::setCommentCount(qint64 momentId, qint64 count)
{
    const int row = rowOfMoment(momentId);
    if (row < 0)
        return;
    // An id not in the lists is ignored above.
    m_contentDataSource[row].commentCount = count;
    m_tableDataSource[row].messageBody.commentCount = count;
    // The list that opened the comment page shows the count on return.
    emit rowsChanged();
}
