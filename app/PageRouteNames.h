#pragma once

#include <QString>

// The names of the page routes (platform/ui/PageRoutes) that the shell adds
// at start-up, for the pages one subsystem opens in another. A name starts
// with the subsystem whose page it makes; the arguments a page takes are
// listed beside its name.
namespace PageRouteNames {

// The four-tab shell that login and registration present.
inline const QString LoggedInShell = QStringLiteral("shell/loggedIn");
inline const QString MyFriends = QStringLiteral("circle/myFriends");
// "album": the own album entries ("PicUrl", "AlbumId") the editor starts with.
inline const QString EditMyInfo = QStringLiteral("account/editMyInfo");
// "imagePath": a picture the new moment starts with (optional).
inline const QString PublishDynamic = QStringLiteral("circle/publishDynamic");
// "userId": whose home page; the own one when it is the logged-in user's.
inline const QString UserHomePage = QStringLiteral("circle/userHomePage");
inline const QString Rank = QStringLiteral("ranking/rank");
inline const QString MyTrafficCard = QStringLiteral("transit/myTrafficCard");
inline const QString DeviceList = QStringLiteral("watchlink/deviceList");
inline const QString Reminders = QStringLiteral("watchlink/reminders");
inline const QString SearchAndBind = QStringLiteral("watchlink/searchAndBind");

} // namespace PageRouteNames
