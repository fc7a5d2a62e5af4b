// The suite's stand-ins (tests/game_core_modes/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// RaceOverlays::Clear, which the race mode's constructor calls directly.
QEL_TEST_STAND_IN(8215DE80)
