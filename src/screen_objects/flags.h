// The accessors of the flags defined in src/screen_objects/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_screen_objects)
