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

// The panel's movie operations, now translated, still faked here.
QEL_TEST_STAND_IN(822128A8)
QEL_TEST_STAND_IN(82212AE8)
QEL_TEST_STAND_IN(82212C50)
QEL_TEST_STAND_IN(82212A48)
QEL_TEST_STAND_IN(82212B08)
QEL_TEST_STAND_IN(82212AF8)
QEL_TEST_STAND_IN(82212888)
QEL_TEST_STAND_IN(82212768)
QEL_TEST_STAND_IN(82211D00)
QEL_TEST_STAND_IN(822157A8)

// The panel's mode updates and recording notice, now translated, which the
// real-neighbour cases record beneath the real dispatch.
QEL_TEST_STAND_IN(822151F8)
QEL_TEST_STAND_IN(822150A8)
QEL_TEST_STAND_IN(822150F8)
QEL_TEST_STAND_IN(82212E60)
QEL_TEST_STAND_IN(8220BF00)  // MenuList::ButtonPressed, which the gauge tick's case answers
// The panel's message watch and the two-player readouts and movie update,
// now translated, still faked here.
QEL_TEST_STAND_IN(82214238)
QEL_TEST_STAND_IN(82216850)
QEL_TEST_STAND_IN(82215D58)
// The pause menu's settings store for the race, now translated, which the
// pause cases record.
QEL_TEST_STAND_IN(8220D890)
// The movie-5 pause menu's open, screen and per-tick update, now translated,
// still faked by the two-player pause cases.
QEL_TEST_STAND_IN(82211390)
QEL_TEST_STAND_IN(82211458)
QEL_TEST_STAND_IN(82211590)

// The pause menu's opening and screen dispatcher, now translated, still
// faked by the pause cases.
QEL_TEST_STAND_IN(8220FA88)  // PauseMenu::Open
QEL_TEST_STAND_IN(8220F638)  // PauseMenu::Choice
