#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class ServiceHostSim;

// How the simulated host shows any user id: the account's profile when one
// exists, else a stand-in ("用户<id>") so that follow and relative calls
// work for any numeric id.
namespace SimPeople {

std::optional<qint64> id(const QString &text);
QString nickname(ServiceHostSim &host, qint64 userId);
// The profile fields of the home page (Nickname, Sex, headImgUrl, ...).
QJsonObject profile(ServiceHostSim &host, qint64 userId);
// A follow-list item: Id, headImgUrl, nickname, signText.
QJsonObject listItem(ServiceHostSim &host, qint64 userId);
QJsonObject retCode(int code);

} // namespace SimPeople
