// The suite's stand-ins (support/stand_in.h), one list for every test file:
// a test fakes one of these with FakeCallees::BindBody, and every other test
// runs the function as built. Listed in CMakeLists.txt in the same order.
#include "support/stand_in.h"

// The archive: size, read, withdrawal and queue count.
QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(8209DB20)
QEL_TEST_STAND_IN(8209D7B0)
// The built pool-B constructors (kind 2's is not built: bound as its body).
QEL_TEST_STAND_IN(820DB770)
QEL_TEST_STAND_IN(820E2F18)
QEL_TEST_STAND_IN(820E5340)
QEL_TEST_STAND_IN(820DE030)
QEL_TEST_STAND_IN(820ECE40)
QEL_TEST_STAND_IN(820E6E70)
QEL_TEST_STAND_IN(820DB330)
// Pages, the title's operator delete and the engine model's construction
// and destruction.
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(825948C0)
QEL_TEST_STAND_IN(82594F58)
// The engine semaphores (the archive's lock).
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)
// Dynamic textures: the destruction of a pair pool A hands on.
QEL_TEST_STAND_IN(820ECFC8)
// The runtime's cos (the light block's cones).
QEL_TEST_STAND_IN(825A8978)
// The scene record's callees: the list lookup, the engine model's part
// recording and the resource blocks' two loads.
QEL_TEST_STAND_IN(82593FC0)
QEL_TEST_STAND_IN(82596B18)
QEL_TEST_STAND_IN(820D07C8)
QEL_TEST_STAND_IN(820D0860)
// The race frame's callees besides the scene: the camera passes' disable,
// enable, begins and ends, and the course scenery's release.
QEL_TEST_STAND_IN(820A0958)
QEL_TEST_STAND_IN(820AA1A8)
QEL_TEST_STAND_IN(8209F8A0)
QEL_TEST_STAND_IN(8209F900)
QEL_TEST_STAND_IN(8215AA88)
// The scene record's callees that other areas build: the light block, the
// colour table, pool A's set-up and release, and the course resources'
// creation, colour and destruction.
QEL_TEST_STAND_IN(820C8528)
QEL_TEST_STAND_IN(820D2330)
QEL_TEST_STAND_IN(820C3FD8)
QEL_TEST_STAND_IN(820C3DA0)
QEL_TEST_STAND_IN(820F1038)
QEL_TEST_STAND_IN(820F0F00)
QEL_TEST_STAND_IN(820F1078)
QEL_TEST_STAND_IN(820F0E50)
// Pool B's kind-2 constructor.
QEL_TEST_STAND_IN(820DC3E8)
// The record's destructor, watched as the last release reaches it.
QEL_TEST_STAND_IN(820C9110)
// The course resources' release, which the scene's reset calls.
QEL_TEST_STAND_IN(820F0AD8)
// The car model's step, which each release pass calls for a claimed car.
QEL_TEST_STAND_IN(820DA180)
// The pool-A kind-3, kind-4 and kind-6 constructors (built), which pool A's
// The pool-A kind-3, kind-4 and kind-5 constructors (built), which pool A's
// set-up tests fake with the pool's effect only.
QEL_TEST_STAND_IN(820D78B8)
QEL_TEST_STAND_IN(820D6A70)
QEL_TEST_STAND_IN(820D9570)
// The pool-A kind-0 constructor (built), which pool A's set-up tests fake
// with the pool's effect only.
QEL_TEST_STAND_IN(820D5890)
// The pool-A kind-2 constructor (built), faked the same way.
QEL_TEST_STAND_IN(820D63A0)
// Kind 1's constructor (built), which pool A's set-up calls.
QEL_TEST_STAND_IN(820D7428)
QEL_TEST_STAND_IN(820D8908)
// The scene's draw step (built), which the race frame's test records.
QEL_TEST_STAND_IN(820C5DE8)
// The scenery's draw step (built), which the race frame's test records.
QEL_TEST_STAND_IN(820F6068)
// The post effects' race teardown (built), which the race frame's test records.
QEL_TEST_STAND_IN(82133A70)
