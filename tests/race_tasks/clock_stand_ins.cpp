// The clock suite's stand-ins (CMakeLists.txt): Vehicle::Get, which hands out
// the tests' vehicles by index, and RaceSetups::Lookup, which copies the
// tests' set-up entry; TrackRoute::PathDistance and Vehicle::GetSpeedKmh,
// which answer what a test chooses.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820C0468)
QEL_TEST_STAND_IN(820FFF50)
QEL_TEST_STAND_IN(820FA9D0)
QEL_TEST_STAND_IN(820C0128)
