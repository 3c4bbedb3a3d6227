#pragma once

#include "store/Store.h"

#include <QLabel>
