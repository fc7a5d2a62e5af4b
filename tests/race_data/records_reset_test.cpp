// The racer records' construction and resets, translated only: every byte
// each leaves in a record full of garbage, the words it must not touch, and
// the calls it makes, with c (K34) from both constant sets.
#include <bit>
#include <string>

#include <gtest/gtest.h>

#include "guest/byte_order.h"
#include "records_fixture.h"
#include "setups_table.h"
#include "support/differential.h"

namespace records_test {
namespace {
namespace QEL_TEST_UNIT {

namespace er = rd::entry_record;
namespace en = rd::entries;
namespace rr = rd::racer_records;

std::string SetName(const ::testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

class Resets : public RacerRecords, public ::testing::WithParamInterface<ConstantSet> {
protected:
    Resets() : RacerRecords(GetParam()) {}
    uint32_t c() const { return CWord(set_); }
};

INSTANTIATE_TEST_SUITE_P(Sets, Resets, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

// The constructor writes the average {c, 0} and nothing else; r3 stays the
// record.
TEST_P(Resets, TheConstructorSetsTheAverageToCWithNoWeight) {
    const uint32_t entry = EntryAt(RecordAt(3), 2);
    const GuestImage after = image_.Clone();
    const PPCContext ctx = Call(after, &sub_82101D20, {entry});
    EXPECT_EQ(after.Read<uint32_t>(entry + er::kAverage + rd::average::kMean), c());
    EXPECT_EQ(after.Read<uint32_t>(entry + er::kAverage + rd::average::kWeight), 0u);
    EXPECT_EQ(ctx.r3, entry);
    for (const uint32_t address : ChangedOffStack(image_, after))
        EXPECT_LT(address - (entry + er::kAverage), 8u) << std::hex << address;
}

// EntryRecord::Reset writes its fields and leaves +788, the run +836 to +963
// and the half-word after +964 as they were; nothing outside the record
// changes.
TEST_P(Resets, EntryRecordResetWritesItsOwnFieldsOnly) {
    const uint32_t entry = EntryAt(RecordAt(5), 1);
    const auto before = ReadBytes(image_, entry, er::kSize);
    const GuestImage after = image_.Clone();
    Call(after, &sub_82101EB0, {entry});
    const int64_t at = FirstDifference(after, entry, ResetEntryRecord(before, c(), false));
    EXPECT_EQ(at, -1) << "first wrong byte at entry record +" << at;
    EXPECT_EQ(after.Read<uint32_t>(entry + er::kWord788), image_.Read<uint32_t>(entry + er::kWord788));
    for (const uint32_t address : ChangedOffStack(image_, after, 1024))
        ASSERT_LT(address - entry, er::kSize) << std::hex << address;
}

// Its calls: Entry76::Clear on the ten time records in order, then
// Average::Add once on a scratch {c, 0} in its own frame, with c and weight 1.
TEST_P(Resets, EntryRecordResetClearsTheTenTimesAndAddsCOnceToAScratchAverage) {
    const uint32_t entry = EntryAt(RecordAt(0), 3);
    uint32_t scratch_mean = 0, scratch_weight = 0xDEADu;
    fakes_.BindBody(fn::kAverageAdd, [&](PPCContext& ctx, uint8_t* base) {
        scratch_mean = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3));
        scratch_weight = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4);
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4, 1);
    });
    const GuestImage after = image_.Clone();
    const PPCContext ctx = Call(after, &sub_82101EB0, {entry});

    const auto clears = fakes_.CallsTo(fn::kEntry76Clear);
    ASSERT_EQ(clears.size(), er::kTimeCount);
    for (uint32_t k = 0; k < er::kTimeCount; ++k)
        EXPECT_EQ(static_cast<uint32_t>(clears[k].at_entry.r3), entry + er::kTimes + rd::entry76::kSize * k) << k;
    const auto adds = fakes_.CallsTo(fn::kAverageAdd);
    ASSERT_EQ(adds.size(), 1u);
    const PPCContext& add = adds[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(add.r3), static_cast<uint32_t>(add.r1) + 80) << "the scratch is the frame's +80";
    EXPECT_LT(static_cast<uint32_t>(add.r1), static_cast<uint32_t>(ctx.r1)) << "the scratch lies in the callee's frame";
    EXPECT_EQ(static_cast<uint32_t>(add.r5), 1u);
    EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(add.f1)), c());
    EXPECT_EQ(scratch_mean, c());
    EXPECT_EQ(scratch_weight, 0u);
    // The average is the scratch as Average::Add left it, copied word by word.
    EXPECT_EQ(after.Read<uint32_t>(entry + er::kAverage + rd::average::kMean), c());
    EXPECT_EQ(after.Read<uint32_t>(entry + er::kAverage + rd::average::kWeight), 1u);
    EXPECT_EQ(ctx.r1, test_support::MakeContext().r1) << "the frame is closed";
    EXPECT_EQ(ctx.lr, kReturnAddress);
}

