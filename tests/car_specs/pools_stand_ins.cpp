// The pools suite's stand-ins (support/stand_in.h): the built readiness
// checks of pool-B kinds 1 to 6, which the scene's readiness test calls
// directly; a test fakes them with FakeCallees::BindBody. Listed in
// CMakeLists.txt in the same order.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820E2E68)
QEL_TEST_STAND_IN(820DBFF8)
QEL_TEST_STAND_IN(820E4140)
QEL_TEST_STAND_IN(820DDA60)
QEL_TEST_STAND_IN(820E7328)
QEL_TEST_STAND_IN(820E5A68)
