// Stand-ins for the built functions the lights suite fakes.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A8978)  // cos
QEL_TEST_STAND_IN(8215C698)  // RaceLights::PublishDirectional
