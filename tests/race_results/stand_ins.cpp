// The suite's stand-ins (CMakeLists.txt): screens A1 and B4, which the
// driver's walks answer with recording fakes (their own tests run them),
// the movies' stop and the platform's allocation and release.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8221C1E0)
QEL_TEST_STAND_IN(8221C3F0)
QEL_TEST_STAND_IN(8211DFF8)
QEL_TEST_STAND_IN(82295398)  // VirtualAlloc
QEL_TEST_STAND_IN(82295330)  // VirtualFree
QEL_TEST_STAND_IN(8220BA68)  // MenuList::SwitchScreen
QEL_TEST_STAND_IN(822153A0)  // HudPanel::UpdateSpeed
QEL_TEST_STAND_IN(82212C50)  // HudPanel::SyncRacerAnimation
QEL_TEST_STAND_IN(820FFE58)  // RacerRecords::At
