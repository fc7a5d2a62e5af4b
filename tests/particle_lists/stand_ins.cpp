// The suite's stand-ins (tests/particle_lists/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// SpriteList::Reset2000, which the draws call on their frame's list; the
// draws' tests record its call, whatever the sprites' switch.
QEL_TEST_STAND_IN(821298C0)
