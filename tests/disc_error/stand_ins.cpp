// The functions these tests stand in for (see CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8258DE88)  // Thread::Thread
QEL_TEST_STAND_IN(8258DF18)  // Thread::Start
QEL_TEST_STAND_IN(8258D8C8)  // VideoOutput::LockDevice
QEL_TEST_STAND_IN(822A2A40)  // Device::SetRenderState_PresentInterval
QEL_TEST_STAND_IN(8258D998)  // VideoOutput::ResolveFrontBuffer
QEL_TEST_STAND_IN(822A0718)  // the device call before a present
QEL_TEST_STAND_IN(8258D4A8)  // VideoOutput::FrontBuffer
QEL_TEST_STAND_IN(822A08A0)  // Device::Swap
QEL_TEST_STAND_IN(8258D4C0)  // VideoOutput::FlipFrontBuffer
