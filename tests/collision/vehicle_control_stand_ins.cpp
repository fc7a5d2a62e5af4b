// The vehicle's controls and its body re-read, which the car input step and
// the body refresh call and the car input test replaces with recording fakes.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820B0098)
QEL_TEST_STAND_IN(820B00A8)
QEL_TEST_STAND_IN(820B00B8)
QEL_TEST_STAND_IN(820B03E0)
QEL_TEST_STAND_IN(820B0428)
QEL_TEST_STAND_IN(820B62E8)
