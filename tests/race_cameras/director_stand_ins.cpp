// The director's activation, which the task's tests fake, and the camera
// animations' load, which the director's tests record (CMakeLists.txt).
// Unbound, it runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82156CC0)  // RaceCameras::Direct
QEL_TEST_STAND_IN(82150B10)  // CameraAnims::Load
