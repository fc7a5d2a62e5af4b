// The stage list's reset, its reset that keeps the race's flag word, the move
// to the next stage and what a fresh list answers, under both forms of the
// accessors it is read through.
#include <string>

#include <gtest/gtest.h>

#include "stages_fixture.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/flags.h"

namespace stages_test {
namespace {
namespace QEL_TEST_UNIT {

namespace stage = rd::stage;
namespace stages = rd::stages;

// Returned by reference because the ScopedSwitch in FreshList sets the flag through it, which is
// how a bool test parameter picks the accessor form.
kivo::cvar::BoolValue& AccessorSwitch() { return FLAGS_native_vehicle_accessors_storage_(); }

// Every byte of a reset list: each stage's type 4, its slots {-1, 2} and
// every other word 0; the list's words 0, but +1,220 as given; the rank table
// as RankTable::Init leaves a cleared one.
void ExpectResetList(const GuestImage& image, const std::array<uint8_t, 408>& rank_table, uint32_t word1220 = 0) {
    for (uint32_t k = 0; k < stages::kRecordCount; ++k) {
        SCOPED_TRACE("stage " + std::to_string(k));
        // Steps word by word over the whole record, so words that have no named constant are
        // checked as well.
        for (uint32_t offset = 0; offset < stages::kRecordSize; offset += 4) {
            uint32_t expected = 0;
            if (offset == stage::kType) expected = stage::kNoStage;
            // The slot array ends where the racer count begins. Within it the first word of each
            // slot must be -1 and the rest 2, so a reset that merely zeroed the record would fail
            // here.
            if (offset >= stage::kSlots && offset < stage::kRacerCount)
                expected = (offset - stage::kSlots) % stage::kSlotSize == 0 ? stage::kEmptyId : stage::kEmptyWord;
            EXPECT_EQ(image.Read<uint32_t>(StageAt(k) + offset), expected) << "+" << offset;
        }
    }
    EXPECT_EQ(image.Read<uint32_t>(kCountWord), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kCurrentWord), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kList + stages::kWord808), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kList + stages::kWord1220), word1220);
    // ASSERT stops at the first wrong byte rather than reporting hundreds, but it leaves only this
    // helper: the calling test carries on.
    for (uint32_t b = 0; b < rank_table.size(); ++b)
        ASSERT_EQ(image.Read<uint8_t>(kRankTable + b), rank_table[b]) << "rank table +" << b;
}

class StagesReset : public StageList {
protected:
    // The list and its rank table full of garbage, every word different.
    void FillWithGarbage() {
        // The multiplier is odd, so different offsets give different words modulo 2^32. For
        // example +4 gives 0x78DDE6C4 ^ 0xC3000000 = 0xBBDDE6C4. No word comes out 0, so a word
        // the reset skips cannot pass for a cleared one.
        for (uint32_t offset = 0; offset < stages::kSize; offset += 4)
            image_.Write<uint32_t>(kList + offset, 0xC3000000u ^ (offset * 0x9E3779B1u));
        // A fixed, nonzero word replaces the garbage here, so the tests can tell a reset that
        // keeps it from one that clears it.
        image_.Write<uint32_t>(kList + stages::kWord1220, 0x00002200u);
    }
};

TEST_F(StagesReset, ClearsAListOfGarbageToTenEmptyStagesAndAFreshRankTable) {
    FillWithGarbage();
    const auto rank_table = InitialisedRankTable(image_);
    // Cloned last, so that it holds the image just as the call finds it. The range check on
    // changed addresses is one unsigned compare: an address below kList wraps to a huge difference
    // and fails like one past the end.
    const GuestImage before = image_.Clone();
    const PPCContext after = Call(image_, &sub_82101860, {kList});
    ExpectResetList(image_, rank_table);
    // Nothing outside the 1,224 bytes, the stack aside.
    for (const uint32_t address : ChangedOffStack(before, image_, 4096))
        EXPECT_LT(address - kList, stages::kSize) << std::hex << address;
    EXPECT_EQ(static_cast<uint32_t>(after.r1), static_cast<uint32_t>(test_support::MakeContext().r1));
    EXPECT_EQ(after.lr, kReturnAddress);
}

// The rank table RankTable::Init leaves: every node free in order, the
// ranked list empty. Its 76-byte entry buffer is cleared by Entry76::Clear.
TEST_F(StagesReset, InitialisesTheRankTableAtPlus812) {
    FillWithGarbage();
    Call(image_, &sub_82101860, {kList});
    EXPECT_EQ(image_.Read<int16_t>(kRankTable + 40), 0);   // the free list starts at node 0
    EXPECT_EQ(image_.Read<int16_t>(kRankTable + 44), -1);  // the ranked list is empty
    EXPECT_EQ(image_.Read<int16_t>(kRankTable + 46), -1);
    EXPECT_EQ(image_.Read<uint16_t>(kRankTable + 48), 0u);
    // Each 4-byte node starts with the index of the next free one: node 0 holds 1, node 8 holds 9,
    // and node 9 ends the chain with -1.
    for (int16_t node = 0; node < 10; ++node)
        EXPECT_EQ(image_.Read<int16_t>(kRankTable + 4 * node), node == 9 ? -1 : node + 1) << node;
    const auto calls = fakes_.CallsTo(fn::kEntry76Clear);
    // Must be fatal, as calls[0] below would read past an empty vector.
    ASSERT_EQ(calls.size(), 1u);
    // The entry buffer is the tail of the table: 332 + 76 = 408 bytes, and 812 + 408 = 1,220, so
    // the flag word follows it directly.
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kRankTable + 332);
}

