// The race data's small calls: RaceData::Word8 reads the set-up's type,
// RaceData::FillSetup hands the set-up record, key and type to
// RaceSetup::Fill, and RaceData::AddStage appends a stage of a type to the
// stage list (type 4 none).
#include <string>

#include "data_fixture.h"
#include "qel_pch.h"
#include "support/differential.h"

namespace data_test {
namespace {
namespace QEL_TEST_UNIT {

// Calls three small translated functions and checks the value returned, the arguments passed on or
// the words written. The read test compares the full 64-bit register, the fill test inspects the
// registers at the entry of a fake RaceSetup::Fill, and the stage test compares the image with a
// clone taken before the call.
class SetupTest : public RaceDataTest {};

TEST_F(SetupTest, Word8ReadsTheSetUpsType) {
    // With the top bit set, a sign-extending load would return 0xFFFFFFFF80000021 and fail the
    // 64-bit compare.
    SetRaceWord(rd::kSetupType, 0x80000021u);
    PPCContext ctx = Context();
    ctx.r3 = 0xFFFFFFFFFFFFFFFFull;
    Run(&sub_820FF958, ctx);
    EXPECT_EQ(ctx.r3, 0x80000021u) << "lwz zero-extends";
}

TEST_F(SetupTest, FillSetupFillsTheRaceDatasSetUpRecord) {
    fakes_.BindBody(kSetupFill);
    PPCContext ctx = Context();
    // The arguments move up one register to make room for the record's address: 13 goes from r3 to
    // r4 and 48 from r4 to r5.
    ctx.r3 = kHigh | 13;
    ctx.r4 = kHigh | 48;
    ctx.lr = 0x82004321u;
    Run(&sub_82101D38, ctx);
    const auto calls = fakes_.CallsTo(kSetupFill);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), race::RaceField(rd::kSetup));
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 13u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), 48u);
    EXPECT_EQ(calls[0].at_entry.lr, 0x82004321u) << "a tail call";
}

struct StageCase {
    std::string name;
    uint32_t type;
    bool added;
};
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class AddStageTest : public RaceDataTest, public testing::WithParamInterface<StageCase> {};

TEST_P(AddStageTest, AppendsAStageOfTheTypeExceptTypeFour) {
    // Two stages are already counted, so a new one must land at index 2 and raise the count to 3.
    SetRaceWord(rd::kStageCount, 2);
    const GuestImage before = image_.Clone();
    PPCContext ctx = Context();
    ctx.r3 = GetParam().type;
    Run(&sub_82101828, ctx);
    if (GetParam().added) {
        EXPECT_EQ(Word(race::Stage(2) + rd::stage::kType), GetParam().type);
        EXPECT_EQ(RaceWord(rd::kStageCount), 3u);
    } else {
        EXPECT_EQ(RaceWord(rd::kStageCount), 2u);
    }
    const auto changes = test_support::ChangedAddresses(before, image_, 8, [](uint32_t address) {
        const bool on_stack = address - (test_support::kStackTop - test_support::kStackSize) < test_support::kStackSize;
        // True for the word's four bytes; lower addresses wrap to large values.
        const bool type = address - (race::Stage(2) + rd::stage::kType) < 4;
        const bool count = address - race::RaceField(rd::kStageCount) < 4;
        return !on_stack && !type && !count;
    });
    EXPECT_TRUE(changes.empty()) << "changed: 0x" << std::hex << (changes.empty() ? 0 : changes[0]);
    EXPECT_EQ(ctx.r1, Context().r1);
}

// Type 5 next to type 4 shows that the refusal does not cover everything from 4 up.
INSTANTIATE_TEST_SUITE_P(
    Types, AddStageTest,
    testing::Values(StageCase{"TypeOneIsAppended", 1, true}, StageCase{"TypeZeroIsAppended", 0, true},
                    StageCase{"TypeFourAddsNoStage", 4, false}, StageCase{"TypeFiveIsAppended", 5, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace data_test
