#include "service/ServiceResult.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

// Integer conversion as the service's replies need it: a number is
// truncated, a text gives its leading integer ("12abc" reads 12, "abc" 0),
// true reads 1; anything else reads 0.
qint64 toInteger(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return 0;
        if (number >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(number);
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        qsizetype end = 0;
        if (end < text.size() && (text.at(end) == u'-' || text.at(end) == u'+'))
            ++end;
        while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
            ++end;
        bool ok = false;
        const qint64 number = text.left(end).toLongLong(&ok);
        return ok ? number : 0;
    }
    return 0;
}

} // namespace

QString ServiceResult::keyName(ServiceResultKey key)
{
    switch (key) {
    case ServiceResultKey::ErrCode:
        return QStringLiteral("ErrCode");
    case ServiceResultKey::retCode:
        return QStringLiteral("retCode");
    case ServiceResultKey::RetCode:
        break;
    }
    return QStringLiteral("RetCode");
}

qint64 ServiceResult::integerValue(const QJsonValue &value) { return toInteger(value); }

std::optional<qint64> ServiceResult::find(const QJsonObject &reply, ServiceResultKey key)
{
    const auto found = reply.constFind(keyName(key));
    if (found == reply.constEnd())
        return std::nullopt;
    return toInteger(*found);
}

qint64 ServiceResult::read(const QJsonObject &reply, ServiceResultKey key)
{
    return find(reply, key).value_or(0);
}