TEST_F(StagesReset, KeepsTheCallersSavedRegister) {
    // The context is built by hand so that r31 can carry a marker. The marker fills all 64 bits,
    // so restoring just the low half would show.
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kList;
    ctx.r31 = 0x3131313131313131ull;
    ctx.lr = kReturnAddress;
    sub_82101860(ctx, image_.base());
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(ctx.lr, kReturnAddress);
}

TEST_F(StagesReset, ResetKeepingWord1220ResetsAllElseAndKeepsTheFlagWord) {
    FillWithGarbage();
    const auto rank_table = InitialisedRankTable(image_);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kList;
    ctx.r30 = 0x3030303030303030ull;
    ctx.r31 = 0x3131313131313131ull;
    ctx.lr = kReturnAddress;
    sub_82101900(ctx, image_.base());
    // The same check as for the plain reset, with the word planted by FillWithGarbage as the sole
    // difference.
    ExpectResetList(image_, rank_table, 0x00002200u);
    EXPECT_EQ(ctx.r30, 0x3030303030303030ull);
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(ctx.lr, kReturnAddress);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), static_cast<uint32_t>(test_support::MakeContext().r1));
}

TEST_F(StagesReset, PlainResetClearsTheFlagWord) {
    FillWithGarbage();
    Call(image_, &sub_82101860, {kList});
    EXPECT_EQ(image_.Read<uint32_t>(kList + stages::kWord1220), 0u);
}

// ---- Stages::Advance ----

struct AdvanceCase {
    const char* name;
    uint32_t count, current;
    // What Advance returns in r3: 1 when it moved on, 0 when it wiped the list.
    uint64_t result;
    bool wipes;  // else current + 1
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }

// The results follow one signed test: move while current < count - 1, else wipe. Count 0x80000000
// less 1 wraps to 0x7FFFFFFF, so 5 is below it and the list moves on; count 0xFFFFFFF0 less 1 is
// -17, so 0 is not below it and the list is wiped.
constexpr AdvanceCase kAdvanceCases[] = {
    {"MovesFromTheFirstOfTwoStagesToTheSecond", 2, 0, 1, false},
    {"WipesTheListAtTheLastOfTwoStages", 2, 1, 0, true},
    {"WipesTheListOfOneStage", 1, 0, 0, true},
    {"WipesAnEmptyList", 0, 0, 0, true},
    {"MovesFromAStageBeforeTheFirstComparedSigned", 3, 0xFFFFFFFEu, 1, false},
    {"WipesAListWhoseCurrentStageIsPastItsCount", 3, 7, 0, true},
    {"MovesUnderACountWhoseLastIndexWrapsPositive", 0x80000000u, 5, 1, false},
    {"WipesUnderANegativeCount", 0xFFFFFFF0u, 0, 0, true},
};

class StagesAdvance : public StageList, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(StagesAdvance, MovesOnOrWipesTheListAndItsRankTable) {
    const AdvanceCase& c = GetParam();
    FillList(image_, c.count, c.current);
    const auto rank_table = InitialisedRankTable(image_);
    const GuestImage before = image_.Clone();
    const PPCContext after = Call(image_, &sub_82101940, {kList});
    EXPECT_EQ(after.r3, c.result);
    EXPECT_EQ(after.lr, kReturnAddress);
    EXPECT_EQ(static_cast<uint32_t>(after.r1), static_cast<uint32_t>(test_support::MakeContext().r1));
    if (c.wipes) {
        // No flag word is passed, so a wipe must leave +1,220 at 0 too, unlike the reset that
        // keeps it.
        ExpectResetList(image_, rank_table);
        return;
    }
    EXPECT_EQ(image_.Read<uint32_t>(kCurrentWord), c.current + 1);
    const auto changed = ChangedOffStack(before, image_);
    // Guest words are big-endian, so the low byte is at +3. This holds while the increment carries
    // nothing: 0 to 1, 5 to 6 and 0xFFFFFFFE to 0xFFFFFFFF do, but a case starting at 0xFF would
    // change +2 as well.
    EXPECT_EQ(changed, (std::vector<uint32_t>{kCurrentWord + 3}));  // the current index's low byte only
}

