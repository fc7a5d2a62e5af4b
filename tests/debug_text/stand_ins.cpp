// RenderBuckets::Add, recorded by the tests, the font's package and the
// engine memory it takes (CMakeLists.txt lists them).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258EDC8)
QEL_TEST_STAND_IN(82596E68)
QEL_TEST_STAND_IN(82596F68)
QEL_TEST_STAND_IN(82596E88)
QEL_TEST_STAND_IN(82597148)
QEL_TEST_STAND_IN(8258DFF0)
QEL_TEST_STAND_IN(8258E138)
QEL_TEST_STAND_IN(8258E410)
QEL_TEST_STAND_IN(8258E498)
