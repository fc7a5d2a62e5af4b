// The suite's stand-ins (tests/race_overlays/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// Vehicle::WheelSlip, Model::HasPoint and Model::PointPosition, which the
// views hand on to.
QEL_TEST_STAND_IN(820C0180)
QEL_TEST_STAND_IN(820D9DB0)
QEL_TEST_STAND_IN(820DA988)
// Racers::IndexOf and Stages::HasRacer, the current stage's test's callees.
QEL_TEST_STAND_IN(820FF9F8)
QEL_TEST_STAND_IN(820FFCF8)
// The arc sine/cosine kernel AngleBetween calls.
QEL_TEST_STAND_IN(825A7FB0)
