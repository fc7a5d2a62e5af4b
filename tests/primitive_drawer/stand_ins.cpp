// The translated device calls the drawer's tests watch.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(822A8958)
QEL_TEST_STAND_IN(822A8618)
QEL_TEST_STAND_IN(822A67B0)
