// The suite's stand-ins (support/stand_in.h), one list for every test file:
// a test records or fakes one of these with FakeCallees::BindBody, and every
// other test runs the function as built. Listed in CMakeLists.txt in the
// same order; an address appears once in the suite.
#include "support/stand_in.h"

// The list node, the model part's construction, reset and names,
// EmptyDestructor and pool A's calls.
QEL_TEST_STAND_IN(82594050)
QEL_TEST_STAND_IN(825940B0)
QEL_TEST_STAND_IN(820D0270)
QEL_TEST_STAND_IN(820CEA08)
QEL_TEST_STAND_IN(820CE900)
QEL_TEST_STAND_IN(820CE8D8)
QEL_TEST_STAND_IN(82106540)
QEL_TEST_STAND_IN(820C42C8)
QEL_TEST_STAND_IN(820C4420)
QEL_TEST_STAND_IN(820C4338)
QEL_TEST_STAND_IN(820C4488)
// The record's own steps: the parameter defaults, the block's
// construction, the initialisers, the release and the destructor.
QEL_TEST_STAND_IN(820D3840)
QEL_TEST_STAND_IN(820E4FD8)
QEL_TEST_STAND_IN(820E39B0)
QEL_TEST_STAND_IN(820E3748)
QEL_TEST_STAND_IN(820E35D8)
QEL_TEST_STAND_IN(820E2FC8)
QEL_TEST_STAND_IN(820E3200)
QEL_TEST_STAND_IN(820E33F0)
QEL_TEST_STAND_IN(820E3440)
QEL_TEST_STAND_IN(820E34F8)
QEL_TEST_STAND_IN(820E3890)
QEL_TEST_STAND_IN(820E5178)
// What the draw step and the needle-set draw call: the course resources,
// the block's two draws, the needles and the digits.
QEL_TEST_STAND_IN(820F0E50)
QEL_TEST_STAND_IN(820E4078)
QEL_TEST_STAND_IN(820E5220)
QEL_TEST_STAND_IN(820E42E8)
QEL_TEST_STAND_IN(820E39F8)
// The shared model's entry value and draw.
QEL_TEST_STAND_IN(820EF568)
QEL_TEST_STAND_IN(820EFA78)
// The part binders, the mesh-entry setters, the needle-set draw and the
// seven dials, recorded by the binding's and the block draws' tests.
QEL_TEST_STAND_IN(820CEB30)
QEL_TEST_STAND_IN(820D02D0)
QEL_TEST_STAND_IN(820D17D8)
QEL_TEST_STAND_IN(820D1A68)
QEL_TEST_STAND_IN(820E51D0)
QEL_TEST_STAND_IN(820E45A8)
// The cockpit dials' curve calls (dials_test.cpp records them).
QEL_TEST_STAND_IN(820D3688)
QEL_TEST_STAND_IN(820D3740)

// ModelPart::Draw and ModelDraw::RecordNode, built with the model recording.
QEL_TEST_STAND_IN(820D06F0)
QEL_TEST_STAND_IN(820D04E8)
