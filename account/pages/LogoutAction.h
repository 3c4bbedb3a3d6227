#pragma once

#include <QString>

class ViewController;

// The one logout of the app, whichever page the user confirmed it on.
//
// confirmed: the user said "退出". A sync still running ends first (the band
// keeps what it has not handed over), then the walked records the host has
// not got go up under their HUD; if some are still not on the host, the user
// is asked whether to lose exactly that many ("取消" keeps everything). Then
// run.
//
// run: the user's session ends (UserSession), which ends what runs for them
// (a sync and its link, a command waiting for the link) and gives their
// requests still under way an outcome; the welcome page comes up over
// everything, and once it is up the user's tab shell and every page made
// for them go. The local store is emptied (the moments cache stays), every
// preference key goes (the region table, the app's resource, is written
// again at once) and the local copy of the avatar is removed, so the next
// account never shows the previous user's picture.
class LogoutAction
{
public:
    static void confirmed(ViewController *from);
    static void run(ViewController *from);
    // Documents/selfPhoto.jpg, the local copy of the user's avatar.
    static QString selfPhotoPath();
};
