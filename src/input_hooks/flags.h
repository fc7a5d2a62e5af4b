// The accessors of the flags defined in src/input_hooks/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(input_mappers_by_tick)
