// The stand-ins of the device lock and of the texture creation, which the
// set-up's tests answer.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258D8C8)
QEL_TEST_STAND_IN(8258D908)
QEL_TEST_STAND_IN(822A5D08)
