// The driving module suite's own stand-ins (the block at the end of
// CMakeLists.txt): the steps the tick calls (ActiveRacers::Update,
// Racers::UpdateVehicles, Racers::SyncVehicles, OnlineRacers::Exchange),
// which its tests record, operator delete, which RacerDriving::Abandon
// reaches, and MessageHandlers::Add, whose calls by Register a test records
// before it runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82174338)
QEL_TEST_STAND_IN(821714D8)
QEL_TEST_STAND_IN(82171560)
QEL_TEST_STAND_IN(821743A8)
QEL_TEST_STAND_IN(825A70E8)
QEL_TEST_STAND_IN(82106158)
