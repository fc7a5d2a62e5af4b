// The whole race flow's stand-ins (CMakeLists.txt), beside the scripted
// race's (the race mode suite's list, mode_stand_ins.cpp): the archive
// queue, the scene's pool B, the AI drivers' ranked start and reset, the
// rivals test, the car models' readiness, the start snapshot and the
// racers' placing for the start, each a recording fake (flow_fixture.h).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8209D7B0)
QEL_TEST_STAND_IN(820C5798)
QEL_TEST_STAND_IN(8213A8B0)
QEL_TEST_STAND_IN(82139750)
QEL_TEST_STAND_IN(82165AB0)
QEL_TEST_STAND_IN(82163218)
QEL_TEST_STAND_IN(82104D40)
QEL_TEST_STAND_IN(82171978)
// Scene::Release, built by the scene core.
QEL_TEST_STAND_IN(820C9608)
// Scenery::IsLoaded, built by the scenery's load state.
QEL_TEST_STAND_IN(820F1F68)
