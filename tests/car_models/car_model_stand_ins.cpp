// The car model tests' stand-ins (listed in CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById
QEL_TEST_STAND_IN(820A0678)  // Archive::ResourceSize
QEL_TEST_STAND_IN(820DB290)  // ModelConfig::Copy
QEL_TEST_STAND_IN(820DB53C)  // ScenePools::SetUpB7Tail
QEL_TEST_STAND_IN(820DB240)  // ModelConfig::Prepare
QEL_TEST_STAND_IN(820D9810)  // ModelConfig::Init
QEL_TEST_STAND_IN(820DA108)  // CarDrawBlock::ResetW
QEL_TEST_STAND_IN(820D9F50)  // CarDrawBlock::Init
QEL_TEST_STAND_IN(825940B0)  // ListNode::~ListNode
QEL_TEST_STAND_IN(820DB330)  // CarModel::CarModel
QEL_TEST_STAND_IN(8215B878)  // Race::SetUpScene, whose configuration the end-to-end test writes
QEL_TEST_STAND_IN(820DA318)  // CarModel::Update, which the end-to-end test answers
QEL_TEST_STAND_IN(820D7EE8)  // ModelDraw::BuildData (built), whose calls the configuration's tests record
QEL_TEST_STAND_IN(820D9870)  // CarModel::ClaimParts, which the set-up's tests record
