/*
 * Builds the moments-counts request body from a list of moment ids, and reads its reply into an
 * unread count plus one item per element of "data". The two static functions share no state.
 */
#include "circle/MomentExtraRecord.h"

#include "service/ServiceResult.h"

QJsonObject MomentExtraRecord::requestBody(const QList<qint64> &momentIds)
{
    QJsonArray data;
    for (qint64 id : momentIds)
        data.append(QJsonObject{{QStringLiteral("MomentsId"), id}});
    return {{QStringLiteral("data"), data}};
}

MomentExtraRecord MomentExtraRecord::fromReply(const QJsonObject &reply)
{
    MomentExtraRecord record;
    record.unreadCount = ServiceResult::integerValue(reply.value(QLatin1String("unreadCount")));
    for (const QJsonValue &value : reply.value(QLatin1String("data")).toArray()) {
        const QJsonObject item = value.toObject();
        // Any nonzero "Deleted" counts as deleted. Items keep reply order, and an element that is
        // no object is read as an empty object.
        record.items.append({ServiceResult::integerValue(item.value(QLatin1String("Deleted"))) != 0,
                             ServiceResult::integerValue(item.value(QLatin1String("MomentsId"))),
                             ServiceResult::integerValue(item.value(QLatin1String("Likecount"))),
                             ServiceResult::integerValue(item.value(QLatin1String("Commentcount")))});
    }
    return record;
}
