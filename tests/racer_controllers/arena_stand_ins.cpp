// The stand-ins of the suites that build the car inputs through the title's
// heap (CMakeLists.txt): operator new and free.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A9B58)
