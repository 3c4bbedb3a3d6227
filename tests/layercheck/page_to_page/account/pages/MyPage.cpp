#include "circle/pages/FriendsPage.h"
