// The suite's stand-ins (CMakeLists.txt lists the same addresses): unbound,
// each runs the real function.
#include "support/stand_in.h"

// Vehicle::WheelSlip, Model::HasPoint and Model::PointPosition, and
// CarOverlays::IsBehindCamera, which the ParticlesC step asks.
QEL_TEST_STAND_IN(820C0180)
QEL_TEST_STAND_IN(820D9DB0)
QEL_TEST_STAND_IN(820DA988)
QEL_TEST_STAND_IN(82124630)
