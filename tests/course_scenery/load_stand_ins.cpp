// The load suite's stand-ins (CMakeLists.txt, in the same order): the
// archive's size query and its lock's semaphores, which the scenery's data
// load and shutdown take through the course builder's fakes, and the lists'
// BindResident and Add, which the load start's and load state's tests record
// and answer, and Text::IsLoaded, which the race start's loading test answers.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)
QEL_TEST_STAND_IN(820F1598)
QEL_TEST_STAND_IN(820F1888)
QEL_TEST_STAND_IN(82211C90)  // Text::IsLoaded
