// The suite's stand-ins (tests/game_core_modes/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// RaceOverlays::Clear and RaceOverlays::Shutdown, which the race mode's
// constructor and destructor call directly.
QEL_TEST_STAND_IN(8215DE80)
QEL_TEST_STAND_IN(8215E1D0)

// VirtualFree, which the race overlays' built Shutdown calls for each object
// and the mode's overlay tests record.
QEL_TEST_STAND_IN(82295330)
