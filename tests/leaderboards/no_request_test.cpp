// The step without a request and the status lines, translated: player 0's
// back action asks for a sign-in only while the mapper is active, no system
// UI is up and none is asked for yet, and the step always enters the
// leaderboards and sets the player; each status line only prints through the
// empty print.
#include "browse_world.h"
#include "leaderboards_fixture.h"

// Runs the step and the four print functions on a guest image whose callees are fakes, and checks
// them by the words left in memory and by the call log. The NoRequest constructor lays out four
// mappers that share one function table, so the step's indirect call lands in a fake that answers
// action_answer_. Each case sets the memory words and that answer before Run. The call log runs on
// through the cases, so each case compares it with the counts taken at its start.
PPC_FUNC(sub_82292938);  // Leaderboards::StepNoRequest
PPC_FUNC(sub_822916D0);  // Leaderboards::PrintStatusNone
PPC_FUNC(sub_82291C48);  // Leaderboards::PrintStatus100D
PPC_FUNC(sub_82291D28);  // Leaderboards::PrintStatus100E
PPC_FUNC(sub_82291F20);  // Leaderboards::PrintStatus100F

namespace leaderboards_test::no_request_unit {
namespace {

constexpr uint32_t kMapperTable = 0x48000000u;       // the mappers' function table
constexpr uint32_t kActionTest = 0x83F000B0u;        // the mappers' slot 10
// Each pad gets its own address, 0x48001000 for pad 0 up to 0x48001300 for pad 3, so the r3 that
// the action test receives tells which mapper was asked.
constexpr uint32_t MapperOf(uint32_t pad) { return 0x48001000u + 0x100u * pad; }

class NoRequest : public Leaderboards {
protected:
    NoRequest() {
        fakes_.Bind(br::fn::kSetPlayer);
        // action_answer_ is read when the call happens, so a case changes the answer without
        // binding again. The garbage in the high word fails a step that tests more of r3 than it
        // should.
        fakes_.Bind(kActionTest, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = test_support::kHighWordGarbage | action_answer_;
        });
        image_.Write<uint32_t>(kMapperTable + 4 * br::kActionSlot, kActionTest);
        for (uint32_t pad = 0; pad < 4; ++pad) {
            image_.Write<uint32_t>(br::kMappers + 8 * pad, MapperOf(pad));
            image_.Write<uint32_t>(MapperOf(pad), kMapperTable);
        }
    }
    uint32_t action_answer_ = 0;
};

TEST_F(NoRequest, TheBackActionAsksForASignInOnlyWhenNothingElseShowsOrAsks) {
    struct Case {
        const char* name;
        uint32_t pad, inactive, action, ui_shown, sign_in_needed;
        bool tests_action;
        uint32_t sign_in_after;
    };
    // 0xFF counts as an action and 0x100 does not, as its low byte is 0. The last case starts from
    // 2 rather than 1, so a needless write of 1 would show.
    const Case kCases[] = {
        {"back on pad 0", 0, 0, 1, 0, 0, true, 1},
        {"back on pad 3", 3, 0, 0xFF, 0, 0, true, 1},
        {"any inactive word but 1 is active", 2, 2, 1, 0, 0, true, 1},
        {"the mapper inactive", 1, 1, 1, 0, 0, false, 0},
        {"no back action", 0, 0, 0, 0, 0, true, 0},
        {"only the answer's low byte counts", 0, 0, 0x100, 0, 0, true, 0},
        {"the system UI up", 0, 0, 1, 1, 0, true, 0},
        {"a sign-in asked for already", 0, 0, 1, 0, 2, true, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test_support::FakeCallees* const fakes = &fakes_;
        const size_t tests_before = fakes->CallsTo(kActionTest).size();
        const size_t calls_before = fakes->Calls().size();
        commands_.clear();
        // All four mappers start inactive and then only the case's pad gets its own word, so a
        // step that looked at another pad would find 1 and skip the action test.
        for (uint32_t pad = 0; pad < 4; ++pad) image_.Write<uint32_t>(br::kMappers + 8 * pad + 4, 1);
        image_.Write<uint32_t>(br::kMappers + 8 * c.pad + 4, c.inactive);
        image_.Write<uint32_t>(st::kPlayerPad, c.pad);
        image_.Write<uint32_t>(br::kSystemUiShown, c.ui_shown);
        image_.Write<uint32_t>(br::kSignInNeeded, c.sign_in_needed);
        action_answer_ = c.action;
        Run(&sub_82292938, kObject);

        const auto tests = fakes->CallsTo(kActionTest);
        ASSERT_EQ(tests.size(), tests_before + (c.tests_action ? 1 : 0));
        if (c.tests_action) {
            EXPECT_EQ(static_cast<uint32_t>(tests.back().at_entry.r3), MapperOf(c.pad)) << "player 0's mapper";
            EXPECT_EQ(static_cast<uint32_t>(tests.back().at_entry.r4), 158u);
        }
        EXPECT_EQ(image_.Read<uint32_t>(br::kSignInNeeded), c.sign_in_after);
        EXPECT_EQ(image_.Read<uint32_t>(br::kSystemUiShown), c.ui_shown);
        EXPECT_EQ(commands_, std::vector<uint32_t>{cmd::kEntry});
        std::vector<uint32_t> after;
        const auto calls = fakes->Calls();
        // The action test is left out because only some cases reach it; what remains must be the
        // same two calls in every case.
        for (size_t i = calls_before; i < calls.size(); ++i)
            if (calls[i].address != kActionTest) after.push_back(calls[i].address);
        EXPECT_EQ(after, (std::vector<uint32_t>{fn::kOnlineCommand, br::fn::kSetPlayer}))
            << "the entry first, then the player";
    }
}

TEST_F(NoRequest, EachStatusLineOnlyPrintsThroughTheEmptyPrint) {
    PPCFunc* const kLines[] = {&sub_822916D0, &sub_82291C48, &sub_82291D28, &sub_82291F20};
    // The pattern makes a write to the object's first 512 bytes visible in the check after the
    // loop.
    for (uint32_t offset = 0; offset < 512; offset += 4) SetWord(offset, 0xA5A5A5A5u);
    for (size_t i = 0; i < std::size(kLines); ++i) {
        SCOPED_TRACE(i);
        Run(kLines[i], kObject);
        // The log is not cleared between the lines, so line i brings the count to i + 1: exactly
        // one call each. Called() leaves out the online command, hence the separate check of
        // commands_ below.
        EXPECT_EQ(Called().size(), i + 1);
        EXPECT_EQ(Called().back(), fn::kEmptyDestructor);
    }
    for (uint32_t offset = 0; offset < 512; offset += 4) EXPECT_EQ(Word(offset), 0xA5A5A5A5u) << "+" << offset;
    EXPECT_TRUE(commands_.empty());
}

}  // namespace
}  // namespace leaderboards_test::no_request_unit
