// The suite's stand-ins (CMakeLists.txt): the HUD operations the paused race
// states run beside the menu, the current stage's type and save slot 0's
// look-up, which the cases record.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(822128A8)  // HudPanel::UpdateWithPicture
QEL_TEST_STAND_IN(822141E8)  // HudPanel::Draw
QEL_TEST_STAND_IN(82212AC8)  // HudPanel::UpdateSecondMovie
QEL_TEST_STAND_IN(82212768)  // HudPanel::LoadFromSave
QEL_TEST_STAND_IN(82211D00)  // RaceUi::StopPanelAnimation
QEL_TEST_STAND_IN(82216C00)  // RaceHud::UpdateMovie22
QEL_TEST_STAND_IN(820FFBE8)  // Stages::Type
QEL_TEST_STAND_IN(82105620)  // SaveData::Of
QEL_TEST_STAND_IN(82295398)  // VirtualAlloc
QEL_TEST_STAND_IN(82295330)  // VirtualFree
