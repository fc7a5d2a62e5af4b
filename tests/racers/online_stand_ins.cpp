// The online exchange suite's own stand-ins (the block at the end of
// CMakeLists.txt): the rigid body's position and orientation setters, the
// collision object's placement, the vehicle's sync from its body and the
// wheel refresh, which its tests record.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820B6710)
QEL_TEST_STAND_IN(820B71E8)
QEL_TEST_STAND_IN(820B7998)
QEL_TEST_STAND_IN(820B13C8)
QEL_TEST_STAND_IN(820B62E8)
