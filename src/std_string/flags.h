// The accessors of the flags defined in src/std_string/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_std_string)
