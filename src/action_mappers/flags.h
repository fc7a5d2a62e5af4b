// The accessors of the flags defined in src/action_mappers/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_action_mappers)
