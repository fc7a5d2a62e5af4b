// The built functions the placing updates' suite fakes: RaceProgress::Create
// and Reset (the registration's callees), the archive's queue count, the AI
// drivers' group start and clear, the racers' placing for the start and the
// restart, the two route steps (recorded, their distance added to the
// position's slice), the two placing-and-settling operations, and the car
// models' readiness the sequences wait for.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821698B0)
QEL_TEST_STAND_IN(821648E0)
QEL_TEST_STAND_IN(8209D7B0)
QEL_TEST_STAND_IN(8213A000)
QEL_TEST_STAND_IN(8213A140)
QEL_TEST_STAND_IN(82171978)
QEL_TEST_STAND_IN(82171E50)
QEL_TEST_STAND_IN(82170F18)
QEL_TEST_STAND_IN(82170F90)
QEL_TEST_STAND_IN(82165E20)
QEL_TEST_STAND_IN(821662E0)
QEL_TEST_STAND_IN(82163218)
