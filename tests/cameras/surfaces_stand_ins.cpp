// The surfaces' suite's own stand-ins (its block in CMakeLists.txt): the
// set-up's built callees, so that a test can watch each call on its way to
// the real function (surfaces_literals_test.cpp) while the rest of the suite meets the
// real functions alone.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8209F7A8)  // CameraPasses::RenderTarget (the draw step's override)
QEL_TEST_STAND_IN(8209FBF0)  // CameraPasses::MakeRenderTarget
QEL_TEST_STAND_IN(820A0C40)  // CameraPass::ReleaseSurfaces
