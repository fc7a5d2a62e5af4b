// The update suite's stand-ins (CMakeLists.txt, in the same order): the
// archive's size query and its lock's semaphores, which the data load and
// the pools take through the course builder's fakes, and
// CameraPass::FromViewport, which the update's tests record.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)
QEL_TEST_STAND_IN(820AA4A8)
