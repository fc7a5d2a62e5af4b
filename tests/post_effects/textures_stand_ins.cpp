// The render-texture suite's stand-ins (tests/post_effects/CMakeLists.txt
// lists the same addresses for qel_render_textures_tests): the test world
// binds each to a recording fake, most of which hand on to the real function.
#include "support/stand_in.h"

// operator new, free, XPhysicalAlloc and XPhysicalFree.
QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(822964C8)
QEL_TEST_STAND_IN(822965C8)

// The texture header routine and the header-to-data link.
QEL_TEST_STAND_IN(8235A920)
QEL_TEST_STAND_IN(8235A9F8)

// The device lock, the unlock and a resource's release.
QEL_TEST_STAND_IN(8258D8C8)
QEL_TEST_STAND_IN(8258D908)
QEL_TEST_STAND_IN(822A67B0)
