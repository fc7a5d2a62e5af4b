// The accessors of the flags defined in src/memory/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_heap)
QEL_DECLARE_BOOL_FLAG(native_c_runtime_heap)
