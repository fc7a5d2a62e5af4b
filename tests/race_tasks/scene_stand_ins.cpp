// The functions the race scene suite fakes that are built, overridden or
// being built beside it: operator new and free (the title's arena), the
// scene's reset, the racers' vehicles, the cars' set-up and placing, the
// lights' set-up and update, and the camera passes' view enable and begin
// and end recording (their draw-step overrides).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(820C4D88)
QEL_TEST_STAND_IN(820C9718)
QEL_TEST_STAND_IN(8215C248)
QEL_TEST_STAND_IN(8215C780)
QEL_TEST_STAND_IN(8215CF78)
QEL_TEST_STAND_IN(8215D008)
QEL_TEST_STAND_IN(820AA1A8)
QEL_TEST_STAND_IN(8209F8A0)
QEL_TEST_STAND_IN(8209F900)
QEL_TEST_STAND_IN(8215AA88)
QEL_TEST_STAND_IN(8209FA38)
// ModelConfig::Prepare, built by the model drawing helpers.
QEL_TEST_STAND_IN(820DB240)
// Scene::Release, built by the scene core.
QEL_TEST_STAND_IN(820C9608)
// Scene::Draw, built by the scene core, which the frame's tests record.
QEL_TEST_STAND_IN(820C5DE8)
// Scenery::Draw, built by the scenery's draw step.
QEL_TEST_STAND_IN(820F6068)
// Scenery::Create, Scenery::FreeEntries and Scenery::Destroy, built by the
// course scenery.
QEL_TEST_STAND_IN(820F2F88)
QEL_TEST_STAND_IN(820F2B38)
QEL_TEST_STAND_IN(820F2AF8)
// Scenery::CreateEntries, built by the scenery data load.
QEL_TEST_STAND_IN(820F3020)
// Scenery::StartLoad, built by the scenery's load start.
QEL_TEST_STAND_IN(820F1E00)
// Scenery::Update, built by the course scenery's per-frame update.
QEL_TEST_STAND_IN(820F4558)
// PostEffects::Get, built by the scenery views.
QEL_TEST_STAND_IN(82133AE8)
// PostEffects::Create, ToggleNoHistory and DestroyRace and the screen
// object's hidden toggle, built by the post effects.
QEL_TEST_STAND_IN(82138A18)
QEL_TEST_STAND_IN(82133A38)
QEL_TEST_STAND_IN(82133A70)
QEL_TEST_STAND_IN(8212EDE0)
// PostEffects::RecordAll, built by the post effects.
QEL_TEST_STAND_IN(82133960)
// StageEffects::Apply, built by the post effects.
QEL_TEST_STAND_IN(8228F5C0)
