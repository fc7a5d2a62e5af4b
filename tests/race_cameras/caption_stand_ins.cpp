// The caption movie's steps, now translated, still recorded by the
// director's and the camera sequence's tests (CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82211848)
QEL_TEST_STAND_IN(822118E0)
QEL_TEST_STAND_IN(82211AB0)
QEL_TEST_STAND_IN(82211980)
