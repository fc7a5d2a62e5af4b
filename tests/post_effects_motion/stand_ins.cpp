// The suite's stand-ins (CMakeLists.txt lists the same addresses): unbound,
// each runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82133190)
QEL_TEST_STAND_IN(821332F0)
QEL_TEST_STAND_IN(822A5E28)
QEL_TEST_STAND_IN(82133C60)
QEL_TEST_STAND_IN(825896D8)
QEL_TEST_STAND_IN(82589700)
QEL_TEST_STAND_IN(820A0AC0)
