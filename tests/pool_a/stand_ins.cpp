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
// The body object's callees: the formatted print, the engine's packages,
// vectors, skeleton and list node, the painter, the second pair's update and
// pool A's hand-over of textures.
QEL_TEST_STAND_IN(825A93D0)
QEL_TEST_STAND_IN(82596F68)
QEL_TEST_STAND_IN(825970A8)
QEL_TEST_STAND_IN(82596E68)
QEL_TEST_STAND_IN(82597148)
QEL_TEST_STAND_IN(82594850)
QEL_TEST_STAND_IN(825943E0)
QEL_TEST_STAND_IN(82599758)
QEL_TEST_STAND_IN(825999C8)
QEL_TEST_STAND_IN(825997A0)
QEL_TEST_STAND_IN(82599A20)
QEL_TEST_STAND_IN(82599AF0)
QEL_TEST_STAND_IN(82599C58)
QEL_TEST_STAND_IN(825998A0)
QEL_TEST_STAND_IN(82599880)
QEL_TEST_STAND_IN(820EE638)
QEL_TEST_STAND_IN(820ED6D0)
QEL_TEST_STAND_IN(820C3F50)
QEL_TEST_STAND_IN(825940B0)
// The body requests, which the kind-0 set-up's tests fake.
QEL_TEST_STAND_IN(820D59D8)
QEL_TEST_STAND_IN(820D5AC0)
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
// Kinds 3 and 4 built: their constructors, kind 4's completion and kind 3's
// requests, which the set-up and claim tests fake.
QEL_TEST_STAND_IN(820D78B8)
QEL_TEST_STAND_IN(820D6A70)
QEL_TEST_STAND_IN(820D69B8)
QEL_TEST_STAND_IN(820D7730)
// The shared model's construction, destruction and variant setter, which the
// kind-3 tests with the course resources as built fake.
QEL_TEST_STAND_IN(820EF258)
QEL_TEST_STAND_IN(820EF310)
QEL_TEST_STAND_IN(820EF568)
// The car body's layers and object: the texture functions, the free, the
// body members' construction, reset and destruction; and the car body's own
// constructor and layer requests, which the set-ups' tests fake.
QEL_TEST_STAND_IN(820ED020)
QEL_TEST_STAND_IN(820ED090)
QEL_TEST_STAND_IN(820D3DE0)
QEL_TEST_STAND_IN(820D3E98)
QEL_TEST_STAND_IN(820D4750)
QEL_TEST_STAND_IN(820D5890)
QEL_TEST_STAND_IN(820D5B50)
// The kind-2 constructor (built), which the set-up and claim tests fake with
// the pool's effect only.
QEL_TEST_STAND_IN(820D63A0)
// Kind 5's constructor (built), which the claim and through-caller tests
// fake with the other kinds'.
QEL_TEST_STAND_IN(820D9570)
