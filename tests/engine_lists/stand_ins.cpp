// The engine's diagnostic print, faked by the tests of Set's range report.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A1318)
