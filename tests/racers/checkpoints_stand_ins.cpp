// The checkpoints suite's own stand-ins (the block at the end of
// CMakeLists.txt): the wheel binding and the collision placement, which its
// fixture fakes, and the race reset, the rebuild, the reorder and the
// snapshot block's save, restore and copy, which its fixture records before
// it runs the real functions.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820C1D08)
QEL_TEST_STAND_IN(820B7998)
QEL_TEST_STAND_IN(82170668)
QEL_TEST_STAND_IN(82171718)
QEL_TEST_STAND_IN(82171E50)
QEL_TEST_STAND_IN(82104538)
QEL_TEST_STAND_IN(821044D8)
QEL_TEST_STAND_IN(82104BC0)
