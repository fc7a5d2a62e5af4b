// GameModes::NotifyPlatform (translated), which the update's tests record at
// the edge of the game systems (see CMakeLists.txt); unbound it runs as built.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(822934B8)  // GameModes::NotifyPlatform
