// The route suite's own stand-ins (CMakeLists.txt): AiPath::BranchMasksFor,
// so that a test can read the racer word the position routines hand it, and
// TrackRoute::ToMainRoad, which the scripted route does not answer.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8213D378)
QEL_TEST_STAND_IN(820FA728)
