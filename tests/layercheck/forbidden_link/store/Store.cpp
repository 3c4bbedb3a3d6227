#include "app/Keys.h"
