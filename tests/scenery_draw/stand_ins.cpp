// The suite's stand-ins (CMakeLists.txt lists the same addresses): each runs
// the body a test bound, or the real function when none is bound.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820F34C8)  // Scenery::DrawView
QEL_TEST_STAND_IN(820F3B70)  // Scenery::DrawEntry
QEL_TEST_STAND_IN(820F52A8)  // SceneryObjects::Draw
QEL_TEST_STAND_IN(82148650)  // Scenery::BeginLights
QEL_TEST_STAND_IN(82148658)  // Scenery::DrawLights
QEL_TEST_STAND_IN(82147D88)  // Scenery::DrawModel
QEL_TEST_STAND_IN(82596B18)  // Model::Record
QEL_TEST_STAND_IN(82594B60)  // Model::Animate
QEL_TEST_STAND_IN(8209FA38)  // RecordClear
QEL_TEST_STAND_IN(820AA1A8)  // CameraPasses::EnableForView
QEL_TEST_STAND_IN(8209F8A0)  // CameraPasses::RecordBegins
QEL_TEST_STAND_IN(8209F900)  // CameraPasses::RecordEnds
QEL_TEST_STAND_IN(820C9608)  // Scene::Release
QEL_TEST_STAND_IN(820C5DE8)  // Scene::Draw
QEL_TEST_STAND_IN(82133960)  // PostEffects::RecordAll
QEL_TEST_STAND_IN(82596D48)  // Model::RecordSimple
QEL_TEST_STAND_IN(8209CDB0)  // LightBillboards::DrawIfAny
QEL_TEST_STAND_IN(82597118)  // ResourcePackage::EntryAddress
QEL_TEST_STAND_IN(820AA4A8)  // CameraPass::FromViewport
QEL_TEST_STAND_IN(8217DAA0)  // PrimitiveBatch::Record
QEL_TEST_STAND_IN(825A7068)  // atexit
QEL_TEST_STAND_IN(820C0468)  // Vehicle::Get
