// The suite's stand-ins (CMakeLists.txt lists the same addresses).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8209F7A8)
QEL_TEST_STAND_IN(825896D8)
QEL_TEST_STAND_IN(82589700)
