// The suite's stand-ins (tests/scenery_markers/CMakeLists.txt lists the same
// addresses): the save data's record, the data tables' item, the title's
// memcpy and the racer marker's dependency walk.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82105620)
QEL_TEST_STAND_IN(82116DA8)
QEL_TEST_STAND_IN(825A7410)
QEL_TEST_STAND_IN(820F2CA8)
