// The race menus suite's stand-ins: Stages::Type answers the case's current
// stage type and Vehicle::Get the synthetic vehicles (menus_fixture.h).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820FFBE8)
QEL_TEST_STAND_IN(820C0468)
