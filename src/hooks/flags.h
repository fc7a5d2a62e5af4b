// The accessors of the flags defined in src/hooks/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(log_boot_modes)
QEL_DECLARE_BOOL_FLAG(skip_intro)
QEL_DECLARE_INT_FLAG(attract_after_s)
QEL_DECLARE_BOOL_FLAG(log_file_opens)
QEL_DECLARE_BOOL_FLAG(native_nearest_lights)
