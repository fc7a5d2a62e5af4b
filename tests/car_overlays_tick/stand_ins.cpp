// The suite's stand-ins (tests/car_overlays_tick/CMakeLists.txt lists the
// same addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// ScenePools::FindModel, which the model binding asks for the scene's models.
QEL_TEST_STAND_IN(820C5D70)
// The marker, model-sprite, spark and light-sprite steps, which the tick's
// tests record when bound, whatever the switch.
QEL_TEST_STAND_IN(82123A80)
QEL_TEST_STAND_IN(82123E48)
QEL_TEST_STAND_IN(82124728)
QEL_TEST_STAND_IN(821251C0)
