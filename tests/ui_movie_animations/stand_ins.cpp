// The suite's stand-ins (tests/ui_movie_animations/CMakeLists.txt lists the
// same addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// UiMovie::ApplyAnimation, which the stops' and the playback steps' tests
// answer by its result rule.
QEL_TEST_STAND_IN(825A08E0)
