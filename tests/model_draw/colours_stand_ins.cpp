// The functions the colour tests fake (listed in CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820D0D60)  // ModelDraw::UnpackBytes
