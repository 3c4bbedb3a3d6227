#include "activity/DaySampleReply.h"

#include "platform/net/HttpResult.h"
#include "service/ServiceResult.h"

#include <QDateTime>
#include <QJsonArray>

DaySample DaySample::fromJson(const QJsonObject &object)
{
    return {ServiceResult::integerValue(object.value(QStringLiteral("TimeTag"))),
            ServiceResult::integerValue(object.value(QStringLiteral("Steps")))};
}

std::optional<QList<DaySample>> DaySampleReply::judge(const HttpResult &result)
{
    // A failed request is refused before the body is looked at.
    if (!result.ok())
        return std::nullopt;
    return judge(result.json);
}

std::optional<QList<DaySample>> DaySampleReply::judge(const QJsonObject &reply)
{
    // Any RetCode other than OK refuses the whole reply, even when data is present.
    if (ServiceResult::read(reply) != RetCodeOk)
        return std::nullopt;
    QList<DaySample> samples;
    // A missing or non-array "data" gives an empty list, which is still an accepted reply.
    const QJsonArray data = reply.value(QStringLiteral("data")).toArray();
    for (const QJsonValue &element : data)
        samples.append(DaySample::fromJson(element.toObject()));
    return samples;
}

QString DaySampleReply::label(qint64 timeTagMs)
{
    // Whole seconds, as the host's times are read everywhere else.
    const QDate day = QDateTime::fromSecsSinceEpoch(timeTagMs / 1000).toLocalTime().date();
    // Month and day without padding: 7 March gives "3/7".
    return QStringLiteral("%1/%2").arg(day.month()).arg(day.day());
}

QStringList DaySampleReply::labels(const QList<DaySample> &samples)
{
    QStringList made;
    // Walks backwards, so the last sample in the reply becomes the first bar.
    for (auto it = samples.crbegin(); it != samples.crend(); ++it)
        made.append(label(it->TimeTag));
    return made;
}

QVariantList DaySampleReply::values(const QList<DaySample> &samples)
{
    QVariantList made;
    // Walks backwards in the same way as labels, so index i in both lists is the same sample.
    for (auto it = samples.crbegin(); it != samples.crend(); ++it)
        made.append(it->Steps);
    return made;
}
