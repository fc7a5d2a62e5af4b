// The suite's stand-ins (CMakeLists.txt): the platform's allocation and the
// racer records' look-up.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82295398)  // VirtualAlloc
QEL_TEST_STAND_IN(820FFE58)  // RacerRecords::At
QEL_TEST_STAND_IN(8220BA68)  // MenuList::SwitchScreen
