// The suite's stand-ins (CMakeLists.txt): the movie library's node and movie
// lookups, updates, animations and texts, the track zones' inside test and
// the menu sound, which the cases answer with recording fakes.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8211A578)
QEL_TEST_STAND_IN(8211B3F0)
QEL_TEST_STAND_IN(8211E1B8)
QEL_TEST_STAND_IN(8211D978)
QEL_TEST_STAND_IN(8211DAC8)
QEL_TEST_STAND_IN(8211DF20)
QEL_TEST_STAND_IN(8211BA00)
QEL_TEST_STAND_IN(8211BB18)
QEL_TEST_STAND_IN(8228BDD0)
QEL_TEST_STAND_IN(8211C1F8)
QEL_TEST_STAND_IN(8211C470)
QEL_TEST_STAND_IN(821103F0)  // Sounds::PlayUi
