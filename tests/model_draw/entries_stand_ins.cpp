// The mesh-entry tests' stand-ins (CMakeLists.txt lists the same addresses):
// the engine's two mesh accessors, recorded by the setters' walk test and
// run for real.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82594AD8)
QEL_TEST_STAND_IN(82594B20)
