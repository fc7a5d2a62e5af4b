// CarModel::Update answers what a cars test chooses (its fixtures bind the
// body); listed with this suite's stand-ins in CMakeLists.txt.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820DA318)
