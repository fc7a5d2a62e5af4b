// The stand-ins of the all-neighbours scene (neighbours_scene.h): the part
// binders, which bind the parts of the records other than the model parts'
// to the model they are handed; unbound, they run as built.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820CEB30)
QEL_TEST_STAND_IN(820D02D0)
// ModelPart::Draw (built with the model recording), which the scene records
// in place of the drawing core.
QEL_TEST_STAND_IN(820D06F0)
// The car model's two draw steps (built), which the scenes and the car
// draw's tests record.
QEL_TEST_STAND_IN(820D9B68)
QEL_TEST_STAND_IN(820D9C50)
