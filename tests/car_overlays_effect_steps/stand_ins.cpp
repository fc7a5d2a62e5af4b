// The suite's stand-ins (CMakeLists.txt lists the same addresses): unbound,
// each runs the real function.
#include "support/stand_in.h"

// Vehicle::WheelSlip, Model::HasPoint and Model::PointPosition, and
// CarOverlays::IsBehindCamera, which the ParticlesC step asks.
QEL_TEST_STAND_IN(820C0180)
QEL_TEST_STAND_IN(820D9DB0)
QEL_TEST_STAND_IN(820DA988)
QEL_TEST_STAND_IN(82124630)

// Trail::AddPoint and Trail::SetLastPosition, which the tyre-mark step calls.
QEL_TEST_STAND_IN(82129598)
QEL_TEST_STAND_IN(821299D8)

// Smoke::Emit, SetVelocity, SetRegion and SetFrame, which the smoke step's
// tests record.
QEL_TEST_STAND_IN(8212A350)
QEL_TEST_STAND_IN(8212A840)
QEL_TEST_STAND_IN(8212A998)
QEL_TEST_STAND_IN(8212B1B0)

// The particle lists' emissions and positions, which the particle steps
// call.
QEL_TEST_STAND_IN(8212B4A8)
QEL_TEST_STAND_IN(8212BA70)
QEL_TEST_STAND_IN(8212C1C0)
QEL_TEST_STAND_IN(8212C6A8)
