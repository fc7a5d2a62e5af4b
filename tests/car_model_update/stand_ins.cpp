// The suite's stand-ins (support/stand_in.h), one list for every test file:
// a test records or fakes one of these with FakeCallees::BindBody, and
// every other test runs the function as built. Listed in CMakeLists.txt in
// the same order; an address appears once in the suite.
#include "support/stand_in.h"

// The parts' readiness and preparation steps and the blink modes.
QEL_TEST_STAND_IN(820E5A68)
QEL_TEST_STAND_IN(820E2E68)
QEL_TEST_STAND_IN(820E4140)
QEL_TEST_STAND_IN(820DDA60)
QEL_TEST_STAND_IN(820E7328)
QEL_TEST_STAND_IN(820E8908)
QEL_TEST_STAND_IN(820DCBC0)
QEL_TEST_STAND_IN(820DBFF8)
// The scene pools' claim, look-up and set-up (the release is a body
// stand-in, CMakeLists.txt, so that its override's draw step wraps the fake).
QEL_TEST_STAND_IN(820C5AB0)
QEL_TEST_STAND_IN(820C5C20)
QEL_TEST_STAND_IN(820C5B28)
// The links, owners and parameter setters of the parts.
QEL_TEST_STAND_IN(820DF1A8)
QEL_TEST_STAND_IN(820E37D0)
QEL_TEST_STAND_IN(820E70B8)
QEL_TEST_STAND_IN(820DF1C0)
QEL_TEST_STAND_IN(820E08B0)
QEL_TEST_STAND_IN(820E4258)
QEL_TEST_STAND_IN(820E38E0)
QEL_TEST_STAND_IN(820D3C70)
// The shared model's placement and pose.
QEL_TEST_STAND_IN(820EF418)
QEL_TEST_STAND_IN(820EF250)
// The pool-A kind-3 object's colour table and course model (built).
QEL_TEST_STAND_IN(820D7690)
QEL_TEST_STAND_IN(820D97B8)
// The car body object's rebuild (built), which the parameter push's tests
// fake.
QEL_TEST_STAND_IN(820D5D20)
// The pool-A kind-2 object's colour table and readiness (built), which the
// preparation and the update call.
QEL_TEST_STAND_IN(820D5FC8)
QEL_TEST_STAND_IN(820D6108)
// The kind-1 pool-A object's texture binding (its draw-step override) and
// colour table, built.
QEL_TEST_STAND_IN(820D72D8)
QEL_TEST_STAND_IN(820D6F20)
// The pool-A kind-6 object's colour table (built).
QEL_TEST_STAND_IN(820D7BF8)
// The kind-5 object's per-frame colour step (built, behind its draw-step
// override), which the update's tests record.
QEL_TEST_STAND_IN(820D92A0)
// The car model's part claims and its draw steps (built), which the
// update's and the step's tests fake.
QEL_TEST_STAND_IN(820D9870)
QEL_TEST_STAND_IN(820D9B68)
QEL_TEST_STAND_IN(820D9C50)
// The kind-5 link and the component records' steps that the part claims and
// the draw steps call.
QEL_TEST_STAND_IN(820E7378)
QEL_TEST_STAND_IN(820E61D0)
QEL_TEST_STAND_IN(820E0908)
QEL_TEST_STAND_IN(820E4250)
QEL_TEST_STAND_IN(820DC138)
QEL_TEST_STAND_IN(820E8A00)
// The kind-2 object's texture binding, which the model step calls.
QEL_TEST_STAND_IN(820D5F88)
