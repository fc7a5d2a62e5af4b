// The stand-ins of the car model's draw tests: the parts' routines built in
// other areas (the lit model, the part groups, the model parts, the cockpit
// panel, the blink lights, the kind-2 set's update and draw), the car
// model's one-time preparation and Racers::Vehicle. The release's translated
// body is a body stand-in (CMakeLists.txt), so that its override's draw
// step still wraps the fake.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820E5A68)
QEL_TEST_STAND_IN(820E6A40)
QEL_TEST_STAND_IN(820E7328)
QEL_TEST_STAND_IN(820E8908)
QEL_TEST_STAND_IN(820ECE28)
QEL_TEST_STAND_IN(820E2E68)
QEL_TEST_STAND_IN(820E2EE8)
QEL_TEST_STAND_IN(820E4140)
QEL_TEST_STAND_IN(820E53F0)
QEL_TEST_STAND_IN(820DDA60)
QEL_TEST_STAND_IN(820DCBC0)
QEL_TEST_STAND_IN(820DDE58)
QEL_TEST_STAND_IN(820C9718)
QEL_TEST_STAND_IN(820DBFF8)
QEL_TEST_STAND_IN(820DC498)
QEL_TEST_STAND_IN(820D9EA0)
