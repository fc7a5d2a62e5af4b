// The suite's stand-ins (CMakeLists.txt lists the same addresses): the
// recording helpers (built), which the tests answer with marked slots, the
// main targets' recording and the shader tables.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82133340)
QEL_TEST_STAND_IN(82133608)
QEL_TEST_STAND_IN(82133790)
QEL_TEST_STAND_IN(82133D00)
QEL_TEST_STAND_IN(82133DD8)
QEL_TEST_STAND_IN(82133F58)
QEL_TEST_STAND_IN(8209B058)
QEL_TEST_STAND_IN(825896D8)
QEL_TEST_STAND_IN(82589700)
