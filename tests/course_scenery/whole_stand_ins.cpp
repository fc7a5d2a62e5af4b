// The whole-course suite's stand-ins (CMakeLists.txt, in the same order):
// the archive's size query, read and queue count, its lock's semaphores,
// CameraPass::FromViewport (recorded by the update's fixture), and the
// engine's model and package functions the pool object classes build with.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(8209D7B0)
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)
QEL_TEST_STAND_IN(820AA4A8)
QEL_TEST_STAND_IN(825948C0)
QEL_TEST_STAND_IN(82596920)
QEL_TEST_STAND_IN(82594970)
QEL_TEST_STAND_IN(82596F68)
QEL_TEST_STAND_IN(825970A8)
QEL_TEST_STAND_IN(82594F58)
QEL_TEST_STAND_IN(82596E68)
