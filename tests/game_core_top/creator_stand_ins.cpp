// The application's component creators, faked by the initialisation tests
// through bodies bound at their addresses; unbound, they run for real.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82095620)  // JobPool::Create
QEL_TEST_STAND_IN(820925A0)  // VideoOutputComponent::Create
QEL_TEST_STAND_IN(82092710)  // HousekeepingComponent::HousekeepingComponent
QEL_TEST_STAND_IN(82098C70)  // RenderList::Create
QEL_TEST_STAND_IN(820993E8)  // Input::Create
QEL_TEST_STAND_IN(82091160)  // GraphicsLoader::Create
QEL_TEST_STAND_IN(82098630)  // HandlerComponent::HandlerComponent
QEL_TEST_STAND_IN(820AC8F8)  // SkinningService::ConstructA
QEL_TEST_STAND_IN(820AC848)  // SkinningService::ConstructB
QEL_TEST_STAND_IN(82094AB8)  // GameComponent::Create
QEL_TEST_STAND_IN(820A87A0)  // CameraUpdater::ReleaseCamera (the release tests log its cells)
QEL_TEST_STAND_IN(820A63C8)  // SaveComponent::Create (translated), recorded by the start-up tests
