// The walk tests' stand-ins (tests/ui_movie_natives/CMakeLists.txt lists the
// same addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// UiMovie::DrawPicture and UiMovie::DrawPrimitive, recorded as the walks
// hand them over.
QEL_TEST_STAND_IN(8259ED40)
QEL_TEST_STAND_IN(8259F348)
// Array new and delete, answered by a bump allocator where a full text list
// grows.
QEL_TEST_STAND_IN(825A6940)
QEL_TEST_STAND_IN(825A71C0)
