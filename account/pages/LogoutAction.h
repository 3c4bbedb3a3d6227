#pragma once

#include <QString>

class ViewController;

// Logs the user out: first the user's session ends (UserSession), which
// stops what runs for them (a sync and its link, a command waiting for the
// link) and drops the replies still to come; then the welcome page comes up
// over everything,
// then the local store is emptied (the moments cache stays), every
// preference key goes (the region table, the app's resource, is written
// again at once) and the local copy of the avatar is removed, so the next
// account never shows the previous user's picture.
class LogoutAction
{
public:
    static void run(ViewController *from);
    // Documents/selfPhoto.jpg, the local copy of the user's avatar.
    static QString selfPhotoPath();
};
