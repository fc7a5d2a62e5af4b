// The suite's stand-ins (CMakeLists.txt): the callees the flows reach,
// answered by the world's fakes, or the real function where none is bound.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8228F9B0)  // SaveStatus::Call4
QEL_TEST_STAND_IN(8228F9E8)  // SaveStatus::DeviceState
QEL_TEST_STAND_IN(8228FA20)  // SaveStatus::Call44
QEL_TEST_STAND_IN(8228FA58)  // SaveStatus::Call48
QEL_TEST_STAND_IN(8228FA90)  // SaveStatus::Call8
QEL_TEST_STAND_IN(8228FAC8)  // SaveStatus::Call32
QEL_TEST_STAND_IN(8228FB00)  // SaveStatus::SaveSystemData
QEL_TEST_STAND_IN(8228FBC0)  // SaveStatus::LoadSystemData
QEL_TEST_STAND_IN(8228FC50)  // SaveStatus::CheckRoom
QEL_TEST_STAND_IN(8228FD50)  // SaveStatus::FindSystemSave
QEL_TEST_STAND_IN(82290378)  // ReplaySaves::BuildList
QEL_TEST_STAND_IN(8228FF88)  // ReplaySaves::Load
QEL_TEST_STAND_IN(82290640)  // ReplaySaves::Status
QEL_TEST_STAND_IN(821A66A8)  // SaveImage::Copy
QEL_TEST_STAND_IN(82105620)  // SaveData::Of
QEL_TEST_STAND_IN(82105678)  // SaveData::Second
QEL_TEST_STAND_IN(8220BAC0)  // MenuList::Init
QEL_TEST_STAND_IN(8220C1E0)  // MenuList::Update
QEL_TEST_STAND_IN(8220BC20)  // MenuList::GetSelection
QEL_TEST_STAND_IN(8220BD50)  // MenuList::FirstActionFired
QEL_TEST_STAND_IN(821103F0)  // Sounds::PlayUi
QEL_TEST_STAND_IN(8228F780)  // SaveStatus::SlotOfPad
QEL_TEST_STAND_IN(820A0510)  // SaveManager::Call64
// The play time, the local time and the wide print, for the flows on the
// real save stack.
QEL_TEST_STAND_IN(82112838)
QEL_TEST_STAND_IN(822968B8)
QEL_TEST_STAND_IN(8210A490)
