// The online layer's start-up and shutdown and the online core's creation
// (translated), which this suite's tests record at the edge of the game
// systems (see CMakeLists.txt); the online layer's own suite runs them.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8214E190)  // Online::Init
QEL_TEST_STAND_IN(8214E240)  // Online::Shutdown
QEL_TEST_STAND_IN(8225FB70)  // OnlineCore::Create
