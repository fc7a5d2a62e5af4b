// Flags of the boot hooks, the platform call patches and the overrides of single
// title functions; three start-up routines of the original, one
// after another. They register in this order, after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

// The boot hooks.
QEL_BOOL_FLAG(log_boot_modes, false,
    "Log the front end's state objects as they change, and each tick and message handler the "
    "first time it runs")

QEL_BOOL_FLAG(skip_intro, false,
    "Testing: skip the Varnel logo movie, and run the Oskir logo and the title screen's intro "
    "without the 30 Hz tick wait (until the first race)")

QEL_INT_FLAG(attract_after_s, 0,
    "Testing: seconds the title screen waits before the attract race (0 = the game's 20)")

// The platform call patches: the file-open log.
QEL_BOOL_FLAG(log_file_opens, false,
    "Log every file the game opens")

// The override of the nearest-light search.
QEL_BOOL_FLAG(native_nearest_lights, true,
    "Find the lights nearest a point (sub_820F4128) natively, four lights tested at once, "
    "instead of through the translated code (same results)")
