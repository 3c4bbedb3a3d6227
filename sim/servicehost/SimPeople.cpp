/*
 * Builds the profile data shown for any user id. The base is a default profile, which the
 * account's stored profile replaces whole when an account exists. putFigures then overwrites
 * health points, level, total steps and next-level distance from the steps of the devices the user
 * holds. nickname, listItem and shown are all read from profile().
 */
#include "sim/servicehost/SimPeople.h"

#include "sim/servicehost/ServiceHostSim.h"

#include <optional>

namespace {

// The default profile used for ids with no account: the name "用户<id>", Sex 2, level 1 and zero
// figures.
QJsonObject standIn(qint64 userId)
{
    return QJsonObject{{QStringLiteral("UserId"), userId},
                       {QStringLiteral("Nickname"), QStringLiteral("用户%1").arg(userId)},
                       {QStringLiteral("Sex"), 2},
                       {QStringLiteral("headImgUrl"), QString()},
                       {QStringLiteral("healthPoints"), 0},
                       {QStringLiteral("level"), 1},
                       {QStringLiteral("totalSteps"), 0},
                       {QStringLiteral("nextleveldistance"), SimSteps::kStepsPerLevel},
                       {QStringLiteral("province"), QString()},
                       {QStringLiteral("city"), QString()},
                       {QStringLiteral("signText"), QString()},
                       {QStringLiteral("Hobby"), QString()}};
}

} // namespace

namespace SimPeople {

// Accepts only a whole number above zero; "0", "-5" and non-numeric text all give nullopt.
std::optional<qint64> id(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value > 0 ? std::optional<qint64>(value) : std::nullopt;
}

void putFigures(ServiceHostSim &host, qint64 userId, QJsonObject &fields)
{
    // A user with no device keeps whatever figures the profile already had. Otherwise the figures
    // come from the steps of all their devices taken together.
    const QStringList macs = host.state().devices.macsOf(userId);
    if (macs.isEmpty())
        return;
    const SimSteps::Profile figures = host.state().steps.profileOf(macs);
    fields.insert(QStringLiteral("healthPoints"), figures.healthPoints);
    fields.insert(QStringLiteral("level"), figures.level);
    fields.insert(QStringLiteral("totalSteps"), figures.totalSteps);
    fields.insert(QStringLiteral("nextleveldistance"), figures.nextleveldistance);
}

QJsonObject profile(ServiceHostSim &host, qint64 userId)
{
    QJsonObject fields = standIn(userId);
    if (const SimAccounts::Account *account = host.state().accounts.findByUserId(userId)) {
        // The account profile replaces the default profile entirely rather than merging with it.
        // The "admin" entry is dropped, and UserId is forced to the requested id.
        fields = account->profile;
        fields.remove(QStringLiteral("admin"));
        fields.insert(QStringLiteral("UserId"), userId);
    }
    putFigures(host, userId, fields);
    return fields;
}

QString nickname(ServiceHostSim &host, qint64 userId)
{
    return profile(host, userId).value(QStringLiteral("Nickname")).toString();
}

QJsonObject listItem(ServiceHostSim &host, qint64 userId)
{
    const QJsonObject fields = profile(host, userId);
    return QJsonObject{{QStringLiteral("Id"), userId},
                       {QStringLiteral("headImgUrl"), fields.value(QStringLiteral("headImgUrl"))},
                       {QStringLiteral("nickname"), fields.value(QStringLiteral("Nickname"))},
                       {QStringLiteral("signText"), fields.value(QStringLiteral("signText"))}};
}

QJsonObject retCode(int code)
{
    return QJsonObject{{QStringLiteral("RetCode"), code}};
}

// For a user without an account, the stored values are returned as they are, level included. With
// an account, the level comes from the profile and falls back to 1 when the profile has none.
Shown shown(ServiceHostSim &host, qint64 userId, const Shown &stored)
{
    if (!host.state().accounts.findByUserId(userId))
        return stored;
    const QJsonObject fields = profile(host, userId);
    return {fields.value(QStringLiteral("Nickname")).toString(), fields.value(QStringLiteral("headImgUrl")).toString(),
            fields.value(QStringLiteral("level")).toInteger(1)};
}

} // namespace SimPeople
