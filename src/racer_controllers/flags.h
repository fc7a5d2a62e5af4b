// The accessors of the flags defined in src/racer_controllers/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_racer_controllers)
