// The built functions the race start's tests answer from their world: the
// archive's queued-request count, the scene's pool-B step and its release,
// the scenery's load state and the text's.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8209D7B0)  // Archive::QueueCount
QEL_TEST_STAND_IN(820C5798)  // ScenePools::UpdateB
QEL_TEST_STAND_IN(820C9608)  // Scene::Release
QEL_TEST_STAND_IN(820F1F68)  // Scenery::IsLoaded
QEL_TEST_STAND_IN(82211C90)  // Text::IsLoaded
