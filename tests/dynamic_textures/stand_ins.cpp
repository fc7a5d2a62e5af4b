// The suite's stand-ins (support/stand_in.h), one list for every test file:
// a test records or fakes one of these with FakeCallees::BindBody, and every
// other test runs the function as built. Listed in CMakeLists.txt in the
// same order; an address appears once in the suite.
#include "support/stand_in.h"

// The pair's creation, the header clear and the scene's image fetch.
QEL_TEST_STAND_IN(820ECF08)
QEL_TEST_STAND_IN(820EEBC0)
QEL_TEST_STAND_IN(820C4DD8)

// The page and physical allocations, refused in the creation's tests and
// recorded, failed or placed by the TGA tests, and the page release.
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(822964C8)
QEL_TEST_STAND_IN(82295330)
// ModelDraw::ReleaseBlock, which the scene's completion calls directly.
QEL_TEST_STAND_IN(820D0758)
