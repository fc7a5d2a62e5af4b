// The suite's stand-ins (tests/post_effects_filters/CMakeLists.txt lists the
// same addresses): unbound, each runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82133190)
QEL_TEST_STAND_IN(821332F0)
// The shader tables and the recording helpers the record's test answers.
QEL_TEST_STAND_IN(825896D8)
QEL_TEST_STAND_IN(82589700)
QEL_TEST_STAND_IN(82133340)
QEL_TEST_STAND_IN(82133608)
QEL_TEST_STAND_IN(82133F58)
QEL_TEST_STAND_IN(82133E30)
// The race scene's cars and lights set-up, and the device lock and unlock.
QEL_TEST_STAND_IN(8215C248)
QEL_TEST_STAND_IN(8215CF78)
QEL_TEST_STAND_IN(82133000)
QEL_TEST_STAND_IN(8258D8C8)
QEL_TEST_STAND_IN(8258D908)
