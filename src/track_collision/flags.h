// The accessors of the flags defined in src/track_collision/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_collision_world)
