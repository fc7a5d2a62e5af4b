// The suite's stand-ins (CMakeLists.txt): the movie library's node and movie
// lookups, updates, animations and texts, the track zones' inside test and
// the menu sound, which the cases answer with recording fakes.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8211A578)
QEL_TEST_STAND_IN(8211B3F0)
QEL_TEST_STAND_IN(8211E1B8)
QEL_TEST_STAND_IN(8211D978)
QEL_TEST_STAND_IN(8211DAC8)
QEL_TEST_STAND_IN(8211DF20)
QEL_TEST_STAND_IN(8211BA00)
QEL_TEST_STAND_IN(8211BB18)
QEL_TEST_STAND_IN(8228BDD0)
QEL_TEST_STAND_IN(8211C1F8)
QEL_TEST_STAND_IN(8211C470)
QEL_TEST_STAND_IN(821103F0)  // Sounds::PlayUi
// The set-up steps' neighbours: the vehicle, the camera pass's target and its
// level description, the racer records and the named animation's move.
QEL_TEST_STAND_IN(820C0468)
QEL_TEST_STAND_IN(8209F7A8)
QEL_TEST_STAND_IN(822A4F60)
QEL_TEST_STAND_IN(820FFE58)
QEL_TEST_STAND_IN(8211DCE8)
// The readouts' and the zone step's neighbours, recorded in call order; the
// stage type the layout index reads.
QEL_TEST_STAND_IN(820C0128)
QEL_TEST_STAND_IN(820C0140)
QEL_TEST_STAND_IN(82214260)
QEL_TEST_STAND_IN(82215160)
QEL_TEST_STAND_IN(82212D58)
QEL_TEST_STAND_IN(82214698)
QEL_TEST_STAND_IN(82214718)
QEL_TEST_STAND_IN(8228BD30)
QEL_TEST_STAND_IN(82213510)
QEL_TEST_STAND_IN(8228F408)
QEL_TEST_STAND_IN(8228E788)
QEL_TEST_STAND_IN(820FFBE8)
// The race time's clamp and sum the split rows run.
QEL_TEST_STAND_IN(820FF790)
QEL_TEST_STAND_IN(820FF458)
// The block's page allocation and release.
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
// The race summary's creation and release, the end banner's and the results
// flow's releases, translated, which the block's tests record.
QEL_TEST_STAND_IN(8221F390)
QEL_TEST_STAND_IN(8221F3C8)
QEL_TEST_STAND_IN(8221FA68)
QEL_TEST_STAND_IN(8221BE30)
QEL_TEST_STAND_IN(82217CD0)  // RaceMenus::ReleaseBlocks, faked by the lifecycle cases
// The panel's gear and second needle, now translated, which the readouts'
// tests record.
QEL_TEST_STAND_IN(82212DB0)
QEL_TEST_STAND_IN(82212E18)
QEL_TEST_STAND_IN(82213968)
QEL_TEST_STAND_IN(82212F00)
// The results screen's and the outcome screen's creations, now translated,
// still faked by the lifecycle's tests.
QEL_TEST_STAND_IN(8221BDD0)
QEL_TEST_STAND_IN(8221FA30)
// The in-race dialog's records made, now translated, which the lifecycle
// cases record.
QEL_TEST_STAND_IN(82217D70)
QEL_TEST_STAND_IN(82211DA0)
QEL_TEST_STAND_IN(82211B98)
QEL_TEST_STAND_IN(82219138)  // RaceMenus::AllocBuffer
QEL_TEST_STAND_IN(82219170)  // RaceMenus::FreeBuffer
QEL_TEST_STAND_IN(82210868)  // RaceMenus::Create3
QEL_TEST_STAND_IN(8220FC98)  // RaceMenus::Destroy3
QEL_TEST_STAND_IN(8221B1F0)  // PostRaceMenu::Create
QEL_TEST_STAND_IN(8221A3E8)  // PostRaceMenu::Destroy
QEL_TEST_STAND_IN(8220D7E8)  // PauseMenu::Create
QEL_TEST_STAND_IN(8220C4C8)  // PauseMenu::Destroy
// UiMovie::DrawStill, now translated, which the panel's draw cases record.
QEL_TEST_STAND_IN(8211D280)
