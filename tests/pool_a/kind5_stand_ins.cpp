// The kind-5 suite's stand-ins (support/stand_in.h): a test fakes one of
// these with FakeCallees::BindBody, and every other test runs the function
// as built. Listed in CMakeLists.txt in the same order.
#include "support/stand_in.h"

// The archive: size, read, withdrawal and queue count; pages.
QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(8209DB20)
QEL_TEST_STAND_IN(8209D7B0)
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
// The engine's models, packages and vectors, the game model's destructor
// and the title's operator delete.
QEL_TEST_STAND_IN(82596920)
QEL_TEST_STAND_IN(82594970)
QEL_TEST_STAND_IN(825948C0)
QEL_TEST_STAND_IN(82594F58)
QEL_TEST_STAND_IN(82596E68)
QEL_TEST_STAND_IN(82596F68)
QEL_TEST_STAND_IN(825970A8)
QEL_TEST_STAND_IN(82597148)
QEL_TEST_STAND_IN(82594850)
QEL_TEST_STAND_IN(825943E0)
QEL_TEST_STAND_IN(820CE990)
QEL_TEST_STAND_IN(825A9B58)
// The recolouring and texture-number walks, and the staging-buffer request.
QEL_TEST_STAND_IN(820D2EA8)
QEL_TEST_STAND_IN(820D3318)
QEL_TEST_STAND_IN(820D1378)
QEL_TEST_STAND_IN(820D17D8)
QEL_TEST_STAND_IN(820D0860)
