// The loops' suite's stand-ins: the per-pass begin and end, so that a test
// can put a recording body in their place (FakeCallees::BindBody) while the
// others see the real functions. Their translated bodies, which the loops'
// adapter runs when the natives decline, have body stand-ins of their own
// (qel_test_body_stand_ins in CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0CC0)  // CameraPass::RecordBegin
QEL_TEST_STAND_IN(820A1C30)  // CameraPass::RecordEnd
