// The accessors of the flags defined in src/car_physics/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_car_physics)
