// The line-up suite's stand-ins (CMakeLists.txt): the AI drivers' clear,
// reset and settle test, the fades of overlay slot 0, the placing for the
// start and the restart, the racers' update, the player-among-rivals and
// reach tests, and the progress record's Create and Reset of the rules
// fixture.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8213A140)
QEL_TEST_STAND_IN(82139750)
QEL_TEST_STAND_IN(8213ADF8)
QEL_TEST_STAND_IN(8209D038)
QEL_TEST_STAND_IN(8209D0C8)
QEL_TEST_STAND_IN(82171978)
QEL_TEST_STAND_IN(82171E50)
QEL_TEST_STAND_IN(82165E20)
QEL_TEST_STAND_IN(82165AB0)
QEL_TEST_STAND_IN(82165C78)
QEL_TEST_STAND_IN(821698B0)
QEL_TEST_STAND_IN(821648E0)
