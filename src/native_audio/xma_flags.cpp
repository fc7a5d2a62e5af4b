// Flags of the native XMA layer's log. They register in this order,
// after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(log_xma, false,
    "Log each XMA sound's start, loop and end")
