#include "circle/UserMoments.h"

#include "circle/CircleRequests.h"
#include "circle/MomentRecord.h"
#include "circle/MomentsReply.h"
#include "platform/core/Clock.h"
#include "service/ServiceRequest.h"

#include <QJsonArray>

UserMoments::UserMoments(MomentWidthMeasure measure, QObject *parent)
    : QObject(parent)
    , m_measure(std::move(measure))
{
}

void UserMoments::requestData()
{
    const int generation = ++m_loadGeneration;
    ServiceRequest::send(CircleRequests::getOwnMoments(m_userID, Clock::nowMs()), this,
                         [this, generation](const HttpResult &reply) {
                             if (generation != m_loadGeneration)
                                 return; // a later load replaces this one
                             if (MomentsReply::judge(reply) == MomentsReply::Outcome::Ok) {
                                 m_contentDataSource = MomentRecord::toMessageBodies(
                                     reply.json.value(QStringLiteral("moments")).toArray());
                                 QList<YMTextData> rows;
                                 for (const WFMessageBody &body : std::as_const(m_contentDataSource)) {
                                     YMTextData data;
                                     data.setMessageBody(body);
                                     data.setShuoshuoHeight(data.calculateShuoshuoHeightWithWidth(
                                         m_listWidth - kTextWidthInset, false, m_measure));
                                     data.calculateShowImageHeight();
                                     rows.append(data);
                                 }
                                 m_tableDataSource = rows;
                                 emit rowsChanged();
                             }
                             emit refreshEnded();
                         });
}

int UserMoments::rowOfMoment(qint64 momentId) const
{
    for (int row = 0; row < m_contentDataSource.size(); ++row) {
        if (m_contentDataSource.at(row).posterMomentId == momentId)
            return row;
    }
    return -1;
}

bool UserMoments::toggleLike(int row)
{
    if (row < 0 || row >= m_contentDataSource.size())
        return false;
    const bool like = !m_contentDataSource.at(row).isFavour;
    const qint64 momentId = m_contentDataSource.at(row).posterMomentId;
    for (WFMessageBody *moment : {&m_contentDataSource[row], &m_tableDataSource[row].messageBody}) {
        moment->isFavour = like;
        moment->favorCount += like ? 1 : -1;
    }
    m_tableDataSource[row].hasFavour = like;
    ServiceRequest::send(CircleRequests::likeMoment(momentId, like), this, [this, momentId, like](const HttpResult &result) {
        // Only a cached moment changes; nothing is added to the cache.
        if (MomentsReply::judge(result) == MomentsReply::Outcome::Ok)
            m_cache.updateZanStatusWithMomentID(momentId, like);
    });
    return like;
}

void UserMoments::deleteMoment(qint64 momentId)
{
    ServiceRequest::send(CircleRequests::delMoments(momentId), this, [this, momentId](const HttpResult &result) {
        if (MomentsReply::judge(result) != MomentsReply::Outcome::Ok)
            return;
        const int row = rowOfMoment(momentId);
        if (row < 0)
            return;
        m_contentDataSource.removeAt(row);
        m_tableDataSource.removeAt(row);
        emit momentRemoved(row);
    });
}

void UserMoments::hideMoment(qint64 momentId)
{
    ServiceRequest::send(CircleRequests::check(momentId), this, [this](const HttpResult &result) {
        emit message(MomentsReply::judge(result) == MomentsReply::Outcome::Ok ? kHideDoneText : kHideFailedText);
    });
}

void UserMoments::setCommentCount(qint64 momentId, qint64 count)
{
    const int row = rowOfMoment(momentId);
    if (row < 0)
        return;
    m_contentDataSource[row].commentCount = count;
    m_tableDataSource[row].messageBody.commentCount = count;
}
