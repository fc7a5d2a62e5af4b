// The built functions the race rules suite fakes: RaceProgress::Create and
// Reset (the registration's callees) and RaceRules::OnFadeOut (a handler of
// the table, faked where a case only asks which handler ran).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821698B0)
QEL_TEST_STAND_IN(821648E0)
QEL_TEST_STAND_IN(82162310)
