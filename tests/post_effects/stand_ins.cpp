// The suite's stand-ins (tests/post_effects/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82133190)
QEL_TEST_STAND_IN(821332F0)
QEL_TEST_STAND_IN(8215C248)
QEL_TEST_STAND_IN(8215CF78)
QEL_TEST_STAND_IN(8258D8C8)
QEL_TEST_STAND_IN(8258D908)
QEL_TEST_STAND_IN(825896D8)
QEL_TEST_STAND_IN(82589700)
