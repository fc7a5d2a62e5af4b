// The suite's stand-ins (tests/course_objects/CMakeLists.txt lists the same
// addresses): the scenery's model recorder, the light billboards' draw, the
// package's entry lookup, the race's event kind, and the title's turn and
// translation (recorded, then run as translated).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82147D88)
QEL_TEST_STAND_IN(8209CDB0)
QEL_TEST_STAND_IN(82597118)
QEL_TEST_STAND_IN(8228F408)
QEL_TEST_STAND_IN(820A67F8)
QEL_TEST_STAND_IN(820B0D68)
