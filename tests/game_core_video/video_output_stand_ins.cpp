// The engine's video output functions the component reaches, the debug text
// functions the graphics loader reaches, and the two blend routines the
// skinning job runs, faked by the tests that bind them (CMakeLists.txt lists
// the same addresses).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258DB18)
QEL_TEST_STAND_IN(8258D568)
QEL_TEST_STAND_IN(8258D8C8)
QEL_TEST_STAND_IN(8258D908)
QEL_TEST_STAND_IN(8258D998)
QEL_TEST_STAND_IN(8258DC58)
QEL_TEST_STAND_IN(8258D9F8)
QEL_TEST_STAND_IN(8258DBA8)
QEL_TEST_STAND_IN(8258D490)

QEL_TEST_STAND_IN(8258BD58)
QEL_TEST_STAND_IN(8258BE48)
QEL_TEST_STAND_IN(8258C060)
QEL_TEST_STAND_IN(8258BE08)
QEL_TEST_STAND_IN(8258C3A8)

QEL_TEST_STAND_IN(8258BCD8)
QEL_TEST_STAND_IN(8258BD28)
