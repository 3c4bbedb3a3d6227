#pragma once

#include "watchlink/StepType.h"
