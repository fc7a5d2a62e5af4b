// The suite's stand-ins (tests/car_overlays_tick/CMakeLists.txt lists the
// same addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// ScenePools::FindModel, which the model binding asks for the scene's models.
QEL_TEST_STAND_IN(820C5D70)
// The eight update steps, which the tick's tests record in their order when
// bound, whatever the switch.
QEL_TEST_STAND_IN(82123A80)
QEL_TEST_STAND_IN(82123E48)
QEL_TEST_STAND_IN(82124728)
QEL_TEST_STAND_IN(82124EE0)
QEL_TEST_STAND_IN(821251C0)
QEL_TEST_STAND_IN(821252D0)
QEL_TEST_STAND_IN(82125798)
QEL_TEST_STAND_IN(82125B60)
