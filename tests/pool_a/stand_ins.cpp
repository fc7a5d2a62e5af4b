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
// Kinds 3 and 4: the engine model's load and unload, the staging-buffer
// load, the course resources' release, the colour-table and paint
// operations, the game model's destructor, the title's operator delete and
// the engine model's constructor and destructor.
QEL_TEST_STAND_IN(82596920)
QEL_TEST_STAND_IN(82594970)
QEL_TEST_STAND_IN(820D0860)
QEL_TEST_STAND_IN(820F0A90)
QEL_TEST_STAND_IN(820D2EA8)
QEL_TEST_STAND_IN(820D0EA8)
QEL_TEST_STAND_IN(820CE990)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(825948C0)
QEL_TEST_STAND_IN(82594F58)
