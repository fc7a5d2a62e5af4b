// The end suite's stand-in: CameraPasses::RenderTarget, the end's lookup, so
// that a test can see its r3, LR and r1 in the call log (the real draw step
// runs when no body is bound).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8209F7A8)  // CameraPasses::RenderTarget
