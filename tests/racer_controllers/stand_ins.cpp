// The stand-ins every racer controllers suite links with (CMakeLists.txt):
// the AI drivers' update and idle update.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8213B310)
QEL_TEST_STAND_IN(821399A8)
