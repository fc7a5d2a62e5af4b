// The suite's stand-ins (tests/ui_movie_walk/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// UiMovie::DrawPicture and UiMovie::DrawPrimitive, recorded with the
// context they are handed.
QEL_TEST_STAND_IN(8259ED40)
QEL_TEST_STAND_IN(8259F348)
// Array new and delete, answered by a bump allocator where the list grows.
QEL_TEST_STAND_IN(825A6940)
QEL_TEST_STAND_IN(825A71C0)
