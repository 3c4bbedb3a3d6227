#include "watchlink/Frame.h"
#include "account/pages/MyPage.h"
