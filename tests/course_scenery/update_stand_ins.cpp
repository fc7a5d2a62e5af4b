// The update suite's stand-ins (CMakeLists.txt, in the same order): the
// archive's size query and its lock's semaphores, which the data load and
// the pools take through the course builder's fakes, and
// CameraPass::FromViewport, which the update's tests record; the race
// frame's race lights update, cars' placing and racers' vehicles, and the
// camera pass's own update after its copy from the viewport, which the
// through-caller test records (its passes are not set up as cameras).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)
QEL_TEST_STAND_IN(820AA4A8)
QEL_TEST_STAND_IN(8215D008)
QEL_TEST_STAND_IN(8215C780)
QEL_TEST_STAND_IN(820C9718)
QEL_TEST_STAND_IN(820A3978)
