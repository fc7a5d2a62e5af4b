// The area's records name every function by its guest address: each named
// address has a row of the function table, so a slip in a record's address
// or a line missing from the area's list shows here rather than as a call
// into nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>

#include "qel_pch.h"
#include "records/model_parts.h"
#include "support/car_scene.h"

namespace {
namespace QEL_TEST_UNIT {

// Only looks the address up and runs nothing, so it needs no scene or guest image. An address
// without a row gives null.
bool InTable(uint32_t address) { return test_support::car_scene::FunctionTableEntry(address) != nullptr; }

// The check needs no fixture, because the function table is there without any set-up by the test.
TEST(ModelPartsLists, EveryNamedFunctionHasAFunctionTableRow) {
    namespace fn = model_parts_fn;
    // The list is kept by hand: an address added to the records is checked only once it is entered
    // here too, while a name removed from them stops this test from compiling.
    const uint32_t named[] = {
        fn::kSetUpB1, fn::kOnClaimedB1, fn::kInit, fn::kPartLinkSet, fn::kSetOwner, fn::kHasPoint,
        fn::kPointPosition, fn::kSetParams, fn::kDrawPoolObject, fn::kConstruct, fn::kConstructBlock,
        fn::kDestruct, fn::kDelete, fn::kDestructBlock, fn::kUpdate, fn::kDraw, fn::kEmpty,
        fn::kModelHasPoint, fn::kModelPointPosition, fn::kRebuild, fn::kInitParts, fn::kBindParts,
        fn::kLinkSlotModels, fn::kConstructSlot1Part, fn::kConstructSlot3Part, fn::kConstructSlot8Part,
        fn::kConstructSlot9Part, fn::kConstructRaceSlot8Part, fn::kConstructSlot6Set, fn::kConstructSlot7Set,
        fn::kConstructSlot10Set, fn::kConstructSlot15Set, fn::kInitSlot10Set, fn::kBindSlot10Set,
        fn::kBindSlot15Set, fn::kInitSlot0Set, fn::kInitSlot2Set, fn::kInitSlot4Set, fn::kInitSlot5Set,
        fn::kInitSlot6Set, fn::kInitSlot7Set, fn::kInitRaceSlot6Set, fn::kInitSlot11Set, fn::kInitSlot12Set,
        fn::kInitSlot13Set, fn::kInitSlot14Set, fn::kInitSlot15Set, fn::kInitSlot16Set, fn::kShowExtraParts,
        fn::kHideExtraParts, fn::kSlot10Value, fn::kBindSlot0Set, fn::kBindSlot2Set, fn::kBindSlot4Set,
        fn::kBindSlot5Set, fn::kBindSlot6Set, fn::kBindSlot7Set, fn::kBindRaceSlot6Set, fn::kBindSlot11Set,
        fn::kBindSlot12Set, fn::kBindSlot13Set, fn::kObjectReady, fn::kObjectSlotModel, fn::kObjectAfterBind,
        fn::kObjectDraw, fn::kSkeletonHookIfSet, fn::kDrawMode0, fn::kDrawMode1, fn::kInitBlock60,
        fn::kSetEntryValueAndWord, fn::kPartConstruct, fn::kPartReset, fn::kPartSetName, fn::kPartSetName2,
        fn::kBindToNode, fn::kBindToNodeWithMatrix, fn::kMatrixCopy, fn::kListNode, fn::kListNodeDestruct,
        fn::kClaimA, fn::kGetA, fn::kCallClaimedA, fn::kCallA, fn::kMemset, fn::kMemcpy, fn::kFree,
        fn::kEmptyDestructor,
    };
    // The loop expects rather than asserts, so one run reports every address that lacks a row
    // instead of stopping at the first.
    for (uint32_t address : named) {
        std::ostringstream name;
        // Writes the address as eight upper-case hex digits, so 0x820D0270 reads sub_820D0270, the
        // form in which the functions are named in code. The width holds for one output only, so
        // it stands directly before the number.
        name << "sub_" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << address;
        EXPECT_TRUE(InTable(address)) << name.str() << " is named by the records but has no row";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
