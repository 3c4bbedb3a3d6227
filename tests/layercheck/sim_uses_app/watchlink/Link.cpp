#include "sim/band/SimBand.h"
