// The suite's stand-ins (listed in CMakeLists.txt in the same order): the
// dials scene's recording fake of ModelPart::Draw, now that it is built.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820D06F0)
