// The suite's stand-ins (tests/smoke/CMakeLists.txt lists the same
// addresses): unbound, each runs the real function.
#include "support/stand_in.h"

// The title's free, which the deleting destructor's tests record.
QEL_TEST_STAND_IN(825A9B58)
// Model::HasPoint, Model::PointPosition and
// CarOverlays::IsBehindCamera, which the effect steps' fixture answers.
QEL_TEST_STAND_IN(820D9DB0)
QEL_TEST_STAND_IN(820DA988)
QEL_TEST_STAND_IN(82124630)
