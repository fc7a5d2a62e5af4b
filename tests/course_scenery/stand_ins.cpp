// The suite's stand-ins (support/stand_in.h), one list for every test file:
// a test fakes one of these with FakeCallees::BindBody, and every other test
// runs the function as built. Listed in CMakeLists.txt in the same order.
#include "support/stand_in.h"

// The archive: size, read, withdrawal and queue count.
QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(8209DB20)
QEL_TEST_STAND_IN(8209D7B0)
// Physical memory, XMemSet and memcpy.
QEL_TEST_STAND_IN(822964C8)
QEL_TEST_STAND_IN(822965C8)
QEL_TEST_STAND_IN(822962B0)
QEL_TEST_STAND_IN(825A7410)
// The pointer vector's and the resource package's constructors.
QEL_TEST_STAND_IN(82594850)
QEL_TEST_STAND_IN(82596E68)
// The engine semaphores the archive's lock takes.
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)
// The title's allocation-size query (an override only: tests that fake
// physical memory answer it from their own blocks).
QEL_TEST_STAND_IN(822965C0)
// The engine model's and resource package's loads and releases the pool
// object classes build with.
QEL_TEST_STAND_IN(825948C0)
QEL_TEST_STAND_IN(82596920)
QEL_TEST_STAND_IN(82594970)
QEL_TEST_STAND_IN(82596F68)
QEL_TEST_STAND_IN(825970A8)
QEL_TEST_STAND_IN(82594F58)