INSTANTIATE_TEST_SUITE_P(Cases, StagesAdvance, ::testing::ValuesIn(kAdvanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A fresh list through the accessors, both forms ----

class FreshList : public StageList, public ::testing::WithParamInterface<bool> {
protected:
    // The switch is set in the initialiser list, before the body runs, so the reset already
    // happens under the chosen form.
    FreshList() : form_(AccessorSwitch(), GetParam()) { Call(image_, &sub_82101860, {kList}); }
    test_support::ScopedSwitch form_;
};

TEST_P(FreshList, HasNoNextStageAndNoStageType) {
    EXPECT_EQ(Call(image_, &sub_820FFA30, {kList}).r3, 0u);
    // Index -1 asks for the current stage. On a fresh list that is record 0, whose cleared type is
    // the answer even though the count is 0.
    EXPECT_EQ(Call(image_, &sub_820FFBE8, {kList, kMinusOne}).r3, stage::kNoStage);
    EXPECT_EQ(Call(image_, &sub_820FFC70, {kList, kMinusOne}).r3, 0u);
}

TEST_P(FreshList, HoldsNoRacerInAnySlot) {
    // The ids include -1 and 2, the very words an empty slot holds, so a search that took an empty
    // slot for a racer would answer 1.
    for (const uint32_t id : {kMinusOne, 0u, 2u, 0x12345678u})
        EXPECT_EQ(Call(image_, &sub_820FFCF8, {kList, id, kMinusOne}).r3, 0u) << std::hex << id;
    for (uint32_t slot = 0; slot < stage::kSlotCount; ++slot) {
        EXPECT_EQ(Call(image_, &sub_820FFC98, {kList, slot, kMinusOne}).r3, stage::kEmptyId) << slot;
        EXPECT_EQ(Call(image_, &sub_820FFCC8, {kList, slot, kMinusOne}).r3, stage::kEmptyWord) << slot;
    }
}

// The front end's order: the racers of the stage being built, then its type,
// which counts it once.
TEST_P(FreshList, AddRacerThenSetTypeBuildOneStageCountedOnce) {
    Call(image_, &sub_820FFAB8, {kList, 0x77, 0x1234, kMinusOne});
    Call(image_, &sub_820FFAB8, {kList, 0x78, 0x5678, kMinusOne});
    Call(image_, &sub_820FFA50, {kList, 3, kMinusOne});
    // Had adding a racer raised the count, the second racer would have landed in stage 1; the
    // checks on stage 1 below rule that out too.
    EXPECT_EQ(image_.Read<uint32_t>(kCountWord), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(StageAt(0) + stage::kType), 3u);
    EXPECT_EQ(image_.Read<uint32_t>(StageAt(0) + stage::kRacerCount), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(SlotAt(0, 0)), 0x77u);
    EXPECT_EQ(image_.Read<uint32_t>(SlotAt(0, 0) + stage::kSlotWord), 0x1234u);
    EXPECT_EQ(image_.Read<uint32_t>(SlotAt(0, 1)), 0x78u);
    EXPECT_EQ(image_.Read<uint32_t>(SlotAt(0, 1) + stage::kSlotWord), 0x5678u);
    EXPECT_EQ(image_.Read<uint32_t>(StageAt(1) + stage::kType), stage::kNoStage);
    EXPECT_EQ(image_.Read<uint32_t>(StageAt(1) + stage::kRacerCount), 0u);
    EXPECT_EQ(Call(image_, &sub_820FFCF8, {kList, 0x78, kMinusOne}).r3, 1u);
}

TEST_P(FreshList, TwoStagesAdvanceOnceThenWipe) {
    Call(image_, &sub_820FFA50, {kList, 1, kMinusOne});
    // The first call raised the count to 1, so index -1 now means stage 1 to this setter, while
    // the getters read it as the current stage, still 0.
    Call(image_, &sub_820FFA50, {kList, 2, kMinusOne});
    EXPECT_EQ(Call(image_, &sub_820FFA30, {kList}).r3, 1u);
    EXPECT_EQ(Call(image_, &sub_82101940, {kList}).r3, 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kCurrentWord), 1u);
    // The same index -1 now reads stage 1, since the getter follows the current index that Advance
    // moved.
    EXPECT_EQ(Call(image_, &sub_820FFBE8, {kList, kMinusOne}).r3, 2u);
    EXPECT_EQ(Call(image_, &sub_820FFA30, {kList}).r3, 0u);
    EXPECT_EQ(Call(image_, &sub_82101940, {kList}).r3, 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kCountWord), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kCurrentWord), 0u);
    for (uint32_t k = 0; k < stages::kRecordCount; ++k)
        EXPECT_EQ(image_.Read<uint32_t>(StageAt(k) + stage::kType), stage::kNoStage) << k;
}

TEST_P(FreshList, IsType2Or3OnlyForTypes2And3) {
    // 0x80000002 shows that the whole word is compared: its low bits alone would match type 2.
    constexpr std::pair<uint32_t, uint64_t> kTypes[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0},
                                                        {5, 0}, {0x80000002u, 0}, {kMinusOne, 0}};
    for (const auto& [type, expected] : kTypes) {
        // Written straight into record 0, past the setter, so the count stays 0 and the current
        // stage stays record 0 for every type.
        image_.Write<uint32_t>(StageAt(0) + stage::kType, type);
        EXPECT_EQ(Call(image_, &sub_820FFC30, {kList, kMinusOne}).r3, expected) << std::hex << type;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FreshList, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace stages_test
