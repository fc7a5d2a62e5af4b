// The stand-ins of the all-neighbours scene (neighbours_scene.h): the part
// binders, which bind the parts of the records other than the model parts'
// to the model they are handed; unbound, they run as built.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820CEB30)
QEL_TEST_STAND_IN(820D02D0)
// ModelPart::Draw (built with the model recording), which the scene records
// in place of the drawing core.
QEL_TEST_STAND_IN(820D06F0)
// The kind-1 pool-A object's readiness, part model and walk, its texture
// binding (its draw-step override) and colour table, built, which the
// scenes fake.
QEL_TEST_STAND_IN(820D7258)
QEL_TEST_STAND_IN(820D6E10)
QEL_TEST_STAND_IN(820D6EB8)
QEL_TEST_STAND_IN(820D72D8)
QEL_TEST_STAND_IN(820D6F20)
// The kind-6 object's finishing step and colour table (built), which the
// scene answers as it does the other kinds' readiness and steps.
QEL_TEST_STAND_IN(820D7D38)
QEL_TEST_STAND_IN(820D7BF8)
// The kind-5 object's finishing step, colour step, parameter copy and
// texture numbers (built with the kind), which the scene does without.
QEL_TEST_STAND_IN(820D9638)
QEL_TEST_STAND_IN(820D92A0)
QEL_TEST_STAND_IN(820D8EC0)
QEL_TEST_STAND_IN(820D8ED0)
// The car model's two draw steps (built), which the scenes and the car
// draw's tests record.
QEL_TEST_STAND_IN(820D9B68)
QEL_TEST_STAND_IN(820D9C50)
// SceneLights::ForObject (built with the course lights), which the scene
// does without.
QEL_TEST_STAND_IN(820C9170)
