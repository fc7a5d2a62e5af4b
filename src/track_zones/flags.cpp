// Flags of the track zones. They register in this order, after the
// files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_track_zones, true,
    "Run the track zones (docs/functions/track-zones.md: the zone lists, route ranges and "
    "zones; the 70 zones' set-ups, sub_8228BE20 to sub_8228E6A0; Racers::Vehicle, "
    "sub_820C9718; TrackZones::TrackZones, Create, Destroy, Update and IsInside) natively "
    "instead of through the translated code (the same writes; checked by "
    "--run_harnesses=track_zones)")
