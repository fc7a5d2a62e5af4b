// The suite's stand-ins (tests/post_effects_glow/CMakeLists.txt lists the
// same addresses): unbound, each runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82133190)
QEL_TEST_STAND_IN(821332F0)
QEL_TEST_STAND_IN(822A5E28)
QEL_TEST_STAND_IN(82133C60)
QEL_TEST_STAND_IN(8258D8C8)
QEL_TEST_STAND_IN(8258D908)
QEL_TEST_STAND_IN(825A7410)
QEL_TEST_STAND_IN(8212ED78)
QEL_TEST_STAND_IN(8212EC90)
