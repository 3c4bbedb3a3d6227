#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class ServiceHostSim;

// How the simulated host shows any user id: the account's profile when one
// exists, else a stand-in ("用户<id>") so that follow and relative calls
// work for any numeric id. A user who holds a device has the figures
// (health points, level, total steps) of the steps held for it, in every
// reply that carries them.
namespace SimPeople {

std::optional<qint64> id(const QString &text);
QString nickname(ServiceHostSim &host, qint64 userId);
// The profile fields of the home page (Nickname, Sex, headImgUrl, ...).
QJsonObject profile(ServiceHostSim &host, qint64 userId);
// Puts the user's figures into `fields` when the user holds a device.
void putFigures(ServiceHostSim &host, qint64 userId, QJsonObject &fields);
// A follow-list item: Id, headImgUrl, nickname, signText.
QJsonObject listItem(ServiceHostSim &host, qint64 userId);
QJsonObject retCode(int code);

// A person as a stored moment or comment shows them: the name, avatar and
// level of the profile when the user has an account (so a renamed user or a
// new level shows everywhere at once), else what the record was stored with.
struct Shown
{
    QString nickname;
    QString headImgUrl;
    qint64 level = 1;
};
Shown shown(ServiceHostSim &host, qint64 userId, const Shown &stored);

} // namespace SimPeople
