// The built functions the suite's tests fake (listed in CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820AA2D0)  // Viewport::SetRoll
// PostEffects::Get, built by the scenery views.
QEL_TEST_STAND_IN(82133AE8)
