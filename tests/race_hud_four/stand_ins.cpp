// The suite's stand-ins (CMakeLists.txt): the movie library, the vehicle's
// look-up and accessors and the dial class beneath the two-player HUD.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8211A578)
QEL_TEST_STAND_IN(8211B3F0)
QEL_TEST_STAND_IN(8211E1B8)
QEL_TEST_STAND_IN(820C0468)
QEL_TEST_STAND_IN(820C0128)
QEL_TEST_STAND_IN(820C0140)
QEL_TEST_STAND_IN(82216B08)
