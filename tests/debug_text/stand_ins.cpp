// RenderBuckets::Add, recorded by the tests (CMakeLists.txt lists it).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258EDC8)
