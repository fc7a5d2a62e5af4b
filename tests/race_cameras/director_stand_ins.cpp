// The director's activation, which the task's tests fake (CMakeLists.txt).
// Unbound, it runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82156CC0)  // RaceCameras::Direct
