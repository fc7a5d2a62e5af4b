// The suite's stand-ins (support/stand_in.h), one list for every test file:
// a test records or fakes one of these with FakeCallees::BindBody, and every
// other test runs the function as built. Listed in CMakeLists.txt in the
// same order; an address appears once in the suite.
#include "support/stand_in.h"

// The list node, the parameter floats, the model part's operations, the
// binders' entry value, EmptyDestructor and pool A's calls.
QEL_TEST_STAND_IN(82594050)
QEL_TEST_STAND_IN(825940B0)
QEL_TEST_STAND_IN(820D45B0)
QEL_TEST_STAND_IN(820D0A98)
QEL_TEST_STAND_IN(820D0270)
QEL_TEST_STAND_IN(820CEA08)
QEL_TEST_STAND_IN(820CE900)
QEL_TEST_STAND_IN(820CE8D8)
QEL_TEST_STAND_IN(820CEB30)
QEL_TEST_STAND_IN(820D02D0)
QEL_TEST_STAND_IN(820D1A68)
QEL_TEST_STAND_IN(82106540)
QEL_TEST_STAND_IN(820C42C8)
QEL_TEST_STAND_IN(820C4420)
QEL_TEST_STAND_IN(820C4338)
QEL_TEST_STAND_IN(820C4488)
// The record's own steps: construction, resets, destruction and binding.
QEL_TEST_STAND_IN(820E68E8)
QEL_TEST_STAND_IN(820E54E8)
QEL_TEST_STAND_IN(820E56D0)
QEL_TEST_STAND_IN(820E57A0)
QEL_TEST_STAND_IN(820E5880)
QEL_TEST_STAND_IN(820E5930)
QEL_TEST_STAND_IN(820E6980)
QEL_TEST_STAND_IN(820E69F0)
QEL_TEST_STAND_IN(820E58C8)
QEL_TEST_STAND_IN(820E5538)
QEL_TEST_STAND_IN(820E5738)
QEL_TEST_STAND_IN(820E5808)
// The draws' helpers: the entry values, the rotation block, the node block,
// the part matrices and the engine's simple record.
QEL_TEST_STAND_IN(820D1B38)
QEL_TEST_STAND_IN(820D1CB0)
QEL_TEST_STAND_IN(820D3318)
QEL_TEST_STAND_IN(820D1EB8)
QEL_TEST_STAND_IN(820D1C00)
QEL_TEST_STAND_IN(82596D48)
// The record's draws, faked by the tests of their callers.
QEL_TEST_STAND_IN(820E6820)
QEL_TEST_STAND_IN(820E55A0)
QEL_TEST_STAND_IN(820E5668)
QEL_TEST_STAND_IN(820E61D8)
QEL_TEST_STAND_IN(820E5B08)
// The skeleton's posing calls, faked by the binding tests on stand-in
// engine models.
QEL_TEST_STAND_IN(82599AF0)
QEL_TEST_STAND_IN(82599C58)
QEL_TEST_STAND_IN(825998A0)

// ModelPart::Draw and ModelDraw::RecordNode, built with the model recording.
QEL_TEST_STAND_IN(820D06F0)
QEL_TEST_STAND_IN(820D04E8)
// The kind-6 object's finishing step and paint iterator (built), which the
// record's tests answer.
QEL_TEST_STAND_IN(820D7D38)
QEL_TEST_STAND_IN(820D7E18)
// SceneLights::ForObject (built with the course lights), which the lit
// passes' tests answer.
QEL_TEST_STAND_IN(820C9170)
