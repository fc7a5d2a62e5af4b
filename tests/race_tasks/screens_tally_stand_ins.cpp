// The race tally's opening, screen run and update, now translated, still
// recorded by the screens cases (CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8221A1F0)
QEL_TEST_STAND_IN(8221A090)
QEL_TEST_STAND_IN(8221A2F8)
