// The suite's stand-ins (support/stand_in.h), one list for every test file:
// a test fakes one of these with FakeCallees::BindBody, and every other test
// runs the function as built. Listed in CMakeLists.txt in the same order.
#include "support/stand_in.h"

// The archive: size, read, withdrawal and queue count.
QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(8209DB20)
QEL_TEST_STAND_IN(8209D7B0)
// Pages.
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
// The car body's layers and object: the texture functions, the free, and
// the body members' construction, reset and destruction.
QEL_TEST_STAND_IN(820ED020)
QEL_TEST_STAND_IN(820EE638)
QEL_TEST_STAND_IN(820ED090)
QEL_TEST_STAND_IN(820ECF08)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(820D3DE0)
QEL_TEST_STAND_IN(820D3E98)
QEL_TEST_STAND_IN(820D4750)
