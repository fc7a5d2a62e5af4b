// The update suite's stand-in: CameraPass::RecordViewport, which both forms
// of the update call for passes 0 to 2.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0978)  // CameraPass::RecordViewport
