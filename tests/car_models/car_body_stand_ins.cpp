// The car body's built callees, recorded while they run (the suite's one
// stand-in list in CMakeLists.txt names them; ListNode::~ListNode's stand-in
// is the car model tests'): a test that binds a body at one of them records
// or replaces it, and every other test runs it as built.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82594050)  // ListNode::ListNode
QEL_TEST_STAND_IN(820D45B0)  // ModelDraw::ComputeParamFloats
QEL_TEST_STAND_IN(820D0A98)  // ModelDraw::InitFloatTables
QEL_TEST_STAND_IN(820C42C8)  // ScenePools::ClaimA
QEL_TEST_STAND_IN(820C4338)  // ScenePools::CallClaimedA
QEL_TEST_STAND_IN(820C4488)  // ScenePools::CallA
// The car body's constructor, which the car scene's tests replace by a
// recording head-only one when they check how the scene builds pool B.
QEL_TEST_STAND_IN(820DB770)  // CarBody::CarBody
