// The model configuration's callee that its fill-order test records in place
// of the real one: ModelDraw::InitParamEntry.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820D0A20)
