// The suite's stand-ins (support/stand_in.h), one list for every test file:
// a test records or fakes one of these with FakeCallees::BindBody, and every
// other test runs the function as built. Listed in CMakeLists.txt in the
// same order; an address appears once in the suite.
#include "support/stand_in.h"

// The part binders and the two mesh-entry setters, EmptyDestructor and the
// list node's destructor.
QEL_TEST_STAND_IN(820CEB30)
QEL_TEST_STAND_IN(820D02D0)
QEL_TEST_STAND_IN(820D1A68)
QEL_TEST_STAND_IN(820D1B38)
QEL_TEST_STAND_IN(82106540)
QEL_TEST_STAND_IN(825940B0)
// The panel's bind, draw and pool-object draw.
QEL_TEST_STAND_IN(820E4140)
QEL_TEST_STAND_IN(820E53F0)
QEL_TEST_STAND_IN(820E4250)
// The set's own release handler (the destructor's first step).
QEL_TEST_STAND_IN(820DBF88)
// The list node's constructor (the record at the top of the window is
// linked into no list).
QEL_TEST_STAND_IN(82594050)

// ModelPart::Draw, built with the model recording.
QEL_TEST_STAND_IN(820D06F0)
// The pool-A kind-2 object's finishing step and paint iterator (built),
// which the update and the model draw call.
QEL_TEST_STAND_IN(820D6108)
QEL_TEST_STAND_IN(820D6328)
// SceneLights::ForObject (built with the course lights), which the update
// and draw's tests answer.
QEL_TEST_STAND_IN(820C9170)
