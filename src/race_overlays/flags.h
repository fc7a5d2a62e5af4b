// The accessors of the flags defined in src/race_overlays/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_race_overlays)
