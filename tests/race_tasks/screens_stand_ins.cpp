// The built functions the end screens' suite fakes: RaceMenus::IsFirstDay,
// answered by the fixture's first_day, and the four finishing operations,
// which the handlers' tests record (their own tests run them).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8216D3F0)
QEL_TEST_STAND_IN(8216D270)
QEL_TEST_STAND_IN(8216D328)
QEL_TEST_STAND_IN(8216D7B8)
QEL_TEST_STAND_IN(8216E150)

// The two-player countdown's stop, now translated, still faked here.
QEL_TEST_STAND_IN(82215D08)
// The panel's speed readout, now translated, which the draws record.
QEL_TEST_STAND_IN(822153A0)

// The results flow's screen driver and movie stop and the end banner's
// screen driver, now translated, still faked here.
QEL_TEST_STAND_IN(8221F1E8)
QEL_TEST_STAND_IN(8221C168)
QEL_TEST_STAND_IN(8221FFF0)

// The end banner's opening, now translated, still faked here.
QEL_TEST_STAND_IN(82220050)
QEL_TEST_STAND_IN(82217C70)  // RaceHud::BindRacer
// The panel's movie operations, now translated, still faked here.
QEL_TEST_STAND_IN(82212888)
QEL_TEST_STAND_IN(82212C50)
QEL_TEST_STAND_IN(822128A8)
// The two-player readouts, movie update and panel hiding, now translated,
// still faked here.
QEL_TEST_STAND_IN(82216850)
QEL_TEST_STAND_IN(82215D58)
QEL_TEST_STAND_IN(82216830)

// The race end screens' opening, update and draw steps, now translated,
// still faked here.
QEL_TEST_STAND_IN(8221EC48)
QEL_TEST_STAND_IN(8221EF60)
QEL_TEST_STAND_IN(8221F7D0)
QEL_TEST_STAND_IN(8221F930)
QEL_TEST_STAND_IN(8221F990)
QEL_TEST_STAND_IN(822200E0)
QEL_TEST_STAND_IN(8221BA68)  // PostRaceMenu::Open
QEL_TEST_STAND_IN(82211D10)  // PostRaceMenu::Tick
QEL_TEST_STAND_IN(8221BD20)  // PostRaceMenu::Choice
QEL_TEST_STAND_IN(8221A498)  // PostRaceMenu::FreeList
