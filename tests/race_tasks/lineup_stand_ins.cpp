// The line-up suite's stand-ins (CMakeLists.txt): AiDrivers::ClearAll and
// AiDrivers::ResetAll, which the countdown's tests record.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8213A140)
QEL_TEST_STAND_IN(82139750)
