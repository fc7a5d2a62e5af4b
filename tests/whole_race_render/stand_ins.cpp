// The platform calls beneath the device that the race's render world binds
// (CMakeLists.txt lists the same addresses).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258D568)
QEL_TEST_STAND_IN(8258D998)
QEL_TEST_STAND_IN(8258DC58)
QEL_TEST_STAND_IN(8258DBA8)
QEL_TEST_STAND_IN(8258D490)
