// The race frame's suite (scene_frame_test.cpp): the frame's callees beside
// the scene draw, the car model's draw and the callees the car parts' world
// answers with patterns (car_parts_world.h) are the bodies its tests bind.
#include "support/stand_in.h"

// The camera passes' disable, enable and recording, the scene's release
// pass, the scenery's draw, the post effects' recording and the car model's
// draw.
QEL_TEST_STAND_IN(820A0958)
QEL_TEST_STAND_IN(820AA1A8)
QEL_TEST_STAND_IN(8209F8A0)
QEL_TEST_STAND_IN(8209F900)
QEL_TEST_STAND_IN(820C9608)
QEL_TEST_STAND_IN(820F6068)
QEL_TEST_STAND_IN(82133960)
QEL_TEST_STAND_IN(820DAC68)
// The car's named colour, the scene camera's three, the render targets and
// the package entries.
QEL_TEST_STAND_IN(820DAA38)
QEL_TEST_STAND_IN(82597518)
QEL_TEST_STAND_IN(82597610)
QEL_TEST_STAND_IN(82598768)
QEL_TEST_STAND_IN(8209F7A8)
QEL_TEST_STAND_IN(82597118)
