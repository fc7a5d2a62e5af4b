// The request machine, translated: the gate, the dispatch of the request
// word to its step and handler, the race results' messages, and the steps
// of the entry, the hub, the choice and the submission, each against a host
// model of its selector table, on an object that ends at 2^32.
#include <optional>

#include "leaderboards_fixture.h"

// Runs the translated request machine one function at a time over guest memory, with fakes in
// place of its callees. Each test writes the words a function reads, enters it, then compares the
// calls recorded, the commands sent and the words left behind. Data passes from the gate to the
// step, which either advances a sub-state or consumes a selector, and then to the handler that the
// tick adds. Except in the tick test, the cases of a loop share one image and one call log, so
// each has to reset the words it depends on and tell its own calls from earlier ones.
PPC_FUNC(sub_82293358);  // Leaderboards::Step
PPC_FUNC(sub_82292828);  // Leaderboards::RunHandler
PPC_FUNC(sub_822927B0);  // Leaderboards::OnOnlineMessage
PPC_FUNC(sub_82291760);  // Leaderboards::Step1011
PPC_FUNC(sub_822929E8);  // Leaderboards::Step100E
PPC_FUNC(sub_82293288);  // Leaderboards::Step100D
PPC_FUNC(sub_82292FB0);  // Leaderboards::Step100F
PPC_FUNC(sub_82293460);  // Leaderboards::Tick

