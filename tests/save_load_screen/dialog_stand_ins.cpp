// The dialog cases' stand-ins (CMakeLists.txt): the functions the cases
// fake while the screen's own functions call them.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821A6608)  // SaveLoadScreen::Open
QEL_TEST_STAND_IN(821A6AF0)  // SaveLoadScreen::Tick
QEL_TEST_STAND_IN(821A64A0)  // SaveLoadScreen::Draw
QEL_TEST_STAND_IN(8211A578)  // UiMovie::FindNode
QEL_TEST_STAND_IN(8259D658)  // UiMovie::Child
QEL_TEST_STAND_IN(8211AC00)  // UiMovie::ShowNode
QEL_TEST_STAND_IN(8211AC48)  // UiMovie::HideNode
QEL_TEST_STAND_IN(8211DAC8)  // UiMovie::PlayNamed
QEL_TEST_STAND_IN(8211DDE0)  // UiMovie::LoopNamed
QEL_TEST_STAND_IN(8211DF20)  // UiMovie::StopNamed
QEL_TEST_STAND_IN(8211E1B8)  // UiMovie::Update
QEL_TEST_STAND_IN(8211C7E8)  // UiMovie::SetNodeText
QEL_TEST_STAND_IN(8211CBD8)  // UiMovie::SetNodeTextOneArg
QEL_TEST_STAND_IN(8211CC50)  // UiMovie::ClearNodeText
QEL_TEST_STAND_IN(821103F0)  // Sounds::PlayUi
QEL_TEST_STAND_IN(8228F7D0)  // SaveStatus::PlayerName
QEL_TEST_STAND_IN(8228F6B0)  // SaveStatus::AllocBuffers
QEL_TEST_STAND_IN(8228F8F8)  // SaveStatus::FreeBuffers
QEL_TEST_STAND_IN(821A5668)  // SaveLoadScreen::OpenStepSave
QEL_TEST_STAND_IN(821A5118)  // SaveLoadScreen::MoveStep
QEL_TEST_STAND_IN(821A5038)  // SaveLoadScreen::CloseStep
QEL_TEST_STAND_IN(821A5980)  // SaveLoadScreen::OpenStepLoad
QEL_TEST_STAND_IN(821A5D00)  // SaveLoadScreen::OpenStepReplay
QEL_TEST_STAND_IN(821A6030)  // SaveLoadScreen::OpenStepPlayers
QEL_TEST_STAND_IN(821A63B0)  // SaveLoadScreen::OpenStepNotice
