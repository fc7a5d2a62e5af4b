// The suite's stand-ins (support/stand_in.h), one list for every test file:
// a test records or fakes one of these with FakeCallees::BindBody, and every
// other test runs the function as built. Listed in CMakeLists.txt in the
// same order; an address appears once in the suite. The unbuilt callees
// (the game model, the load request) need none: a bound body answers them.
#include "support/stand_in.h"

// The engine skeleton: construction, destruction, the node data's load and
// the pose steps.
QEL_TEST_STAND_IN(8259A140)
QEL_TEST_STAND_IN(8259A9D0)
QEL_TEST_STAND_IN(8259A9E0)
QEL_TEST_STAND_IN(8259ACE0)
QEL_TEST_STAND_IN(8259AF20)
QEL_TEST_STAND_IN(8259C3A8)
QEL_TEST_STAND_IN(8259A400)
QEL_TEST_STAND_IN(8259B660)
// The engine model: its load, the draw recorders, the mesh lists and the
// skinning.
QEL_TEST_STAND_IN(82596920)
QEL_TEST_STAND_IN(825953D0)
QEL_TEST_STAND_IN(82595490)
QEL_TEST_STAND_IN(82594AD8)
QEL_TEST_STAND_IN(82594B20)
QEL_TEST_STAND_IN(82595550)
QEL_TEST_STAND_IN(825960D0)
QEL_TEST_STAND_IN(82594FD0)
QEL_TEST_STAND_IN(8258AB18)
// The command list's chunk and slots, the deferred call, and the free of
// the deleting destructors.
QEL_TEST_STAND_IN(8258C9D0)
QEL_TEST_STAND_IN(8258CAA0)
QEL_TEST_STAND_IN(82094B10)
QEL_TEST_STAND_IN(825A9B58)
// The area's own functions that its callers' tests fake.
QEL_TEST_STAND_IN(820EF310)
QEL_TEST_STAND_IN(820F03F0)
QEL_TEST_STAND_IN(820EFFD8)
QEL_TEST_STAND_IN(820F0070)
QEL_TEST_STAND_IN(820EFB30)
QEL_TEST_STAND_IN(820EFCF8)
QEL_TEST_STAND_IN(820F0718)
QEL_TEST_STAND_IN(820F0628)
QEL_TEST_STAND_IN(820F0120)
QEL_TEST_STAND_IN(820EFD70)
QEL_TEST_STAND_IN(820EF660)
QEL_TEST_STAND_IN(820EF468)
QEL_TEST_STAND_IN(820EF9B8)
QEL_TEST_STAND_IN(820EF790)
QEL_TEST_STAND_IN(820EF4E8)
QEL_TEST_STAND_IN(820EFB28)
// The game model's construction and destruction (built with the scene core).
QEL_TEST_STAND_IN(820CE928)
QEL_TEST_STAND_IN(820CE990)
