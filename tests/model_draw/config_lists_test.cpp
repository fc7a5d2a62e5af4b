// The area's records name every helper by its guest address: each named
// address has a row of the function table, so a slip in a record's address
// or a line missing from the area's list shows here rather than as a call
// into nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>

#include "qel_pch.h"
#include "records/model_config.h"
#include "records/model_part.h"

namespace {
namespace QEL_TEST_UNIT {

// Scans the rows in order until one with a null host, which ends the table. The end row's own
// guest address is never compared, so it cannot count as a match.
bool InTable(uint32_t address) {
    for (const PPCFuncMapping* row = qel::kFunctionTable; row->host != nullptr; ++row)
        if (row->guest == address) return true;
    return false;
}

// Joins two hand-kept sets: the address constants in the records and the rows of the function
// table. A constant is checked here only once it is entered in the array below.
TEST(ModelDrawLists, EveryNamedHelperHasAFunctionTableRow) {
    const uint32_t named[] = {
        model_part::fn::kConstruct, model_part::fn::kReset, model_part::fn::kSetName,
        model_part::fn::kSetName2, model_part::fn::kNameMatches, model_part::fn::kBindToNode,
        model_part::fn::kBindToNodeWithMatrix, model_part::fn::kFindNamedEntry,
        mesh_entry::fn::kSetEntryValue, mesh_entry::fn::kSetKind1002Value,
        mesh_entry::fn::kSetEntryValueAndWord, mesh_entry::fn::kSetEntryWords144,
        mesh_entry::fn::kSetEntryFlags, mesh_entry::fn::kUnpackBytes, mesh_entry::fn::kCopyBlock,
        mesh_entry::fn::kPaintEntries, mesh_entry::fn::kPaintEntriesBase,
        mesh_entry::fn::kApplyColourTable, mesh_entry::fn::kApplyNodeBlock,
        mesh_entry::fn::kApplyEntryOverride, mesh_entry::fn::kWalkEntries,
        part_frames::fn::kLookFrame, part_frames::fn::kComputePartMatrices,
        model_config::fn::kInit, model_config::fn::kPrepare, model_config::fn::kComputeParamFloats,
        model_config::fn::kInitFloatTables, model_config::fn::kInitParamEntry,
        model_config::fn::kCopyParams3696, model_config::fn::kInitBlock60,
        model_config::fn::kInitBlock120, model_config::fn::kInitRecord24,
        model_config::fn::kInitBlock156, model_config::fn::kInitBlock52,
        model_config::fn::kSetDefaultTriplet, model_config::fn::kClearPair36,
        cockpit_dials::fn::kComputeValue, cockpit_dials::fn::kComputeValues2,
        cockpit_dials::fn::kLookupPair, cockpit_dials::fn::kTableHalf32, cockpit_dials::fn::kTable48,
        cockpit_dials::fn::kIsSpecialCode, cockpit_dials::fn::kIsEndChar,
        cockpit_dials::fn::kCodeToIndex, cockpit_dials::fn::kCodePair,
        cockpit_dials::fn::kStoreMinus18Pair,
    };
    // Uses EXPECT rather than ASSERT, so one run reports every address that lacks a row instead of
    // stopping at the first.
    for (uint32_t address : named) {
        std::ostringstream name;
        // Spells the address the way the functions are named: 0x820D3688 becomes sub_820D3688. The
        // width holds for the next insertion alone, so setw has to come after the prefix; placed
        // before it, it would pad "sub_" to eight characters and leave the address unpadded.
        name << "sub_" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << address;
        EXPECT_TRUE(InTable(address)) << name.str() << " is named by the records but has no row";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
