// The suite's stand-ins (CMakeLists.txt lists the same addresses).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258DFF0)
QEL_TEST_STAND_IN(8258E138)
QEL_TEST_STAND_IN(8258E410)
QEL_TEST_STAND_IN(8258E498)
QEL_TEST_STAND_IN(825A1318)
