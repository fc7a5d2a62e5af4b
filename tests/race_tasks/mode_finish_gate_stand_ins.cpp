// The mode suite's stand-ins for the finish gate and its refusal mark, now
// translated, which the interrupt cases still fake (CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82211E90)
QEL_TEST_STAND_IN(82211CE0)
