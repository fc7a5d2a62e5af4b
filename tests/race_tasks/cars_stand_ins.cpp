// The cars suite's stand-ins (CMakeLists.txt): the car's nine part
// addresses and the aero entry the configuration asks for.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820C9E00)
QEL_TEST_STAND_IN(820CBC90)
