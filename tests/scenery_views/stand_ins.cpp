// The suite's stand-ins (tests/scenery_views/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820AA4A8)
QEL_TEST_STAND_IN(82593FC0)
QEL_TEST_STAND_IN(820DAA38)
QEL_TEST_STAND_IN(82597610)
QEL_TEST_STAND_IN(82147D88)
QEL_TEST_STAND_IN(82596D48)
QEL_TEST_STAND_IN(82294730)
