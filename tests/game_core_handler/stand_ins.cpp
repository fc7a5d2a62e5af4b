// The suite's stand-ins (tests/game_core_handler/CMakeLists.txt lists the
// same addresses): unbound, each runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82138C38)
