// The race menus suite's stand-ins: Stages::Type answers the case's current
// stage type and Vehicle::Get the synthetic vehicles (menus_fixture.h).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820FFBE8)
QEL_TEST_STAND_IN(820C0468)

// The HUD's set-up steps, now translated, which the binding tests record.
QEL_TEST_STAND_IN(82212690)
QEL_TEST_STAND_IN(822121C0)
QEL_TEST_STAND_IN(822135B0)
QEL_TEST_STAND_IN(82215870)
QEL_TEST_STAND_IN(822157E8)
QEL_TEST_STAND_IN(822122B0)
QEL_TEST_STAND_IN(82211F40)
QEL_TEST_STAND_IN(82211D18)
QEL_TEST_STAND_IN(82217C70)  // RaceHud::BindRacer

// The panel's warning clear and display switches, now translated, which the
// binding tests record.
QEL_TEST_STAND_IN(822122A0)
QEL_TEST_STAND_IN(82212768)
// The panel's dials, filter and car icons, now translated, which the binding
// tests record.
QEL_TEST_STAND_IN(82213C90)
QEL_TEST_STAND_IN(82212668)
QEL_TEST_STAND_IN(82213DB0)
// The two-player dial set-up, now translated, still faked here.
QEL_TEST_STAND_IN(822158E8)
