// The passes' suite's own stand-ins (its block in CMakeLists.txt): the
// library camera's constructor, the pass update, the surface set-up,
// operator delete and the viewport recorder the update calls (an override, which the destructor calls directly), so
// that a test can fake them while they are built and the rest of the suite
// meets the real functions.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82593908)  // Camera::Camera
QEL_TEST_STAND_IN(820A3978)  // CameraPass::Update (frame pacing's override)
QEL_TEST_STAND_IN(820A2F40)  // CameraPass::SetUpSurfaces
QEL_TEST_STAND_IN(825A70E8)  // operator delete
QEL_TEST_STAND_IN(820A0978)  // CameraPass::RecordViewport, which the real update calls
