// The accessors of the flags defined in src/c_runtime/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_c_runtime)
QEL_DECLARE_BOOL_FLAG(native_memcpy)
QEL_DECLARE_BOOL_FLAG(native_math)
