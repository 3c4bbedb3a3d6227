#include "watchlink/StepType.h"
