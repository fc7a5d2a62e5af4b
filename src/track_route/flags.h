// The accessors of the flags defined in src/track_route/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_track_route)
