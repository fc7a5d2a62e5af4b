// The stand-ins of the all-neighbours scene (neighbours_scene.h): the part
// binders, which bind the parts of the records other than the model parts'
// to the model they are handed; unbound, they run as built.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820CEB30)
QEL_TEST_STAND_IN(820D02D0)
// The kind-6 object's finishing step and colour table (built), which the
// scene answers as it does the other kinds' readiness and steps.
QEL_TEST_STAND_IN(820D7D38)
QEL_TEST_STAND_IN(820D7BF8)
