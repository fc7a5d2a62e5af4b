// PlayerInput::Control's switch table: both constant sets write the title's
// table (code addresses, one per control, each naming its own case inside
// the function); the translated control jumps through the table's word, so
// a table with two words exchanged reads the other control's action while
// the native keeps its own switch; and a word that names no case ends the
// process with the unresolved-call line.
#include <set>

#include "input_fixture.h"

namespace input_test {
namespace {

namespace cs = rf::control_switch;
namespace sw = ph::control_switch_words;

constexpr uint32_t kFunctionStart = rf::kPlayerInputControl;
constexpr uint32_t kFunctionEnd = 0x82102600u;

TEST(SwitchTable, BothSetsWriteTheTitlesTableOfDistinctCasesInsideTheFunction) {
    std::set<uint32_t> cases;
    for (const ConstantSet set : kBothSets) {
        GuestImage image;
        ph::WriteTitleConstants(image, set);
        for (uint32_t c = 0; c < sw::kEntries; ++c) {
            const uint32_t word = image.Read<uint32_t>(sw::kTable + 4 * c);
            EXPECT_EQ(word, cs::kCases[c]) << c;
            EXPECT_GE(word, kFunctionStart) << c;
            EXPECT_LT(word, kFunctionEnd) << c;
            EXPECT_NE(word, rf::kPairReadOfControl1) << c;  // a function of its own, not a case
            cases.insert(word);
        }
    }
    EXPECT_EQ(cases.size(), size_t{sw::kEntries});
}

TEST(SwitchTable, TheTranslatedControlJumpsThroughTheTablesWordAndTheNativeKeepsItsSwitch) {
    const GuestImage image = MakeImage(ConstantSet::kScrambled);
    // Controls 3 (action 155) and 13 (action 163, source kind 0) exchanged.
    image.Write<uint32_t>(sw::kTable + 4 * 3, cs::kCases[13]);
    image.Write<uint32_t>(sw::kTable + 4 * 13, cs::kCases[3]);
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

TEST(SwitchTableDeathTest, AWordThatNamesNoCaseEndsWithTheUnresolvedCallLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const GuestImage image = MakeImage(ConstantSet::kPlausible);
            image.Write<uint32_t>(sw::kTable + 4 * 17, 0x820069BCu);  // a class table's address, not code
            PPCContext ctx = CallContext(kPlayer, 17, rf::read_kind::kHeld, kOut);
            sub_82102488(ctx, image.base());
        },
        "Unresolved call from 0x821024CC to 0x820069BC");
}

}  // namespace
}  // namespace input_test
