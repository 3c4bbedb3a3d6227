#pragma once

#include <QString>

// The names of the page routes (platform/ui/PageRoutes) that the shell adds
// at start-up, for the pages one subsystem opens in another. A name starts
// with the subsystem whose page it makes. None of these pages takes
// arguments yet.
namespace PageRouteNames {

// The four-tab shell that login and registration present.
inline const QString LoggedInShell = QStringLiteral("shell/loggedIn");
inline const QString MyFriends = QStringLiteral("circle/myFriends");
inline const QString Rank = QStringLiteral("ranking/rank");
inline const QString MyTrafficCard = QStringLiteral("transit/myTrafficCard");
inline const QString DeviceList = QStringLiteral("watchlink/deviceList");
inline const QString Reminders = QStringLiteral("watchlink/reminders");
inline const QString SearchAndBind = QStringLiteral("watchlink/searchAndBind");

} // namespace PageRouteNames
