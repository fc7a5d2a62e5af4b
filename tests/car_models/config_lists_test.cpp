// The area's records name every function by its guest address: each named
// address has a row of the function table, so a slip in a record's address
// or a line missing from the area's list shows here rather than as a call
// into nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>

#include "qel_pch.h"
#include "records/car_body.h"
#include "records/car_model.h"

namespace {
namespace QEL_TEST_UNIT {

bool InTable(uint32_t address) {
    for (const PPCFuncMapping* row = qel::kFunctionTable; row->host != nullptr; ++row)
        if (row->guest == address) return true;
    return false;
}

TEST(CarModelLists, EveryNamedFunctionHasAFunctionTableRow) {
    namespace fn = car_model_fn;
    const uint32_t named[] = {
        fn::kConstruct,     fn::kDelete,        fn::kSetUpB7,        fn::kSetUpB7Tail,   fn::kOnClaimedB7,
        fn::kDrawBlockInit, fn::kDrawBlockResetW, fn::kConfigCopy,   fn::kBodyConstruct, fn::kClaimAWithData,
        fn::kOnClaimedB0,   fn::kBodyDestruct,  fn::kBodyDelete,     fn::kBuildData,     fn::kClaimParts,
        fn::kConfigInit,    fn::kConfigPrepare, fn::kComputeParamFloats, fn::kInitFloatTables,
        fn::kListNode,      fn::kListNodeDestruct, fn::kClaimA,      fn::kCallClaimedA,  fn::kGetA,
        fn::kCallA,         fn::kClaimB,        fn::kCallClaimedB,   fn::kGetB,          fn::kCallClaimedB2,
        fn::kResourceById,  fn::kMemset,        fn::kMemcpy,         fn::kFree,
    };
    for (uint32_t address : named) {
        std::ostringstream name;
        name << "sub_" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << address;
        EXPECT_TRUE(InTable(address)) << name.str() << " is named by the records but has no row";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
