// The curve pair's upper limit and evaluation, which the vehicle's response
// record builds in its frame and the car input test replaces with recording
// fakes.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820CE7D8)
QEL_TEST_STAND_IN(820CE1D8)
