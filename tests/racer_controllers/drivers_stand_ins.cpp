// The stand-ins of the racer-group drivers' suite (CMakeLists.txt): the
// control primitives and the player update the drivers call.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8215F968)  // RacerControl::DriveByAi
QEL_TEST_STAND_IN(8215F7E8)  // RacerControl::DriveByAiWithPad
QEL_TEST_STAND_IN(821604C8)  // PlayerControl::Update
