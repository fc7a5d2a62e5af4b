// The stand-ins of the whole cars' test: the routines the front end's part
// refresh and second kind-5 claim call on the parts (ModelParts::SetParams,
// PoolB3::UpdateParams, PartLink::SetOwner), recorded there; unbound, they
// run as built.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820E08B0)
QEL_TEST_STAND_IN(820E4258)
QEL_TEST_STAND_IN(820E70B8)
