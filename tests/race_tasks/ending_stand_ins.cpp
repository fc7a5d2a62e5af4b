// The built functions the race end suite fakes: RaceProgress::Create and
// Reset, which the rules module's registration calls (the shared rules
// fixture binds them).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821698B0)
QEL_TEST_STAND_IN(821648E0)
