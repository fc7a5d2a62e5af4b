// Flags of the native audio system's set-up. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_audio, true,
    "Our own audio output instead of the SDK's render driver and Audio Worker")
