// Flags of the course's route. They register in this order, after
// the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(native_track_route, true,
    "Run the course's route (docs/functions/track-route.md: the lane points, links and lanes; "
    "the sections; stepping forward and back, TrackRoute::StepForward sub_820F8B48 and "
    "TrackRoute::StepBack sub_820F8A58; the normalisations; locating, TrackRoute::Locate "
    "sub_820FAF88 and TrackRoute::LocateAt sub_820FB888; following with branches, "
    "TrackRoute::Follow sub_820FB680; clamping; distances, TrackRoute::Distance sub_820F9278 "
    "and TrackRoute::PathDistance sub_820FA9D0; the slice points, whose cases 5 to 16 stay "
    "translated) natively instead of through the translated code (the same words, bit for "
    "bit; checked by --run_harnesses=track_route)")
