#include "account/UserProfileRecord.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"

#include <QRegularExpression>

const QStringList &UserProfileRecord::keys()
{
    using namespace PreferenceKeys;
    static const QStringList list = {UserId,   Height, Nickname, PhoneNumber, Sex,        Weight,           City,
                                     HeadImgUrl, HealthPoints, Level, Province, TotalSteps, Nextleveldistance};
    return list;
}

void UserProfileRecord::store(const QJsonObject &reply, const QStringList &keys)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const QString &key : keys) {
        const QJsonValue value = reply.value(key);
        if (value.isNull() || value.isUndefined())
            defaults.removeObjectForKey(key);
        else
            defaults.setObject(QVariant::fromValue(value), key);
    }
}

bool UserProfileRecord::hasUserId(const QJsonObject &reply)
{
    const QJsonValue id = reply.value(PreferenceKeys::UserId);
    // A number that is no whole qint64 reads as 0.
    if (id.isDouble())
        return id.toInteger(0) > 0;
    if (!id.isString())
        return false;
    // Digits only: no sign, no spaces, nothing after them (a final line
    // feed included, which "$" alone would let through).
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    bool ok = false;
    const qint64 number = id.toString().toLongLong(&ok);
    return ok && number > 0 && digits.match(id.toString()).hasMatch();
}
