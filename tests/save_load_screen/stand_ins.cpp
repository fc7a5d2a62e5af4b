// The suite's stand-ins (CMakeLists.txt): the callees the module's handlers
// reach, answered by the cases' recording fakes.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82295398)  // VirtualAlloc
QEL_TEST_STAND_IN(82295330)  // VirtualFree
QEL_TEST_STAND_IN(8211E808)  // UiMovies::Load
QEL_TEST_STAND_IN(8211BE98)  // UiMovies::IsLoaded
QEL_TEST_STAND_IN(8211B3F0)  // UiMovies::Find
QEL_TEST_STAND_IN(8211E258)  // UiMovies::Unload
QEL_TEST_STAND_IN(8211DFF8)  // UiMovie::StopAll
QEL_TEST_STAND_IN(8220BBB0)  // MenuList::FreeItems
