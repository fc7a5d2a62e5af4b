// The suite's stand-ins (CMakeLists.txt lists the same addresses): unbound,
// each runs the real function.
#include "support/stand_in.h"

// Vehicle::WheelSlip, Model::HasPoint and Model::PointPosition, and
// CarOverlays::IsBehindCamera, which the ParticlesC step asks.
QEL_TEST_STAND_IN(820C0180)
QEL_TEST_STAND_IN(820D9DB0)
QEL_TEST_STAND_IN(820DA988)
QEL_TEST_STAND_IN(82124630)
// Smoke::Emit, SetVelocity, SetRegion and SetFrame, which the smoke step's
// tests record.
QEL_TEST_STAND_IN(8212A350)
QEL_TEST_STAND_IN(8212A840)
QEL_TEST_STAND_IN(8212A998)
QEL_TEST_STAND_IN(8212B1B0)
