// Built callees of the vehicle functions that the tests replace with
// recording fakes: operator new and delete, the car data's constructor, the
// array destructor iterator, the matrix from rows and the rigid body's point
// velocity and setters.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(820AEF80)
QEL_TEST_STAND_IN(820900C0)
QEL_TEST_STAND_IN(820B68C0)
QEL_TEST_STAND_IN(820BFBB8)
QEL_TEST_STAND_IN(820B71E8)
QEL_TEST_STAND_IN(820B7238)
QEL_TEST_STAND_IN(820B6710)
QEL_TEST_STAND_IN(820B7500)
