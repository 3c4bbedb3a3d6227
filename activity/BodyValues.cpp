#include "activity/BodyValues.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"

// Reads height and weight from the standard preferences on each call; nothing is kept between
// calls.
BodyValues BodyValues::fromUserDefaults()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    return {defaults.integerForKey(PreferenceKeys::Height), defaults.integerForKey(PreferenceKeys::Weight)};
}
