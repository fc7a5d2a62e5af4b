// The suite's stand-ins (CMakeLists.txt): the page allocator and its
// release, which the menu framework's list set-up and item release call and
// the cases answer from the blocks' placement.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
