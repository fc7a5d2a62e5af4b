// The built movie steps the suite's tests record (CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8211E1B8)  // UiMovie::Update
QEL_TEST_STAND_IN(8211DAC8)  // UiMovie::PlayNamed
QEL_TEST_STAND_IN(8211DF20)  // UiMovie::StopNamed
QEL_TEST_STAND_IN(8211DCE8)  // UiMovie::MoveNamedAnimation
QEL_TEST_STAND_IN(8211C1F8)  // UiMovie::SetText
QEL_TEST_STAND_IN(8211AC48)  // UiMovie::HideNode
QEL_TEST_STAND_IN(8211B3F0)  // UiMovies::Find
QEL_TEST_STAND_IN(825A6880)  // operator new
QEL_TEST_STAND_IN(8211E1C0)  // UiMovie::UiMovie
QEL_TEST_STAND_IN(8211A9E8)  // UiMovie::InitAnimationLists
QEL_TEST_STAND_IN(8211E798)  // UiMovie::LoadFile
QEL_TEST_STAND_IN(8211C168)  // UiMovies::Set
