// Flags of the gamepad reader's log. They register in this order,
// after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(log_gamepads, false,
    "Log our gamepad reading's button changes")
