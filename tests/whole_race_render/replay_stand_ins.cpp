// The built functions the race world answers in the replayed race's suite
// (CMakeLists.txt lists the same addresses).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)  // Archive::ResourceSize
QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById
QEL_TEST_STAND_IN(82592670)  // the archive's lock
QEL_TEST_STAND_IN(825926E8)  // the archive's unlock
QEL_TEST_STAND_IN(8258D8C8)  // VideoOutput::LockDevice
QEL_TEST_STAND_IN(8258D908)  // VideoOutput::UnlockDevice
QEL_TEST_STAND_IN(82596F68)  // ResourcePackage::Load
QEL_TEST_STAND_IN(82597118)  // ResourcePackage::ResourceAt
QEL_TEST_STAND_IN(822A4F60)  // Texture::LevelDesc
QEL_TEST_STAND_IN(8258D568)  // VideoOutput::CreateDevice
QEL_TEST_STAND_IN(8258D998)  // VideoOutput::ResolveFrontBuffer
QEL_TEST_STAND_IN(8258DC58)  // VideoOutput::Present
QEL_TEST_STAND_IN(8258DBA8)  // VideoOutput::DestroyDevice
QEL_TEST_STAND_IN(8258D490)  // VideoOutput::~VideoOutput
