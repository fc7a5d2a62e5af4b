// The functions the camera sequence's tests fake (CMakeLists.txt): the
// camera animations' Sample and Length, and the two overlay fades a fade
// event starts. Unbound, each runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82150960)  // CameraAnims::Sample
QEL_TEST_STAND_IN(82150A98)  // CameraAnims::Length

QEL_TEST_STAND_IN(8209D038)  // OverlayQuads::Set
QEL_TEST_STAND_IN(8209D0C8)  // OverlayQuads::SetToColor
