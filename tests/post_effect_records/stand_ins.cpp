// The suite's stand-ins (CMakeLists.txt lists the same addresses).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8209F7A8)
QEL_TEST_STAND_IN(825896D8)
QEL_TEST_STAND_IN(82589700)
// The recording helpers (built), which the tests answer with marked slots.
QEL_TEST_STAND_IN(82133340)
QEL_TEST_STAND_IN(82133608)
QEL_TEST_STAND_IN(82133790)
QEL_TEST_STAND_IN(82133DD8)
QEL_TEST_STAND_IN(82133F58)
QEL_TEST_STAND_IN(82133E30)
// RenderTargets::RecordSetMain (built), answered with marked slots by the
// depth blur's test.
QEL_TEST_STAND_IN(8209B058)
