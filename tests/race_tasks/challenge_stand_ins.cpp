// The built functions the challenge suite fakes: RaceProgress::Create and
// Reset (the registration's callees), RaceRules::UpdateFreeRoam (the roam
// tick's race mode 2 branch), the empty routine (its other branch),
// TrackRoute::SliceTest (the roaming start's test) and RaceData::SetUpFromItem
// and SaveData::CountItemRun (an open challenge's set-up, a closed one's
// count).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821698B0)
QEL_TEST_STAND_IN(821648E0)
QEL_TEST_STAND_IN(82166658)
QEL_TEST_STAND_IN(82106540)
QEL_TEST_STAND_IN(820F8DE8)
QEL_TEST_STAND_IN(82112DB0)
QEL_TEST_STAND_IN(821116E0)
QEL_TEST_STAND_IN(821435C8)  // ProgressConditions::EvaluateItem
