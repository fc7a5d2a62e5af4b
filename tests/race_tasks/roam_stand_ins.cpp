// The free-roaming suite's stand-ins (CMakeLists.txt): the route's special
// section and link queries, the challenge set-up, the stage list's reset and
// the set-up from an item, which the tick's tests answer or record; the rules
// fixture's progress record Create and Reset.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820F8D38)
QEL_TEST_STAND_IN(820F89F0)
QEL_TEST_STAND_IN(821634D8)
QEL_TEST_STAND_IN(82101900)
QEL_TEST_STAND_IN(82112DB0)
QEL_TEST_STAND_IN(821698B0)
QEL_TEST_STAND_IN(821648E0)
