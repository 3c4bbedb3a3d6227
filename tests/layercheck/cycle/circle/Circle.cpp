#include "circle/Circle.h"

#include "ranking/Rank.h"
