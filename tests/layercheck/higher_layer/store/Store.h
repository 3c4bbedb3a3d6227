#pragma once

#include "activity/pages/Page.h"
