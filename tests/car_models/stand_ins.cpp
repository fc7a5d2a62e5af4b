// The suite's stand-ins (support/stand_in.h), each address once for the
// whole suite: a test that binds a body at one of them records or replaces
// that built callee, and every other test runs the callee as built. List a
// new address here and in the suite's qel_test_stand_ins line.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82594050)  // ListNode::ListNode
QEL_TEST_STAND_IN(825940B0)  // ListNode::~ListNode
QEL_TEST_STAND_IN(820D45B0)  // ModelDraw::ComputeParamFloats
QEL_TEST_STAND_IN(820D0A98)  // ModelDraw::InitFloatTables
QEL_TEST_STAND_IN(820C42C8)  // ScenePools::ClaimA
QEL_TEST_STAND_IN(820C4338)  // ScenePools::CallClaimedA
QEL_TEST_STAND_IN(820C4488)  // ScenePools::CallA
