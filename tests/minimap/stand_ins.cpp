// The suite's stand-ins (tests/minimap/CMakeLists.txt lists the same
// addresses): the scenery's model recorder, the placement list's two
// questions, the primitive batch recorder, the racers' vehicles, atexit and
// the racer marker index, and the marker matrices' scale, turn, translation
// and product (recorded, then run as translated).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82147D88)
QEL_TEST_STAND_IN(82147B18)
QEL_TEST_STAND_IN(82147D18)
QEL_TEST_STAND_IN(8217DAA0)
QEL_TEST_STAND_IN(82170578)
QEL_TEST_STAND_IN(825A7068)
QEL_TEST_STAND_IN(820F2D28)
QEL_TEST_STAND_IN(820A67F8)
QEL_TEST_STAND_IN(820B0D68)
QEL_TEST_STAND_IN(8209BD50)
QEL_TEST_STAND_IN(820F2EF8)
