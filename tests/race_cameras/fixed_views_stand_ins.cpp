// The functions the fixed and car-sized views' tests fake (CMakeLists.txt):
// the camera target's refresh, the lens function and the model lookup
// (Viewport::SetRoll's stand-in is stand_ins.cpp's). Unbound, each runs the
// real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82153290)  // CameraTarget::Update
QEL_TEST_STAND_IN(82152548)  // RaceCameras::ZoomFromAngle
QEL_TEST_STAND_IN(820C5D70)  // ScenePools::FindModel
