// The built functions the suite's tests fake (listed in CMakeLists.txt): the
// skeleton's three posing calls, which the car scene's engine models answer
// as recording no-ops so that the real bone binding runs on them.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82599AF0)  // Skeleton::BuildNodeMatrices
QEL_TEST_STAND_IN(82599C58)  // Skeleton::PoseBones
QEL_TEST_STAND_IN(825998A0)  // Skeleton::UpdateMatrices
