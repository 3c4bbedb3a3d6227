/*
 * Fetches one user's own moments straight from the service into the inherited moment list, which
 * starts at a default width of 375. Only the newest request's reply is applied, and that reply
 * ends the refresh whether or not it was judged Ok.
 */
#include "circle/UserMoments.h"

#include "circle/CircleRequests.h"
#include "circle/MomentRecord.h"
#include "circle/MomentsReply.h"
#include "platform/core/Clock.h"
#include "service/ServiceRequest.h"

#include <QJsonArray>

namespace {

constexpr qreal kDefaultListWidth = 375;

} // namespace

UserMoments::UserMoments(MomentWidthMeasure measure, QObject *parent)
    : MomentList(std::move(measure), kDefaultListWidth, parent)
{
}

void UserMoments::requestData()
{
    const int generation = ++m_loadGeneration;
    ServiceRequest::send(CircleRequests::getOwnMoments(m_userID, Clock::nowMs()), this,
                         [this, generation](const HttpResult &reply) {
                             // Example: loads 1 and 2 are in flight; reply 1 sees generation 1
                             // against 2 and returns without touching the list or emitting
                             // refreshEnded.
                             if (generation != m_loadGeneration)
                                 return; // a later load replaces this one
                             if (MomentsReply::judge(reply) == MomentsReply::Outcome::Ok)
                                 setMoments(MomentRecord::toMessageBodies(
                                     reply.json.value(QStringLiteral("moments")).toArray()));
                             emit refreshEnded();
                         });
}
