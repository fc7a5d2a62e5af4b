// PlayerInput::Control's switch table: both constant sets write the title's
// table (one byte a control, each the offset of its own case inside the
// function from the cases' base); the translated control jumps through the
// table's byte, so a table with two bytes exchanged reads the other
// control's action while the native keeps its own switch; the words other
// areas name just past the table leave every control's byte in place; and a
// byte that names no case ends the process with the unresolved-call line.
#include <cstdio>
#include <set>
#include <string>

#include "input_fixture.h"
#include "records/game_modes.h"
#include "records/message_tables.h"

namespace input_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cs = rf::control_switch;
namespace sb = ph::control_switch_bytes;

constexpr uint32_t kFunctionStart = rf::kPlayerInputControl;
constexpr uint32_t kFunctionEnd = 0x82102600u;

uint32_t CaseOfByte(const GuestImage& image, uint32_t control) {
    return cs::kCaseBase + image.Read<uint8_t>(sb::kTable + control);
}

TEST(SwitchTable, BothSetsWriteTheTitlesTableOfDistinctCasesInsideTheFunction) {
    std::set<uint32_t> cases;
    for (const ConstantSet set : kBothSets) {
        GuestImage image;
        ph::WriteTitleConstants(image, set);
        for (uint32_t c = 0; c < sb::kEntries; ++c) {
            const uint32_t code = CaseOfByte(image, c);
            EXPECT_EQ(code, cs::kCases[c]) << c;
            EXPECT_GE(code, kFunctionStart) << c;
            EXPECT_LT(code, kFunctionEnd) << c;
            EXPECT_NE(code, rf::kPairReadOfControl1) << c;  // a function of its own, not a case
            cases.insert(code);
        }
    }
    EXPECT_EQ(cases.size(), size_t{sb::kEntries});
}

TEST(SwitchTable, NoOtherWordOfTheSetsCoversTheTablesBytes) {
    const uint32_t table_end = sb::kTable + sb::kEntries;
    EXPECT_LE(table_end, cs::kNextTitleWord);
    for (const ph::TitleWord& word : ph::TitleWords()) {
        if (word.address >= sb::kTable && word.address < sb::kTable + 4 * sb::kWords) continue;  // the table's own
        EXPECT_FALSE(word.address < table_end && word.address + 4 > sb::kTable) << std::hex << word.address;
    }
}

// What other areas write into the image after the shared sets: the
// static initialisers' floats, the empty delegate class's invoke slot (the
// race flow's fixture) and the game modes' base class table.
void WriteNeighbours(const GuestImage& image) {
    image.Write<float>(cs::kNextTitleWord, 1.5f);
    image.Write<float>(0x820069C4u, -2.25f);
    image.Write<uint32_t>(game_core::table_delegate::kEmptyClass + 4 * game_core::table_delegate::kSlotInvoke,
                          0x82F03010u);
    image.Write<uint32_t>(game_core::game_mode::kBaseClass, 0x82F04000u);
}

TEST(SwitchTable, TheWordsOtherAreasWriteAfterTheTableLeaveEveryControlDispatchingAsTheTitles) {
    const GuestImage image = MakeImage(ConstantSet::kPlausible);
    WriteNeighbours(image);
    test_support::FakeCallees fakes(image);
    FakePads pads(fakes, image, Words());
    for (uint32_t c = 1; c < sb::kEntries; ++c) {
        SCOPED_TRACE("control " + std::to_string(c));
        pads.ClearReads();
        PPCContext ctx = CallContext(kPlayer, c, rf::read_kind::kAnalogRaw, kOut);
        sub_82102488(ctx, image.base());
        ASSERT_FALSE(pads.Reads().empty());
        EXPECT_EQ(pads.Reads()[0].action, RowOf(c).first);
        EXPECT_EQ(ctx.r3, uint64_t{RowOf(c).source});
    }
}

TEST(SwitchTable, TheTranslatedControlJumpsThroughTheTablesByteAndTheNativeKeepsItsSwitch) {
    const GuestImage image = MakeImage(ConstantSet::kScrambled);
    // Controls 3 (action 155) and 13 (action 163, source kind 0) exchanged.
    image.Write<uint8_t>(sb::kTable + 3, cs::OffsetOf(13));
    image.Write<uint8_t>(sb::kTable + 13, cs::OffsetOf(3));
    test_support::FakeCallees fakes(image);
    FakePads pads(fakes, image, Words());
    PPCContext translated = CallContext(kPlayer, 3, rf::read_kind::kAnalogRaw, kOut);
    PPCContext native = translated;
    sub_82102488(translated, image.base());
    ASSERT_EQ(pads.Reads().size(), 1u);
    EXPECT_EQ(pads.Reads()[0].action, 163u);
    EXPECT_EQ(translated.r3, 0u);
    pads.ClearReads();
    NativeControl(native, image.base());
    ASSERT_EQ(pads.Reads().size(), 1u);
    EXPECT_EQ(pads.Reads()[0].action, 155u);
    EXPECT_EQ(native.r3, 1u);
}

// A byte that lands on no case: inside case 1 after its call, just past the
// last case (the function's end), and the highest byte.
struct ForeignByte {
    const char* name;
    uint8_t offset;
};

class ForeignSwitchByteDeathTest : public testing::TestWithParam<ForeignByte> {};

TEST_P(ForeignSwitchByteDeathTest, EndsWithTheUnresolvedCallLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const uint32_t target = cs::kCaseBase + GetParam().offset;
    char line[64];
    std::snprintf(line, sizeof line, "Unresolved call from 0x821024CC to 0x%08X", target);
    EXPECT_DEATH(
        {
            const GuestImage image = MakeImage(ConstantSet::kPlausible);
            image.Write<uint8_t>(sb::kTable + 17, GetParam().offset);
            PPCContext ctx = CallContext(kPlayer, 17, rf::read_kind::kHeld, kOut);
            sub_82102488(ctx, image.base());
        },
        line);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ForeignSwitchByteDeathTest,
                         testing::Values(ForeignByte{"IntoCase1AfterItsCall", 0x04},
                                         ForeignByte{"PastTheLastCase", 0xF8},
                                         ForeignByte{"TheHighestByte", 0xFF}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_test
