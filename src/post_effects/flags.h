// The accessors of the flags defined in src/post_effects/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_post_effects)
