// Flags of the native cockpit dials and their check. They register
// in this order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_cockpit_dials, true,
    "Pose the cockpit dials natively (sub_820E42E8, sub_820E45A8) from the tick's gauge values and the "
    "car's blended world matrix, instead of through the translated code with the needles' matrices blended")

QEL_BOOL_FLAG(check_native_cockpit_dials, false,
    "--native_cockpit_dials: compare its angles and poses with the translated code's on logic "
    "passes, logged every 2 s")
