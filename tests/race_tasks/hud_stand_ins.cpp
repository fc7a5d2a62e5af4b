// The HUD suite's stand-ins (CMakeLists.txt): the current stage's type,
// answered by each case, and the panel's looping animation starts and stops,
// which the handlers' tests record.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820FFBE8)
QEL_TEST_STAND_IN(822126C8)
QEL_TEST_STAND_IN(82212718)
QEL_TEST_STAND_IN(82212868)
QEL_TEST_STAND_IN(82212878)

// The HUD's countdown and drawing steps, now translated, still faked here.
QEL_TEST_STAND_IN(82212270)
QEL_TEST_STAND_IN(822129A8)
QEL_TEST_STAND_IN(82212A38)
QEL_TEST_STAND_IN(82212AC8)
QEL_TEST_STAND_IN(822141E8)
QEL_TEST_STAND_IN(822159F0)
QEL_TEST_STAND_IN(82215DA8)
QEL_TEST_STAND_IN(82215D08)
QEL_TEST_STAND_IN(82212B68)
QEL_TEST_STAND_IN(822153A0)

// The panel's mode dispatch, now translated, still faked here.
QEL_TEST_STAND_IN(82215488)
QEL_TEST_STAND_IN(82216810)  // RaceHud::SetMode
QEL_TEST_STAND_IN(82216A40)  // RaceHud::UpdateTimers
QEL_TEST_STAND_IN(82211D08)  // PauseMenu::Tick
QEL_TEST_STAND_IN(82217AC8)  // RaceHud::UpdateMovie22Gauges
QEL_TEST_STAND_IN(82102968)  // InputRecording::HasRoom
