// The stand-ins of the device lock, the texture creation and the resource
// release, which the set-up's and the release's tests answer, and of the
// device's inline vertex area, which the replay of the draw's items asks for.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258D8C8)
QEL_TEST_STAND_IN(8258D908)
QEL_TEST_STAND_IN(822A5D08)
QEL_TEST_STAND_IN(822A67B0)
QEL_TEST_STAND_IN(825BD8F0)
QEL_TEST_STAND_IN(825BDDA0)
