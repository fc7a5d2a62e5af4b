// The stand-ins of the whole cars' test: the routines the front end's part
// refresh and second kind-5 claim call on the parts (ModelParts::SetParams,
// PoolB3::UpdateParams, PartLink::SetOwner), recorded there; unbound, they
// run as built.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820E08B0)
QEL_TEST_STAND_IN(820E4258)
QEL_TEST_STAND_IN(820E70B8)
// The pool-A kind-3 object's colour table and course model, which the
// preparation and the draw call.
QEL_TEST_STAND_IN(820D7690)
QEL_TEST_STAND_IN(820D97B8)
// The pool-A kind-2 object's readiness, colour table and paint, which the
// update, the preparation and the draw call.
QEL_TEST_STAND_IN(820D6108)
QEL_TEST_STAND_IN(820D5FC8)
QEL_TEST_STAND_IN(820D6328)
