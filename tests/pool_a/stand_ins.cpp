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
// The composed texture's creation.
QEL_TEST_STAND_IN(820ECF08)
// The built pool-B constructors (kind 2's is not built: bound as its body)
// and the scene's colour table, which the scene's set-up calls.
QEL_TEST_STAND_IN(820DB770)
QEL_TEST_STAND_IN(820E2F18)
QEL_TEST_STAND_IN(820E5340)
QEL_TEST_STAND_IN(820DE030)
QEL_TEST_STAND_IN(820ECE40)
QEL_TEST_STAND_IN(820E6E70)
QEL_TEST_STAND_IN(820DB330)
QEL_TEST_STAND_IN(820D2330)
// The car body's layers and object: the texture functions, the free, the
// body members' construction, reset and destruction; and the car body's own
// constructor and layer requests, which the set-ups' tests fake.
QEL_TEST_STAND_IN(820ED020)
QEL_TEST_STAND_IN(820EE638)
QEL_TEST_STAND_IN(820ED090)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(820D3DE0)
QEL_TEST_STAND_IN(820D3E98)
QEL_TEST_STAND_IN(820D4750)
QEL_TEST_STAND_IN(820D5890)
QEL_TEST_STAND_IN(820D5B50)
