// The built functions the race end suite fakes: RaceProgress::Create and
// Reset, which the rules module's registration calls (the shared rules
// fixture binds them); RaceRules::NextStepMessage, faked for its poster's
// test; RaceData::StoreToSave, SaveData::ApplyRaceResult,
// RaceData::SetUpFromItem with the set-up type accessor it is given,
// RaceProgress::ResetPlayersAndPlace and the racers' placing for the start,
// whose calls the race end's tests record.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821698B0)
QEL_TEST_STAND_IN(821648E0)
QEL_TEST_STAND_IN(82164B50)
QEL_TEST_STAND_IN(82104F68)
QEL_TEST_STAND_IN(82115190)
QEL_TEST_STAND_IN(82112DB0)
QEL_TEST_STAND_IN(82163440)
QEL_TEST_STAND_IN(82171978)
QEL_TEST_STAND_IN(820FF958)
