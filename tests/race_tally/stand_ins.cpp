// The platform's allocation, which the tally's record takes directly; its
// cases answer it.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82295398)
