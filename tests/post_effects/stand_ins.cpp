// The suite's stand-ins (tests/post_effects/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82133190)
QEL_TEST_STAND_IN(821332F0)
QEL_TEST_STAND_IN(8215C248)
QEL_TEST_STAND_IN(8215CF78)
QEL_TEST_STAND_IN(8258D8C8)
QEL_TEST_STAND_IN(8258D908)
QEL_TEST_STAND_IN(82133000)
QEL_TEST_STAND_IN(825896D8)
QEL_TEST_STAND_IN(82589700)
QEL_TEST_STAND_IN(822A5E28)
QEL_TEST_STAND_IN(82133C60)
QEL_TEST_STAND_IN(82134410)
QEL_TEST_STAND_IN(82135AA8)
// The colour filter's constructor and the stage settings.
QEL_TEST_STAND_IN(82135008)
QEL_TEST_STAND_IN(8228F5C0)
// The motion blur's constructor (built), which the creation tests fake.
QEL_TEST_STAND_IN(82136130)
QEL_TEST_STAND_IN(82138610)
// The recording helpers (built): the screen copy's recording test answers
// them; unbound, every other test reaches the real ones.
QEL_TEST_STAND_IN(82133340)
QEL_TEST_STAND_IN(82133608)
QEL_TEST_STAND_IN(82133E30)
QEL_TEST_STAND_IN(82133F58)
