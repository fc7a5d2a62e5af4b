// The cars suite's stand-ins (CMakeLists.txt): the car's nine part
// addresses and the aero entry the configuration asks for, and the car
// models' kind-7 handlers the set-up hands a configuration to and releases
// a model through, and the car slot set-up the cars' set-up records.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820C9E00)
QEL_TEST_STAND_IN(820CBC90)
QEL_TEST_STAND_IN(820C5B28)
QEL_TEST_STAND_IN(820C5C88)
QEL_TEST_STAND_IN(8215C0D8)
// The placement's copied stage record, last racer record and vehicle speed.
QEL_TEST_STAND_IN(820FFD88)
QEL_TEST_STAND_IN(820FFE58)
QEL_TEST_STAND_IN(820C0128)
// ModelConfig::Init and ModelDraw::InitRecord24, built by the model drawing
// helpers: the configuration's tests give Init a recognisable pattern.
QEL_TEST_STAND_IN(820D9810)
QEL_TEST_STAND_IN(820D34B8)
// Scene::Create and Scene::SetUp, built by the scene core.
QEL_TEST_STAND_IN(820C8A50)
QEL_TEST_STAND_IN(820C8DE8)
