// The built functions the race mode's tests fake: the race flow's, the
// racers' driving, the race start's and the race rules' registrations (kept
// quiet), overlay slot 0's fades, the save data steps of the next-mode
// choice and the stage copy, and the race overlays' slot creation and
// set-up.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82160AE0)
QEL_TEST_STAND_IN(82174D28)
QEL_TEST_STAND_IN(821517D8)
QEL_TEST_STAND_IN(82169920)
QEL_TEST_STAND_IN(8209D038)
QEL_TEST_STAND_IN(8209D0C8)
QEL_TEST_STAND_IN(82116588)
QEL_TEST_STAND_IN(821162B0)
QEL_TEST_STAND_IN(82111650)
QEL_TEST_STAND_IN(820FFD88)
// The scripted race's route distance, set-up entry and AI clear.
QEL_TEST_STAND_IN(820FA9D0)
QEL_TEST_STAND_IN(820FFF50)
QEL_TEST_STAND_IN(8213A140)
// The race overlays' slot creation and set-up, which the overlays' rows
// reach once the built registration has run.
QEL_TEST_STAND_IN(8215E208)
QEL_TEST_STAND_IN(8215E2E0)
