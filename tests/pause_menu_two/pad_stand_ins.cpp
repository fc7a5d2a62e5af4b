// The pad reading's callees the readback suite fakes (CMakeLists.txt): the
// AI drivers' update and idle update and PlayerInput::Control.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8213B310)
QEL_TEST_STAND_IN(821399A8)
QEL_TEST_STAND_IN(82102488)
