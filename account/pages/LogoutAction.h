#pragma once

#include <QString>

class ViewController;

// Logs the user out: the welcome page comes up over everything at once,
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
