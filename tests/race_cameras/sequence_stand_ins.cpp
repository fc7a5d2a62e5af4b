// The functions the camera sequence's tests fake (CMakeLists.txt): the two
// overlay fades a fade event starts. Unbound, each runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8209D038)  // OverlayQuads::Set
QEL_TEST_STAND_IN(8209D0C8)  // OverlayQuads::SetToColor
