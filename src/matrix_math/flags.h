// The accessors of the flags defined in src/matrix_math/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_matrix_math)
