#pragma once

#include <QtGlobal>

// Tells the user of a profile change whose result is not known, whichever
// page is on screen by then: the editors close before the reply, and the
// change's reply is awaited by ProfileEdit, an object of the application.
class ProfileChangeNotice
{
public:
    // Watches change number `change` of ProfileEdit until it has an outcome.
    static void watch(quint64 change);
};
