// The placing suite's stand-ins (CMakeLists.txt): the placement on the route,
// the vehicle step, the AI drivers' update and drive, the car contacts, the
// racers' route steps and the move onto the main road, each recorded by the
// tests (placing_fixture.h).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820C3608)
QEL_TEST_STAND_IN(820C3020)
QEL_TEST_STAND_IN(8215F678)
QEL_TEST_STAND_IN(82139628)
QEL_TEST_STAND_IN(820FF050)
QEL_TEST_STAND_IN(82170F90)
QEL_TEST_STAND_IN(82170F18)
QEL_TEST_STAND_IN(820FA728)
