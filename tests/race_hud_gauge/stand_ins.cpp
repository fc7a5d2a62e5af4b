// The suite's stand-ins (CMakeLists.txt): the movie library's lookups and
// update and the vehicle's speed and needle value, which the gauge HUD's
// steps call directly and the cases answer with recording fakes.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8211A578)  // UiMovie::FindNode
QEL_TEST_STAND_IN(8211B3F0)  // UiMovies::Find
QEL_TEST_STAND_IN(8211E1B8)  // UiMovie::Update
QEL_TEST_STAND_IN(820C0128)  // Vehicle::GetSpeedKmh
QEL_TEST_STAND_IN(820C0140)  // Vehicle::Float2224
QEL_TEST_STAND_IN(8220BAC0)  // MenuList::Init
QEL_TEST_STAND_IN(8220BF00)  // MenuList::ButtonPressed
