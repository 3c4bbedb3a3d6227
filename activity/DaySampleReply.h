#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <optional>

class HttpResult;

// One daily sample of a user's steps as the service host sends it.
struct DaySample
{
    qint64 TimeTag = 0; // ms since 1970; a sample without one reads 0
    qint64 Steps = 0;

    static DaySample fromJson(const QJsonObject &object);
};

// The "getuserdata" reply and the chart rows made from its samples.
class DaySampleReply
{
public:
    // The samples in reply order; nothing when "RetCode" is not 0 (a reply
    // without one reads 0). An element that is no object reads as an empty sample.
    static std::optional<QList<DaySample>> judge(const QJsonObject &reply);
    // The same, and nothing when the request failed or the body is no JSON object.
    static std::optional<QList<DaySample>> judge(const HttpResult &result);
    // The bar labels, "M/D" of each sample's local day, last sample first;
    // samples are not merged, so one day may label two bars.
    static QStringList labels(const QList<DaySample> &samples);
    // The bar values in the same order.
    static QVariantList values(const QList<DaySample> &samples);
    static QString label(qint64 timeTagMs);
};
