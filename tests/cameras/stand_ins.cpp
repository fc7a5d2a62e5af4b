// The camera suites' stand-ins (QEL_CAMERAS_STAND_INS in CMakeLists.txt): the
// graphics layer's resource release, texture and surface creation, the
// device's render target and depth-stencil queries, a texture level's
// surface, and the video output's device lock and unlock.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(822A67B0)  // Resource::Release
QEL_TEST_STAND_IN(822A5D08)  // Device::CreateTexture
QEL_TEST_STAND_IN(822A5E28)  // Device::CreateSurface
QEL_TEST_STAND_IN(822A3998)  // Device::GetRenderTarget
QEL_TEST_STAND_IN(822A39E0)  // Device::GetDepthStencilSurface
QEL_TEST_STAND_IN(822A5B80)  // Texture::GetSurfaceLevel
QEL_TEST_STAND_IN(8258D8C8)  // VideoOutput::LockDevice
QEL_TEST_STAND_IN(8258D908)  // VideoOutput::UnlockDevice
