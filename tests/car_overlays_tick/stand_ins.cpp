// The suite's stand-ins (tests/car_overlays_tick/CMakeLists.txt lists the
// same addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// ScenePools::FindModel, which the model binding asks for the scene's models.
QEL_TEST_STAND_IN(820C5D70)
// The tyre-mark, smoke and particle steps, which the tick's tests log in
// their order.
QEL_TEST_STAND_IN(82124EE0)
QEL_TEST_STAND_IN(82125B60)
QEL_TEST_STAND_IN(821252D0)
QEL_TEST_STAND_IN(82125798)
