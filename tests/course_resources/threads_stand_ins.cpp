// The stand-ins of the threaded suite (support/stand_in.h), listed in
// CMakeLists.txt in the same order: the heap's page calls and the shared
// model. The archive runs as built.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
QEL_TEST_STAND_IN(820EF258)
QEL_TEST_STAND_IN(820EF310)
QEL_TEST_STAND_IN(820EF368)
QEL_TEST_STAND_IN(820EF568)
