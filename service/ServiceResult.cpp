#include "service/ServiceResult.h"

#include <QJsonValue>

#include <cmath>

namespace {

// The bounds of a double that converts to qint64 without overflow.
constexpr double kSmallestInteger = -9223372036854775808.0;
constexpr double kPastLargestInteger = 9223372036854775808.0;

// Integer conversion as the service's replies need it: an integral number
// reads exactly (ids use all 64 bits, a double keeps only 53), another
// number is truncated, a text gives its leading integer ("12abc" reads 12),
// true reads 1. A value that holds no integer, or one too large to hold, is
// unreadable: reading it as 0 would turn garbage into the success code.
qint64 toInteger(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isDouble()) {
        // The parser keeps an integral number within 64 bits as an integer;
        // only such a value converts (the sentinel itself reads the same
        // through the double below).
        const qint64 exact = value.toInteger(ServiceResult::kUnreadable);
        if (exact != ServiceResult::kUnreadable)
            return exact;
        const double number = value.toDouble();
        if (!std::isfinite(number) || number < kSmallestInteger || number >= kPastLargestInteger)
            return ServiceResult::kUnreadable;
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
        return ok ? number : ServiceResult::kUnreadable;
    }
    return ServiceResult::kUnreadable;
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

qint64 ServiceResult::integerValue(const QJsonValue &value)
{
    // A field is no result code: what holds no integer reads 0, like a
    // missing one, rather than a sentinel that would be stored as a value.
    const qint64 number = toInteger(value);
    return number == kUnreadable ? 0 : number;
}

std::optional<qint64> ServiceResult::readableInteger(const QJsonValue &value)
{
    if (!value.isDouble() && !value.isString())
        return std::nullopt;
    const qint64 number = toInteger(value);
    return number == kUnreadable ? std::nullopt : std::optional<qint64>(number);
}

std::optional<qint64> ServiceResult::findValue(const QJsonObject &reply, const QString &field)
{
    const auto found = reply.constFind(field);
    if (found == reply.constEnd())
        return std::nullopt;
    return readableInteger(*found);
}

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
