// The suite's stand-ins (tests/car_overlays_tick/CMakeLists.txt lists the
// same addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// ScenePools::FindModel, which the model binding asks for the scene's models.
QEL_TEST_STAND_IN(820C5D70)
// CarOverlays::UpdateLightSprites, an update step with an override: the
// tests' recording step when bound, whatever the switch.
QEL_TEST_STAND_IN(821251C0)
