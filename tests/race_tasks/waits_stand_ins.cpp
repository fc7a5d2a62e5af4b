// The built functions the waits suite fakes: RaceProgress::Create and Reset
// (the registration's callees), OverlayQuads::Set and SetToColor (the fades
// the handlers start), Archive::QueueCount (the load the waits watch) and
// AiDrivers::StartRanked (the AI start), RaceRules::OnSetUpStage (the
// stage entry calls it directly), Stages::HasRacer and Stages::Copy (the
// stage load's racers and stage), and RaceCameras::UpdateViews with the
// vehicle look-up and the roll reset it calls (an online duel's views).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821698B0)
QEL_TEST_STAND_IN(821648E0)
QEL_TEST_STAND_IN(8209D038)
QEL_TEST_STAND_IN(8209D0C8)
QEL_TEST_STAND_IN(8209D7B0)
QEL_TEST_STAND_IN(8213A8B0)
QEL_TEST_STAND_IN(821654F8)
QEL_TEST_STAND_IN(820FFCF8)
QEL_TEST_STAND_IN(820FFD88)
QEL_TEST_STAND_IN(821591F0)
QEL_TEST_STAND_IN(820C9718)
QEL_TEST_STAND_IN(821524F0)
QEL_TEST_STAND_IN(820D9B68)
QEL_TEST_STAND_IN(820D9C50)
