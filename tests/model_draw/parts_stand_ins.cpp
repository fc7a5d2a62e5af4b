// The built functions the suite's tests fake (listed in CMakeLists.txt): the
// skeleton's three posing calls, which the bone binding's tests record,
// and the matrix inverse.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82599AF0)  // Skeleton::BuildNodeMatrices
QEL_TEST_STAND_IN(82599C58)  // Skeleton::PoseBones
QEL_TEST_STAND_IN(825998A0)  // Skeleton::UpdateMatrices
QEL_TEST_STAND_IN(820A9988)  // Matrix::Inverse, whose input the look frame's tests read
