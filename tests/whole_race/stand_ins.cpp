// The built functions the suite's tests record (CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8211ABA8)  // UiMovie::ResetPose
QEL_TEST_STAND_IN(82290B30)  // UiMovie::SetChunkLayers
QEL_TEST_STAND_IN(8211C1F8)  // UiMovie::SetText
QEL_TEST_STAND_IN(8211AC00)  // UiMovie::ShowNode
QEL_TEST_STAND_IN(8211AC48)  // UiMovie::HideNode
QEL_TEST_STAND_IN(822968B8)  // the platform's local time
QEL_TEST_STAND_IN(8211DF20)  // UiMovie::StopNamed
QEL_TEST_STAND_IN(8211DAC8)  // UiMovie::PlayNamed
QEL_TEST_STAND_IN(8211DDE8)  // UiMovie::LoopLast
QEL_TEST_STAND_IN(8211E1B8)  // UiMovie::Update
QEL_TEST_STAND_IN(820A0678)  // Archive::ResourceSize
QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById
QEL_TEST_STAND_IN(82592670)  // the archive's lock
QEL_TEST_STAND_IN(825926E8)  // the archive's unlock
QEL_TEST_STAND_IN(8258D8C8)  // VideoOutput::LockDevice
QEL_TEST_STAND_IN(8258D908)  // VideoOutput::UnlockDevice
QEL_TEST_STAND_IN(82596F68)  // ResourcePackage::Load
QEL_TEST_STAND_IN(82597118)  // ResourcePackage::ResourceAt
QEL_TEST_STAND_IN(822A4F60)  // Texture::LevelDesc
