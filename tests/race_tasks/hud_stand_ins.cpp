// The HUD suite's stand-ins (CMakeLists.txt): the current stage's type,
// answered by each case, and the panel's looping animation starts and stops,
// which the handlers' tests record.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820FFBE8)
QEL_TEST_STAND_IN(822126C8)
QEL_TEST_STAND_IN(82212718)
QEL_TEST_STAND_IN(82212868)
QEL_TEST_STAND_IN(82212878)
