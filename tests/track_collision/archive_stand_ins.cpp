// The archive's resource size and request: tests answer them with a course
// file's bytes; unbound, the real functions run.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)  // Archive::ResourceSize
QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById
