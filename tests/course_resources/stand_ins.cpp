// The suite's stand-ins (support/stand_in.h), one list for every test file:
// a test records or fakes one of these with FakeCallees::BindBody, and every
// other test runs the function as built. Listed in CMakeLists.txt in the
// same order; an address appears once in the suite.
#include "support/stand_in.h"

// The heap's page calls and operator delete.
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
QEL_TEST_STAND_IN(825A9B58)
// The archive: a resource's size, its read, the cancel, the queue count.
QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(8209DB20)
QEL_TEST_STAND_IN(8209D7B0)
// The shared model: construction, destruction, build, the variant.
QEL_TEST_STAND_IN(820EF258)
QEL_TEST_STAND_IN(820EF310)
QEL_TEST_STAND_IN(820EF368)
QEL_TEST_STAND_IN(820EF568)
// The area's own steps, recorded where a test looks at one level's calls.
QEL_TEST_STAND_IN(820F0C90)
QEL_TEST_STAND_IN(820F0D30)
QEL_TEST_STAND_IN(820F0988)
QEL_TEST_STAND_IN(820F0BF0)
QEL_TEST_STAND_IN(820F0920)
QEL_TEST_STAND_IN(820F0DB8)
QEL_TEST_STAND_IN(820F0AD8)
QEL_TEST_STAND_IN(820F0B58)
QEL_TEST_STAND_IN(820F09E0)
QEL_TEST_STAND_IN(820F08D0)
