// The accessors of the flags defined in src/ai_drivers/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_ai_drivers)
