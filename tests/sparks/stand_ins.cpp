// The suite's stand-ins (tests/sparks/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// SpriteList::Reset2000, which the draw calls on its frame's two lists; the
// draw's tests record its calls, whatever the sprites' switch.
QEL_TEST_STAND_IN(821298C0)
