// The archive's size look-up and request, which the comparison runs answer
// with the at-once fake (CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)  // Archive::ResourceSize
QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById
