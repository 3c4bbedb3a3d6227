#include "ranking/Rank.h"

#include "circle/Circle.h"
