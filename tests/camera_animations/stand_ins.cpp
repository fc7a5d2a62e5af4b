// The built functions the suite's tests fake (listed in CMakeLists.txt): the
// archive's ResourceSize and ResourceById.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)  // Archive::ResourceSize
QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById
