#pragma once

#include "app/Keys.h"

#include <QSqlDatabase>
