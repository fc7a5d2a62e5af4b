// The car parts suite's stand-ins (support/stand_in.h): a test binds a body
// with FakeCallees::BindBody, and the function runs as built otherwise.
// Listed in CMakeLists.txt in the same order.
#include "support/stand_in.h"

// The car's named colour and its first scene vector.
QEL_TEST_STAND_IN(820DAA38)
QEL_TEST_STAND_IN(820DAAC8)
// The scene camera's three, the light basis, the render targets and the
// package entries.
QEL_TEST_STAND_IN(82597518)
QEL_TEST_STAND_IN(82597610)
QEL_TEST_STAND_IN(82598768)
QEL_TEST_STAND_IN(820C4EB8)
QEL_TEST_STAND_IN(8209F7A8)
QEL_TEST_STAND_IN(82597118)
