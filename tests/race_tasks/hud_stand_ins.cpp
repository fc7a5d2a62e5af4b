// The HUD suite's stand-ins (CMakeLists.txt): the current stage's type,
// answered by each case.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820FFBE8)
