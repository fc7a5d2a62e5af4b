// The save-data blocks: the slot table, what creation writes and the failed
// allocation.
#include <gtest/gtest.h>

#include "modes_fixture.h"
#include "records/rank_table.h"
#include "records/save_data.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;

constexpr uint32_t kTimeBits = 0x3F2A5C11u;  // a float constant no default would give

class SaveData : public ModesTest {
protected:
    SaveData() {
        // Creation takes these constants from guest memory, so they must be in place before a test
        // calls it.
        Write<uint32_t>(save_slots::kTimeConstant, kTimeBits);
        Write<uint32_t>(rank_entry::kClearedTime, 0x00123456u);
        // No behaviour is given, so the test can count the calls and see their arguments while the
        // record's fields keep what creation itself wrote.
        BindNamed(kSaveDataInit, "SaveData::Init");
        BindNamed(kEntry76Clear, "");
        // A value that is no block's address: it shows whether a call replaced slot 0 or left it
        // alone.
        Write<uint32_t>(save_slots::kTable, 0x1111u);
        Write<uint32_t>(save_slots::kSecond, 0);
    }

    // Takes the address of the options, since they lie at different offsets in the single block
    // and in the pair block.
    void ExpectOptionDefaults(uint32_t options) const {
        for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(Read<uint32_t>(options + 4 * i), 1u) << i;
        EXPECT_EQ(Read<uint32_t>(options + 24), 2u);
        EXPECT_EQ(Read<uint8_t>(options + 28), 15u);
        EXPECT_EQ(Read<uint8_t>(options + 29), 15u);
        EXPECT_EQ(Read<uint16_t>(options + 30), 0xCDCDu) << "bytes +30, +31 are not written";
        EXPECT_EQ(Read<uint32_t>(options + 32), 0u);
        for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(Read<uint8_t>(options + 36 + i), 0u);
        EXPECT_EQ(Read<uint16_t>(options + 42), 0xCDCDu);
        const uint32_t controls[15] = {18, 14, 13, 9, 0, 10, 16, 15, 24, 7, 17, 0, 25, 8, 11};
        // The same 15 words stand four times, 60 bytes apart: 44, 104, 164 and 224.
        for (uint32_t table : {44u, 104u, 164u, 224u})
            for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(Read<uint32_t>(options + table + 4 * i), controls[i]) << table;
    }
    void ExpectTimePairs(uint32_t record) const {
        // Offsets of the two-word pairs, the time constant followed by zero: one at 4940, fifteen
        // at 5008 to 5680 in steps of 48, and nine at 5928 to 5992 in steps of 8.
        std::vector<uint32_t> at = {4940};
        for (uint32_t k = 0; k < 15; ++k) at.push_back(5008 + 48 * k);
        for (uint32_t k = 0; k < 9; ++k) at.push_back(5928 + 8 * k);
        for (uint32_t offset : at) {
            EXPECT_EQ(Read<uint32_t>(record + offset), kTimeBits) << offset;
            EXPECT_EQ(Read<uint32_t>(record + offset + 4), 0u) << offset;
        }
        // 5680 is the last pair of the 48-byte run (5008 + 48 * 14). The word after it still has
        // the heap's fill, so only the pair itself is written.
        EXPECT_EQ(Read<uint32_t>(record + 5680 + 8), 0xCDCDCDCDu);
    }
};

