// The course world's callees and the world's set-up: tests bind recording
// fakes at them; unbound, the real functions run.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820FF250)  // TrackCollision::SetUpWorld
QEL_TEST_STAND_IN(820B8D30)  // CollisionWorld::Create
QEL_TEST_STAND_IN(820B9198)  // CollisionWorld::Reallocate
QEL_TEST_STAND_IN(820B85E8)  // CollisionWorld::Reset
QEL_TEST_STAND_IN(820B92C8)  // CollisionWorld::Step
QEL_TEST_STAND_IN(820BC318)  // CollisionSurface::SetA
QEL_TEST_STAND_IN(820BC360)  // CollisionSurface::SetB
QEL_TEST_STAND_IN(820BC3A8)  // CollisionSurface::SetC
QEL_TEST_STAND_IN(820BC3F0)  // CollisionSurface::SetD
QEL_TEST_STAND_IN(820B8CC0)  // Contact::Object