namespace leaderboards_test {
namespace {

// Means that no selector is pending. A step leaves this value behind once it has acted on a
// selector, so a choice is not acted on twice.
constexpr uint32_t kNoSelector = 0xFFFFFFFFu;

class RequestMachine : public Leaderboards {
protected:
    RequestMachine() {
        // The message handler gets a code in r3, not the object, so it can find the object only
        // through this word.
        image_.Write<uint32_t>(st::kRequest, kObject);
        Gate(2, 1, 4, 2, 0b0100, 0b0100);
    }
    // The masks hold one bit per pad while pad is an index. The gate opens when the count lies
    // within min and max, both included, and bit 1 << pad is set in both masks; pad 2 needs
    // 0b0100.
    void Gate(uint32_t count, uint32_t min, uint32_t max, uint32_t pad, uint32_t signed_in, uint32_t online) {
        image_.Write<uint32_t>(st::kSignedInCount, count);
        image_.Write<uint32_t>(st::kMinSignedIn, min);
        image_.Write<uint32_t>(st::kMaxSignedIn, max);
        image_.Write<uint32_t>(st::kPlayerPad, pad);
        image_.Write<uint32_t>(st::kSignedInPads, signed_in);
        image_.Write<uint32_t>(st::kOnlinePads, online);
    }
    void Request(uint32_t state) { image_.Write<uint32_t>(st::kRequestState, state); }
    // Every recorded callee got the object in r3.
    void ExpectObjectPassed() {
        for (const auto& call : fakes_.Calls()) {
            if (call.address != fn::kOnlineCommand && call.address != fn::kEmptyDestructor) {
                // Only the low word is compared: a guest address has 32 bits, while the register
                // has 64 and may carry garbage above them.
                EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kObject) << std::hex << call.address;
            }
        }
    }
};

TEST_F(RequestMachine, TheGateStopsEverythingUntilPlayerZerosPadIsSignedInAndOnline) {
    struct Case {
        const char* name;
        uint32_t count, min, max, pad, signed_in, online, answer;
    };
    // With pad 1, signed in 0b0010 and online 0b0001, the gate looks for bit 1 << 1. The first
    // mask has it, the second holds only pad 0's bit, so the answer is 0: some other pad being
    // online does not count.
    const Case kCases[] = {
        {"in range, pad 2 signed in and online", 2, 1, 4, 2, 0b0100, 0b1100, 1},
        {"the count at its least", 1, 1, 4, 0, 0b0001, 0b0001, 1},
        {"the count at its most", 4, 1, 4, 3, 0b1000, 0b1000, 1},
        {"below the least", 0, 1, 4, 0, 0b0001, 0b0001, 0},
        {"above the most", 5, 1, 4, 0, 0b0001, 0b0001, 0},
        {"a count with its top bit set is above, unsigned", 0x80000001u, 1, 4, 0, 0b0001, 0b0001, 0},
        {"signed in but not online", 2, 1, 4, 1, 0b0010, 0b0001, 0},
        {"online but not signed in", 2, 1, 4, 1, 0b0001, 0b0010, 0},
        {"another pad signed in and online", 2, 1, 4, 0, 0b1110, 0b1110, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Gate(c.count, c.min, c.max, c.pad, c.signed_in, c.online);
        Request(cmd::kNone);
        // The log runs on from case to case, so the count is taken before the run. The answer
        // doubles as the number of new step calls, 1 or 0.
        const size_t before = CallsTo(fn::kStepNoRequest).size();
        PPCContext ctx = Run(&sub_82293358, kObject);
        EXPECT_EQ(ctx.r3, c.answer);
        EXPECT_EQ(CallsTo(fn::kStepNoRequest).size(), before + c.answer) << "the step runs only past the gate";
        EXPECT_EQ(CallsTo(fn::kPrintStatusNone).size(), 0u) << "Step runs no handler";
    }
}

TEST_F(RequestMachine, EachRequestWordRunsItsStepThenItsHandlerThroughTheTick) {
    struct Case {
        const char* name;
        uint32_t state, step;
        std::optional<uint32_t> step_answer;
        uint32_t answer, handler;
    };
    // In these rows only the browse step's answer changes the outcome: 0 lets the handler run and
    // the tick answers 1, while 0x80151007 skips the handler and the tick answers 0. A request
    // word without a step still answers 1, so an unrelated command does not look like a failure. A
    // 0 under step or handler means that no such call is expected.
    const Case kCases[] = {
        {"none", cmd::kNone, fn::kStepNoRequest, {}, 1, fn::kPrintStatusNone},
        {"the hub", cmd::kHub, fn::kStep100D, {}, 1, fn::kPrintStatus100D},
        {"the choice", cmd::kChoose, fn::kStep100E, {}, 1, fn::kPrintStatus100E},
        {"the submission", cmd::kSubmit, fn::kStep100F, {}, 1, fn::kPrintStatus100F},
        {"the browse going on", cmd::kBrowse, fn::kStep1010, 0, 1, fn::kTakeResults1010},
        {"the browse failed", cmd::kBrowse, fn::kStep1010, 0x80151007u, 0, 0},
        {"the entry", cmd::kEntry, fn::kStep1011, {}, 1, fn::kEmptyDestructor},
        {"another online command", 0x100C, 0, {}, 1, 0},
        {"a command past the leaderboards", 0x1012, 0, {}, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // These locals hide the fixture's image and fakes and are new for each case, so the
        // request and gate words have to be written again below.
        test_support::GuestImage image;
        test_support::FakeCallees fakes(image);
        std::vector<uint32_t> called;
        for (uint32_t address : kRecorded)
            fakes.Bind(address, [&, address](PPCContext& ctx, uint8_t*) {
                called.push_back(address);
                // The garbage in the high word catches an answer tested as 64 bits: the browse's 0
                // is zero only in its low word. Fakes without a set answer return a value with its
                // top bit set, which the machine has to ignore.
                if (address == fn::kStep1010 && c.step_answer)
                    ctx.r3 = test_support::kHighWordGarbage | *c.step_answer;
                else
                    ctx.r3 = test_support::kHighWordGarbage | 0x80000000u;
            });
        // The tick reaches the real step and handler by address.
        fakes.Bind(fn::kStep, [](PPCContext& ctx, uint8_t* base) { sub_82293358(ctx, base); });
        fakes.Bind(fn::kRunHandler, [](PPCContext& ctx, uint8_t* base) { sub_82292828(ctx, base); });
        for (uint32_t address : {fn::kStep1011, fn::kStep100D, fn::kStep100E, fn::kStep100F})
            fakes.Bind(address, [&, address](PPCContext&, uint8_t*) { called.push_back(address); });
        image.Write<uint32_t>(st::kRequest, kObject);
        image.Write<uint32_t>(st::kSignedInCount, 1);
        image.Write<uint32_t>(st::kMaxSignedIn, 4);
        // Only bit 0 is set in both masks, so the gate opens for pad 0.
        image.Write<uint32_t>(st::kSignedInPads, 1);
        image.Write<uint32_t>(st::kOnlinePads, 1);
        image.Write<uint32_t>(st::kRequestState, c.state);
        // The tick gets 0 in r3 and has to find the object through the request word.
        PPCContext ctx = test_support::CallerContext(0);
        sub_82293460(ctx, image.base());
        EXPECT_EQ(ctx.r3, c.answer);
        // The comparison is of order as well as content: it fails if the handler runs before its
        // step or if either runs twice.
        std::vector<uint32_t> expected;
        if (c.step) expected.push_back(c.step);
        if (c.handler) expected.push_back(c.handler);
        EXPECT_EQ(called, expected);
    }
}

TEST_F(RequestMachine, TheRaceResultsMessagesSetTheRequest) {
    struct Case {
        uint32_t code;
        std::vector<uint32_t> commands, calls;
        bool browse;
    };
    // Three of these codes are acted on. The submission also begins the stats session, and the
    // browse takes over the view id and clears its status without beginning an enumeration. The
    // choice and the entry are request words too, but as messages they change nothing.
    const Case kCases[] = {
        {cmd::kHub, {cmd::kHub}, {}, false},
        {cmd::kSubmit, {cmd::kSubmit}, {fn::kBeginStatsSessionCreate}, false},
        {cmd::kBrowse, {cmd::kBrowse}, {}, true},
        {cmd::kChoose, {}, {}, false},
        {cmd::kEntry, {}, {}, false},
        {0, {}, {}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        commands_.clear();
        const size_t before = fakes_.Calls().size();
        // Markers unlike what a browse leaves. It copies view id 12 over 0x77 and turns status 4
        // into 0, so a missing write and an unwanted one both show.
        image_.Write<uint32_t>(st::kView, 0x77);
        SetWord(rq::kViewId, 12);
        SetWord(rq::kBrowseStatus, 4);
        Run(&sub_822927B0, c.code);
        EXPECT_EQ(commands_, c.commands);
        std::vector<uint32_t> calls;
        // The online command is left out here because the words it was given are compared through
        // commands_.
        for (size_t i = before; i < fakes_.Calls().size(); ++i)
            if (fakes_.Calls()[i].address != fn::kOnlineCommand) calls.push_back(fakes_.Calls()[i].address);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(image_.Read<uint32_t>(st::kView), c.browse ? 12u : 0x77u);
        EXPECT_EQ(Word(rq::kBrowseStatus), c.browse ? 0u : 4u);
    }
    ExpectObjectPassed();
}

// One request step on one selector: the host model's commands, calls,
// selector after and the words the step writes.
struct StepCase {
    const char* name;
    uint32_t sub_state, selector;
    std::vector<uint32_t> commands, calls;
    uint32_t selector_after;
};

TEST_F(RequestMachine, TheEntryAndTheChoiceFollowTheirSelectors) {
    struct Case {
        StepCase step;
        PPCFunc* function;
        uint32_t sub_state_after;
    };
    // Each row consumes its selector, even one that has no effect, so a stray value cannot linger.
    // Only the entry's selector 0 also moves the sub-state, from 3 to rq::kHub; without that the
    // hub's step would run its teardown instead of reading selectors.
    const Case kCases[] = {
        {{"entry, selector 0", 3, 0, {cmd::kHub}, {}, kNoSelector}, &sub_82291760, rq::kHub},
        {{"entry, selector 1", 3, 1, {}, {}, kNoSelector}, &sub_82291760, 3},
        {{"entry, no selector", 3, kNoSelector, {}, {}, kNoSelector}, &sub_82291760, 3},
        {{"choice, selector 0", 11, 0, {cmd::kSubmit}, {fn::kBeginStatsSessionCreate}, kNoSelector},
         &sub_822929E8, 11},
        {{"choice, selector 1", 11, 1, {cmd::kHub}, {}, kNoSelector}, &sub_822929E8, 11},
        {{"choice, selector 2", 11, 2, {}, {}, kNoSelector}, &sub_822929E8, 11},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.step.name);
        commands_.clear();
        const size_t before = fakes_.Calls().size();
        SetWord(rq::kSubState, c.step.sub_state);
        SetWord(rq::kSelector, c.step.selector);
        Run(c.function, kObject);
        EXPECT_EQ(commands_, c.step.commands);
        std::vector<uint32_t> calls;
        for (size_t i = before; i < fakes_.Calls().size(); ++i)
            if (fakes_.Calls()[i].address != fn::kOnlineCommand) calls.push_back(fakes_.Calls()[i].address);
        EXPECT_EQ(calls, c.step.calls);
        EXPECT_EQ(Word(rq::kSelector), c.step.selector_after);
        EXPECT_EQ(Word(rq::kSubState), c.sub_state_after);
    }
    ExpectObjectPassed();
}

TEST_F(RequestMachine, TheHubRoutesItsSelectorsAndTheTeardownKeepsIt) {
    // The sub-state decides first. Outside the hub's sub-state the step only advances the teardown
    // and keeps the selector, so a value set early is still there when the hub is reached. In the
    // hub, selectors 0 to 3 each send a command and 2 also begins the enumeration; 4 sends
    // nothing, yet it is cleared.
    const StepCase kCases[] = {
        {"teardown, sub-state 7", 7, 2, {}, {fn::kAdvanceTeardown}, 2},
        {"teardown, sub-state 0", 0, 0, {}, {fn::kAdvanceTeardown}, 0},
        {"hub, selector 0", 11, 0, {cmd::kChoose}, {}, kNoSelector},
        {"hub, selector 1", 11, 1, {cmd::kEntry}, {}, kNoSelector},
        {"hub, selector 2", 11, 2, {cmd::kBrowse}, {fn::kBeginEnumerate}, kNoSelector},
        {"hub, selector 3", 11, 3, {cmd::kNone}, {}, kNoSelector},
        {"hub, selector 4", 11, 4, {}, {}, kNoSelector},
        {"hub, no selector", 11, kNoSelector, {}, {}, kNoSelector},
    };
    for (const StepCase& c : kCases) {
        SCOPED_TRACE(c.name);
        commands_.clear();
        const size_t before = fakes_.Calls().size();
        SetWord(rq::kSubState, c.sub_state);
        SetWord(rq::kSelector, c.selector);
        SetWord(rq::kUploadGate, 3);
        Run(&sub_82293288, kObject);
        EXPECT_EQ(commands_, c.commands);
        std::vector<uint32_t> calls;
        for (size_t i = before; i < fakes_.Calls().size(); ++i)
            if (fakes_.Calls()[i].address != fn::kOnlineCommand) calls.push_back(fakes_.Calls()[i].address);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(Word(rq::kSelector), c.selector_after);
        EXPECT_EQ(Word(rq::kUploadGate), c.sub_state == rq::kHub ? 0u : 3u) << "the hub clears the upload gate";
    }
    ExpectObjectPassed();
}

TEST_F(RequestMachine, TheHubsBrowseRunsAroundThePlayerOrFromTheFirstRank) {
    struct Case {
        const char* name;
        uint32_t around_me;
        uint32_t rank;
        uint64_t xuid;
    };
    // The switch picks how the start is named, and the way not picked is passed as 0: non-zero
    // gives rank 0 and the XUID, zero gives the stored rank 41 and XUID 0. The value 0x100 has a
    // low byte of 0, so it catches a test of that byte alone.
    const Case kCases[] = {
        {"around the player", 1, 0, 0x0009000012345678ull},
        {"any non-zero switch", 0x100, 0, 0x0009000012345678ull},
        {"from the first rank", 0, 41, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetWord(rq::kSubState, rq::kHub);
        // The step consumes the selector, so each case has to set it again.
        SetWord(rq::kSelector, 2);
        SetWord(rq::kAroundMe, c.around_me);
        SetWord(rq::kFirstRank, 41);
        SetWord(rq::kViewId, 9);
        image_.Write<uint64_t>(kObject + rq::kXuid, 0x0009000012345678ull);
        const size_t before = CallsTo(fn::kBeginEnumerate).size();
        Run(&sub_82293288, kObject);
        const auto calls = CallsTo(fn::kBeginEnumerate);
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r4), c.rank);
        EXPECT_EQ(calls.back().at_entry.r5, c.xuid);
        EXPECT_EQ(image_.Read<uint32_t>(st::kView), 9u);
    }
}

TEST_F(RequestMachine, TheSubmissionWritesTheRaceTimeOnlyInItsWriteStateOnSelectorOne) {
    // Only sub-state 5 reads the selector, and there only 1 writes; other values are dropped.
    // Sub-states 3 and 11 both go on to kAdvanceSubmit with the selector kept, so the hub's value
    // has no special meaning in this step.
    const StepCase kCases[] = {
        {"write state, selector 1", 5, 1, {}, {fn::kWriteStats}, kNoSelector},
        {"write state, selector 0", 5, 0, {}, {}, kNoSelector},
        {"write state, no selector", 5, kNoSelector, {}, {}, kNoSelector},
        {"another sub-state", 3, 1, {}, {fn::kAdvanceSubmit}, 1},
        {"the hub's sub-state", 11, 0, {}, {fn::kAdvanceSubmit}, 0},
    };
    for (const StepCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t before = fakes_.Calls().size();
        SetWord(rq::kSubState, c.sub_state);
        SetWord(rq::kSelector, c.selector);
        // The high word is 7 to show that it is dropped: only 0x00012345 reaches the submitted
        // time.
        image_.Write<uint64_t>(kObject + rq::kRaceTime, 0x0000000700012345ull);
        SetWord(rq::kSubmitTime, 0xEEEEEEEEu);
        Run(&sub_82292FB0, kObject);
        std::vector<uint32_t> calls;
        // Nothing is filtered out here, so an online command would appear as an extra call and
        // fail the case.
        for (size_t i = before; i < fakes_.Calls().size(); ++i) calls.push_back(fakes_.Calls()[i].address);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(Word(rq::kSelector), c.selector_after);
        const bool writes = !c.calls.empty() && c.calls[0] == fn::kWriteStats;
        EXPECT_EQ(Word(rq::kSubmitTime), writes ? 0x00012345u : 0xEEEEEEEEu) << "the low word of the race time";
        if (writes) {
            EXPECT_EQ(static_cast<uint32_t>(CallsTo(fn::kWriteStats).back().at_entry.r4), 1u);
        }
    }
    EXPECT_TRUE(commands_.empty());
    ExpectObjectPassed();
}

}  // namespace
}  // namespace leaderboards_test
