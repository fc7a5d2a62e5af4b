// The set-up suite's own stand-ins (the block at the end of CMakeLists.txt):
// Race::Create, Racers::SetUpForStart, AiDriver::DriveCar, Vehicle::Update,
// ActiveRacers::Reorder, TrackRoute::ClampPosition, AiDriver::Setup,
// ExtraRacers::PickCarCode and the two route position steps, which its
// tests fake.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821715B8)
QEL_TEST_STAND_IN(82173050)
QEL_TEST_STAND_IN(8215F678)
QEL_TEST_STAND_IN(820C3020)
QEL_TEST_STAND_IN(82171E50)
QEL_TEST_STAND_IN(820F8420)
QEL_TEST_STAND_IN(82170FF8)
QEL_TEST_STAND_IN(82171070)
QEL_TEST_STAND_IN(82170F18)
QEL_TEST_STAND_IN(82170F90)
QEL_TEST_STAND_IN(82144A38)  // ProgressConditions::PlaceRecordsForModeOnInstance
