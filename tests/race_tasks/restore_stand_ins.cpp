// The built functions the restore suite fakes: the rules fixture's
// RaceProgress::Create and Reset and RaceRules::OnFadeOut, the snapshot
// restores (RestoreAll and the one onto the route), the playback reset, and the
// placing for the start.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821698B0)
QEL_TEST_STAND_IN(821648E0)
QEL_TEST_STAND_IN(82162310)
QEL_TEST_STAND_IN(821046F8)
QEL_TEST_STAND_IN(82104E68)
QEL_TEST_STAND_IN(82104898)
QEL_TEST_STAND_IN(82171978)
