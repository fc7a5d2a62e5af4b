// The passes-from-viewports suite's own stand-in (its block in
// CMakeLists.txt): the pass update FromViewport calls last, so that a test
// can record the call while the rest of the suite meets the real update.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A3978)  // CameraPass::Update (frame pacing's override)
