// The kind-1 suite's stand-ins (support/stand_in.h), in the order of
// CMakeLists.txt: a test fakes one of these with FakeCallees::BindBody, and
// every other test runs the function as built.
#include "support/stand_in.h"

// The archive: size, read, withdrawal and queue count.
QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(8209DB20)
QEL_TEST_STAND_IN(8209D7B0)
// Pages.
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
// What the object does to its models: load, unload, the entry walk, the
// colour table, the paint, the game model's destructor; operator delete;
// the engine model's constructor (which allocates); the list node's
// destructor.
QEL_TEST_STAND_IN(82596920)
QEL_TEST_STAND_IN(82594970)
QEL_TEST_STAND_IN(820D2270)
QEL_TEST_STAND_IN(820D2EA8)
QEL_TEST_STAND_IN(820D0EA8)
QEL_TEST_STAND_IN(820CE990)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(825948C0)
QEL_TEST_STAND_IN(825940B0)
// The owner's rebuild steps around the slot models (its part set's
// initialisation and binding, the slot models' links).
QEL_TEST_STAND_IN(820E00F0)
QEL_TEST_STAND_IN(820E0258)
QEL_TEST_STAND_IN(820DF250)