TEST_F(SaveData, CreateSlotZeroBuildsTheBlock) {
    Call(&sub_821057C8, 0);
    ASSERT_EQ(AllocationsOf(save_block::kSize), 1u);
    const uint32_t block = allocations_[0].first;
    // The getter must answer the new block for slot 0, in place of the 0x1111 from the
    // constructor.
    EXPECT_EQ(Call(&sub_82105620, 0), block);
    ExpectTimePairs(block);
    ASSERT_EQ(fakes_.CallsTo(kSaveDataInit).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kSaveDataInit)[0].at_entry.r3), block);
    ExpectOptionDefaults(block + save_block::kOptions);
    // The heap hands out blocks filled with 0xCD, so a zero here was written by creation.
    for (uint32_t w = 0; w < 12; w += 4) EXPECT_EQ(Read<uint32_t>(block + save_block::kSoundBankHolder + w), 0u);
    const uint32_t tables = block + save_block::kRankTables;
    for (uint32_t w = 0; w < 16; w += 4) EXPECT_EQ(Read<uint32_t>(tables + w), 0u);
    // Each of the 22 tables must be empty, with no head, a count of zero and its free chain
    // starting at node 0.
    for (uint32_t i = 0; i < 22; ++i) {
        const uint32_t table = tables + rank_tables::kTables + rank_table::kSize * i;
        EXPECT_EQ(Read<int16_t>(table + rank_table::kHead), -1) << i;
        EXPECT_EQ(Read<uint16_t>(table + rank_table::kCount), 0u) << i;
        EXPECT_EQ(Read<int16_t>(table + rank_table::kFreeHead), 0) << i;
    }
    // One call for each table's best record.
    EXPECT_EQ(fakes_.CallsTo(kEntry76Clear).size(), 22u);
}

TEST_F(SaveData, AFailedAllocationStoresZeroAndStops) {
    FailAllocationsOf(save_block::kSize);
    LogCapture capture;
    Call(&sub_821057C8, 1);
    const std::string err = capture.Text();
    // Slot 1 is the second word of the slot table.
    EXPECT_EQ(Read<uint32_t>(save_slots::kTable + 4), 0u);
    EXPECT_EQ(Read<uint32_t>(save_slots::kTable), 0x1111u) << "other slots untouched";
    EXPECT_TRUE(fakes_.CallsTo(kSaveDataInit).empty());
    EXPECT_TRUE(fakes_.CallsTo(kEntry76Clear).empty());
    // With a block address of 0, the options would land at their bare offset, so that offset is
    // read here as an address.
    EXPECT_EQ(Read<uint32_t>(save_block::kOptions), 0u) << "nothing written at guest address 0";
    EXPECT_NE(err.find("could not be allocated"), std::string::npos) << err;
}

TEST_F(SaveData, ThePairBlockHoldsTwoRecordsAndIsReleasedOnce) {
    Call(&sub_82105740);
    ASSERT_EQ(AllocationsOf(save_pair_block::kSize), 1u);
    const uint32_t block = allocations_[0].first;
    EXPECT_EQ(Call(&sub_82105678), block);
    // The pair block is also what slot 1 answers, so both getters must agree on it.
    EXPECT_EQ(Call(&sub_82105620, 1), block);
    ExpectTimePairs(block);
    // The second record has the same layout as the first and must get its own time pairs.
    ExpectTimePairs(block + save_pair_block::kSecond);
    const auto inits = fakes_.CallsTo(kSaveDataInit);
    // Init runs once for each record, the first one before the second.
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(inits[0].at_entry.r3), block);
    EXPECT_EQ(static_cast<uint32_t>(inits[1].at_entry.r3), block + save_pair_block::kSecond);
    // The options are checked at one place in the block, apart from the two records.
    ExpectOptionDefaults(block + save_pair_block::kOptions);

    Call(&sub_82105638);
    EXPECT_EQ(Freed(), std::vector<uint32_t>{block});
    // Release clears the word as well as freeing the block; that is what lets the second call
    // below find nothing to free.
    EXPECT_EQ(Read<uint32_t>(save_slots::kSecond), 0u);
    Call(&sub_82105638);
    EXPECT_EQ(Freed().size(), 1u) << "with no block, release does nothing";
}

TEST_F(SaveData, AFailedPairAllocationStoresZeroAndStops) {
    FailAllocationsOf(save_pair_block::kSize);
    LogCapture capture;
    Call(&sub_82105740);
        EXPECT_EQ(Read<uint32_t>(save_slots::kSecond), 0u);
    // Neither record may be initialised when there is no block to hold them.
    EXPECT_TRUE(fakes_.CallsTo(kSaveDataInit).empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
