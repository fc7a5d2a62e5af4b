// The accessors of the flags defined in src/input/ (see base/flags.h).
#pragma once

#include "base/flags.h"

// src/input/flags.cpp
QEL_DECLARE_BOOL_FLAG(native_input)

// src/input/gamepads_flags.cpp
QEL_DECLARE_BOOL_FLAG(log_gamepads)
