#pragma once

#include <QJsonObject>
#include <QStringList>

// The profile that the login and registration replies carry at their top
// level, copied key by key into the preferences under the same names; the
// presence of UserId there is the sign of a logged-in user.
class UserProfileRecord
{
public:
    // UserId, Height, Nickname, PhoneNumber, Sex, Weight, city, headImgUrl,
    // healthPoints, level, province, totalSteps, nextleveldistance.
    static const QStringList &keys();

    // Writes each key's value as it comes (a number stays a number, a text a
    // text); a key the reply lacks, or holds as null, is removed.
    static void store(const QJsonObject &reply, const QStringList &keys);
    static void store(const QJsonObject &reply) { store(reply, keys()); }

    // Whether the reply names a user: UserId a positive integer (64 bits), as
    // a JSON number or as its decimal digits. Anything else (a text of
    // letters, 0, a negative, a fraction, a list, true) names nobody.
    static bool hasUserId(const QJsonObject &reply);
};
