// The suite's stand-ins (CMakeLists.txt lists the same addresses): unbound,
// each runs the real function.
#include "support/stand_in.h"

// The video output's device lock and unlock, which the deletion tests answer.
QEL_TEST_STAND_IN(8258D8C8)
QEL_TEST_STAND_IN(8258D908)
// (The body stand-ins of the title's free and of the glow's translated
// deleting destructor are made by qel_test_body_stand_ins.)