// Entries::Reset: its words, the four entry records with their 12,000s, the
// default set-up with its flags word 1; the save words +3,916 and +3,928
// keep what they held.
TEST_P(Resets, EntriesResetWritesEveryWordButTheSaveWords) {
    const uint32_t record = RecordAt(40);
    const auto before = ReadBytes(image_, record, en::kSize);
    const GuestImage after = image_.Clone();
    Call(after, &sub_82101F68, {record});
    const int64_t at = FirstDifference(after, record, ResetEntries(before, c()));
    EXPECT_EQ(at, -1) << "first wrong byte at Entries +" << at;
    EXPECT_EQ(after.Read<uint32_t>(record + en::kWord3916), image_.Read<uint32_t>(record + en::kWord3916));
    EXPECT_EQ(after.Read<uint32_t>(record + en::kWord3928), image_.Read<uint32_t>(record + en::kWord3928));
    for (const uint32_t address : ChangedOffStack(image_, after, 4096))
        ASSERT_LT(address - record, en::kSize) << std::hex << address;
    const auto setups = fakes_.CallsTo(fn::kSetupDefault);
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(setups[0].at_entry.r3), record + en::kSetup);
    EXPECT_EQ(fakes_.CallCount(fn::kAverageAdd), en::kRecordCount);
}

// RacerRecords::Reset on a list of garbage: count 0 and +303,076 0, and
// every one of the 77 records as a reset of zeros leaves it; the words just
// before and after the list keep their values.
TEST_P(Resets, RacerRecordsResetLeavesEveryRecordReset) {
    const GuestImage after = image_.Clone();
    Call(after, &sub_82101FD0, {kList});
    EXPECT_EQ(after.Read<uint32_t>(kCountWord), 0u);
    EXPECT_EQ(after.Read<uint32_t>(kListWord), 0u);
    const std::vector<uint8_t> reset = ResetEntries(std::vector<uint8_t>(en::kSize, 0), c());
    for (uint32_t k = 0; k < rr::kRecordCount; ++k) {
        const int64_t at = FirstDifference(after, RecordAt(k), reset);
        EXPECT_EQ(at, -1) << "record " << k << ": first wrong byte at +" << at;
    }
    EXPECT_EQ(after.Read<uint32_t>(kList - 4), image_.Read<uint32_t>(kList - 4));
    EXPECT_EQ(after.Read<uint32_t>(kListEnd), image_.Read<uint32_t>(kListEnd));
    const auto outside = test_support::ChangedAddresses(image_, after, 8, [](uint32_t address) {
        const bool on_stack = address - (test_support::kStackTop - test_support::kStackSize) < test_support::kStackSize;
        return !on_stack && address - kList >= rr::kSize;
    });
    EXPECT_TRUE(outside.empty()) << "wrote 0x" << std::hex << outside.front();
}

// The records are reset in order, each through its own set-up, after the
// list was cleared (the fakes see zeros where the garbage was).
TEST_P(Resets, RacerRecordsResetResetsTheRecordsInOrder) {
    std::vector<uint32_t> counts_seen;
    fakes_.BindBody(fn::kSetupDefault, [&](PPCContext& ctx, uint8_t* base) {
        counts_seen.push_back(guest::load_be<uint32_t>(base, kCountWord));
        EXPECT_EQ(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + rd::race_setup::kType), 0u)
            << "the set-up was not cleared first";
    });
    const GuestImage after = image_.Clone();
    Call(after, &sub_82101FD0, {kList});
    const auto setups = fakes_.CallsTo(fn::kSetupDefault);
    ASSERT_EQ(setups.size(), rr::kRecordCount);
    for (uint32_t k = 0; k < rr::kRecordCount; ++k)
        EXPECT_EQ(static_cast<uint32_t>(setups[k].at_entry.r3), RecordAt(k) + en::kSetup) << k;
    EXPECT_EQ(counts_seen.front(), 0u) << "the count is 0 before the first record is reset";
    EXPECT_EQ(fakes_.CallCount(fn::kEntry76Clear), uint64_t{rr::kRecordCount} * en::kRecordCount * er::kTimeCount);
    EXPECT_EQ(fakes_.CallCount(fn::kAverageAdd), uint64_t{rr::kRecordCount} * en::kRecordCount);
}

// ---- The resets with their real callees ----

// Entry76::Clear, Average::Add and RaceSetup::SetDefault as they are built,
// over the set-up table of each constant set: the list's reset leaves the
// words the faked runs above expect, the set-up pairs those of entry 0 of
// the table in the image.
class RealResets : public RacerRecords, public ::testing::WithParamInterface<ConstantSet> {
protected:
    RealResets() : RacerRecords(GetParam(), Callees::kReal) {}
};

INSTANTIATE_TEST_SUITE_P(Sets, RealResets, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

TEST_P(RealResets, RacerRecordsResetLeavesEveryRecordReset) {
    const GuestImage after = image_.Clone();
    Call(after, &sub_82101FD0, {kList});
    EXPECT_EQ(after.Read<uint32_t>(kCountWord), 0u);
    EXPECT_EQ(after.Read<uint32_t>(kListWord), 0u);
    const std::vector<uint8_t> reset = ResetEntries(std::vector<uint8_t>(en::kSize, 0), CWord(set_),
                                                    setups_test::PairWord(setups_test::EntryOf(0, set_).pairs[0]),
                                                    setups_test::PairWord(setups_test::LastPairOf(0, set_)));
    for (uint32_t k = 0; k < rr::kRecordCount; ++k) {
        const int64_t at = FirstDifference(after, RecordAt(k), reset);
        EXPECT_EQ(at, -1) << "record " << k << ": first wrong byte at +" << at;
    }
    const auto outside = test_support::ChangedAddresses(image_, after, 8, [](uint32_t address) {
        const bool on_stack = address - (test_support::kStackTop - test_support::kStackSize) < test_support::kStackSize;
        return !on_stack && address - kList >= rr::kSize;
    });
    EXPECT_TRUE(outside.empty()) << "wrote 0x" << std::hex << outside.front();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace records_test
