// Flags of the race's screen objects. They register in this order,
// after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_screen_objects, true,
    "Run the race's screen objects (docs/functions/screen-objects.md: "
    "ScreenObject::BuildRings sub_821329B8 with ScreenObject::AddRingPoint; SetSpeed "
    "sub_8212FCC8; ~ScreenObject sub_82132FC8 with Release, which needs "
    "--native_video_output; their two maps, the title's standard-library ordered trees UvMap "
    "and UvColumn, with all their node functions, with --native_heap) natively instead of "
    "through the translated code (the same stores; checked by "
    "--run_harnesses=screen_objects). AddRingPoint and Release have no adapters, and the flag "
    "switches their callers")
