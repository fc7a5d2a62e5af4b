// The archive's semaphores and its cancel, which the withdrawal of a
// caption's read calls directly (CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)
QEL_TEST_STAND_IN(8209DB20)
