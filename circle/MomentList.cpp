#include "circle/MomentList.h"

#include "circle/CircleRequests.h"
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
    data.setShuoshuoHeight(data.calculateShuoshuoHeightWithWidth(m_listWidth - kTextWidthInset, false, m_measure));
    data.calculateShowImageHeight();
    return data;
}

bool MomentList::toggleLike(int row)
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

void MomentList::deleteMoment(qint64 momentId)
{
    ServiceRequest::send(CircleRequests::delMoments(momentId), this, [this, momentId](const HttpResult &result) {
        if (MomentsReply::judge(result) != MomentsReply::Outcome::Ok)
            return;
        momentDeleted(momentId);
        const int row = rowOfMoment(momentId);
        if (row < 0)
            return;
        m_contentDataSource.removeAt(row);
        m_tableDataSource.removeAt(row);
        emit momentRemoved(row);
    });
}

void MomentList::momentDeleted(qint64) {}

void MomentList::hideMoment(qint64 momentId)
{
    ServiceRequest::send(CircleRequests::check(momentId), this, [this](const HttpResult &result) {
        emit message(MomentsReply::judge(result) == MomentsReply::Outcome::Ok ? kHideDoneText : kHideFailedText);
    });
}

void MomentList::setCommentCount(qint64 momentId, qint64 count)
{
    const int row = rowOfMoment(momentId);
    if (row < 0)
        return;
    m_contentDataSource[row].commentCount = count;
    m_tableDataSource[row].messageBody.commentCount = count;
    // The list that opened the comment page shows the count on return.
    emit rowsChanged();
}
