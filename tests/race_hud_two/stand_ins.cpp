// The suite's stand-ins (CMakeLists.txt): the movie library's node and movie
// lookups, texts and animations, the menu sound, the recording's room, the
// data table items, the save data and the race clock, which the HUD's steps
// call directly and the cases answer with recording fakes.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8211A578)
QEL_TEST_STAND_IN(8211B3F0)
QEL_TEST_STAND_IN(8211C1F8)
QEL_TEST_STAND_IN(8211D930)
QEL_TEST_STAND_IN(8211D978)
QEL_TEST_STAND_IN(8211DE38)
QEL_TEST_STAND_IN(8211DDD8)
QEL_TEST_STAND_IN(8211DCE8)
QEL_TEST_STAND_IN(8211DAC8)
QEL_TEST_STAND_IN(8211DF20)
QEL_TEST_STAND_IN(821103F0)
QEL_TEST_STAND_IN(82102968)
QEL_TEST_STAND_IN(82117178)
QEL_TEST_STAND_IN(82105620)
QEL_TEST_STAND_IN(82101760)
QEL_TEST_STAND_IN(82213750)  // HudPanel::ShowTime
QEL_TEST_STAND_IN(82214A50)  // HudPanel::ShowDecimal
QEL_TEST_STAND_IN(82214D78)  // HudPanel::UpdateMode1, faked by the dispatch case
QEL_TEST_STAND_IN(82214E78)  // HudPanel::UpdateMode2, faked by the dispatch case
QEL_TEST_STAND_IN(820C4550)  // Object::Record1888
QEL_TEST_STAND_IN(820AEF80)  // CarData::CarData
QEL_TEST_STAND_IN(820CD5C8)  // Car::ToVehicleSetup
QEL_TEST_STAND_IN(820CE7D8)  // CurvePair::SetUpperLimit
QEL_TEST_STAND_IN(820C0128)  // Vehicle::GetSpeedKmh
QEL_TEST_STAND_IN(820C0140)  // Vehicle::Float2224
QEL_TEST_STAND_IN(825A70E8)  // operator delete
QEL_TEST_STAND_IN(8209F658)  // Controls::ActiveIndexOf
QEL_TEST_STAND_IN(82295330)  // VirtualFree
QEL_TEST_STAND_IN(82216B08)  // GaugeView::CarClass
QEL_TEST_STAND_IN(82216C40)  // GaugeView::SetUpForCar
QEL_TEST_STAND_IN(82216D78)  // GaugeView::ApplyToggle
QEL_TEST_STAND_IN(822173E8)  // GaugeView::SetMainNeedle
QEL_TEST_STAND_IN(82217460)  // GaugeView::SetGear
QEL_TEST_STAND_IN(82217538)  // GaugeView::SetSecondNeedle
QEL_TEST_STAND_IN(822174E0)  // GaugeView::ShowEntryFlag
QEL_TEST_STAND_IN(822176E8)  // GaugeView::SetInputBar
// The modes' updates and the recording notice, now translated, which the
// dispatch's tests record.
QEL_TEST_STAND_IN(822151F8)
QEL_TEST_STAND_IN(822150A8)
QEL_TEST_STAND_IN(822150F8)
QEL_TEST_STAND_IN(82212E60)
QEL_TEST_STAND_IN(82213638)  // HudPanel::ShowItem, the mode 0 set-up's message step
QEL_TEST_STAND_IN(82213860)  // HudPanel::SetTimeDigits, the mode 2 tick's time
QEL_TEST_STAND_IN(8220BBB0)  // MenuList::FreeItems, which the glue's release records
QEL_TEST_STAND_IN(8220BF00)  // MenuList::ButtonPressed, which the cluster's cases answer
// The gauge HUD's readouts and icon steps, now translated, which the gauge
// cluster's tick and binding cases fake.
QEL_TEST_STAND_IN(822178A0)  // RaceHud::SetUpGaugeIcons
QEL_TEST_STAND_IN(82216E00)  // RaceHud::SetGaugeSpeedDigits
QEL_TEST_STAND_IN(82217A30)  // RaceHud::UpdateGaugeSlots
QEL_TEST_STAND_IN(822175A0)  // RaceHud::SetGaugeLevelBar
QEL_TEST_STAND_IN(82217638)  // RaceHud::SetGaugeBarA
QEL_TEST_STAND_IN(82217690)  // RaceHud::SetGaugeBarB
QEL_TEST_STAND_IN(82215820)  // RaceHud::CarHasContact, the panel row step's contact test

// The pause menu's update, now translated, which the glue's tick case
// records.
QEL_TEST_STAND_IN(8220FB10)  // PauseMenu::Update
