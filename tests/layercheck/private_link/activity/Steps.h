#pragma once

#include "app/Keys.h"
