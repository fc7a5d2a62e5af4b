// The suite's stand-ins (tests/model_recording/CMakeLists.txt lists the same
// addresses): the engine's part visibility, extras, plain and reduced
// recorders, and the scene's mesh recorder.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825951E0)
QEL_TEST_STAND_IN(82595490)
QEL_TEST_STAND_IN(825960D0)
QEL_TEST_STAND_IN(82596D48)
QEL_TEST_STAND_IN(820CECA0)
QEL_TEST_STAND_IN(82594AD8)
