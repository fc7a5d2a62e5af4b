// The suite's stand-ins (CMakeLists.txt): the platform's allocation and
// release, and the wide print.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82295398)  // VirtualAlloc
QEL_TEST_STAND_IN(82295330)  // VirtualFree
QEL_TEST_STAND_IN(8210A490)  // swprintf
