// The results flow's screens that wait on the dialog (A5, A13), the online
// screens (A6, A12, with the enumeration's time-out) and the online panel's
// choice (B1), translated, against host models of their rules on both
// title-word sets, with recording fakes for the dialog, the online layer,
// the menu input and the sounds.
#include <deque>

#include "records/race_results.h"
#include "results_world.h"

PPC_FUNC(sub_8221C2B8);  // ResultsFlow::ScreenA5
PPC_FUNC(sub_8221C308);  // ResultsFlow::ScreenA13
PPC_FUNC(sub_8221E510);  // ResultsFlow::ScreenA6
PPC_FUNC(sub_8221BE90);  // ResultsFlow::ScreenA12
PPC_FUNC(sub_8221E980);  // ResultsFlow::ScreenB1

namespace race_results_test {
namespace {

namespace st = rr::statics;
namespace rq = rr::request;
namespace ce = rr::callee2;
namespace on = rr::online;

inline constexpr uint32_t kLeaderboard = test_support::kScratch + 0x5000;
inline constexpr uint32_t kLeaderboardRecord = test_support::kScratch + 0x5100;

class Online : public ResultsWorld {
protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        for (uint32_t address : {ce::kFreeBuffers, ce::kOnOnlineMessage, ce::kBeginEnumerate, ce::kFillLeaderboardRows,
                                 ce::kPlayUi, ce::kInputRead})
            fakes_.Bind(address);
        fakes_.Bind(ce::kSwitchSubScreen, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = answer_; });
        fakes_.Bind(ce::kFindPlayerRank, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = rank_; });
        fakes_.Bind(ce::kInputState, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = (ctx.r4 == rr::kConfirm && confirm_) || (ctx.r4 == rr::kBack && back_) ? 1 : 0;
        });
        SetWord(st::kLeaderboard, 0);
    }

    // Word arguments r3 of each call to `address`.
    std::vector<uint32_t> Args(uint32_t address) const {
        std::vector<uint32_t> out;
        for (const auto& c : CallsTo(address)) out.push_back(static_cast<uint32_t>(c.at_entry.r3));
        return out;
    }

    uint32_t answer_ = 0, rank_ = 0;
    bool confirm_ = false, back_ = false;
};

// A5 and A13 act on the dialog's answer: A5 frees the save buffers and
// takes list A through transition 5 to screen 0 on any answer; A13 goes to
// screen 1 on 1 and screen 0 on 2 at once.
TEST_P(Online, TheDialogScreensFollowTheAnswer) {
    const FlowList parked{13, 0x11, kNone, kNone, 0x12, 0x13};
    struct Case {
        uint32_t answer;
        FlowList a5, a13;
    };
    const FlowList a5_on{kNone, 0, 5, kNone, 0x12, 0x13};
    const Case cases[] = {{0, parked, parked},
                          {1, a5_on, {1, 0x11, kNone, kNone, 0x12, 0x13}},
                          {2, a5_on, {0, 0x11, kNone, kNone, 0x12, 0x13}},
                          {3, a5_on, parked},
                          {0xFFFFFFFFu, a5_on, parked}};
    size_t freed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer);
        answer_ = c.answer;
        PlaceFlow(kFlow, 13, kNone);
        Run(&sub_8221C2B8);
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(List(kFlow, fl::kListA), c.a5);
        freed += c.answer != 0 ? 1 : 0;
        EXPECT_EQ(CallsTo(ce::kFreeBuffers).size(), freed);
        PlaceFlow(kFlow, 13, kNone);
        Run(&sub_8221C308);
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(List(kFlow, fl::kListA), c.a13);
        EXPECT_EQ(CallsTo(ce::kFreeBuffers).size(), freed) << "A13 frees nothing";
    }
}

// A6 compares the request's two u64 values unsigned: below begins the
// upload, otherwise the rows are filled and list B closes the panel.
TEST_P(Online, ScreenA6UploadsOnlyWhileItsValueIsBelow) {
    struct Case {
        uint64_t value, limit;
        bool upload;
    };
    const Case cases[] = {{1, 2, true},
                          {2, 2, false},
                          {3, 2, false},
                          {0x8000000000000000ull, 1, false},  // a signed test would upload
                          {0xFFFFFFFF00000000ull, 0xFFFFFFFF00000001ull, true},
                          {0x100000000ull, 0xFFFFFFFFull, false}};  // the high words count
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value << " " << c.limit);
        PlaceFlow(kFlow, 6, 1);
        image_.Write<uint64_t>(kRequest + rq::kCompareA, c.value);
        image_.Write<uint64_t>(kRequest + rq::kCompareB, c.limit);
        SetWord(kRequest + rq::kWord160, 7);
        SetWord(kRequest + rq::kUpload, 7);
        const size_t messages = CallsTo(ce::kOnOnlineMessage).size(), rows = CallsTo(ce::kFillLeaderboardRows).size();
        Run(&sub_8221E510);
        EXPECT_EQ(R3(), 0u);
        if (c.upload) {
            EXPECT_EQ(Args(ce::kOnOnlineMessage).back(), on::kUploadMessage);
            EXPECT_EQ(CallsTo(ce::kOnOnlineMessage).size(), messages + 1);
            EXPECT_EQ(Word(kRequest + rq::kWord160), 1u);
            EXPECT_EQ(Word(kRequest + rq::kUpload), 0u);
            EXPECT_EQ(List(kFlow, fl::kListA), (FlowList{8, 0x11, kNone, kNone, 0x12, 0x13}));
            EXPECT_EQ(List(kFlow, fl::kListB), (FlowList{1, 0x21, kNone, kNone, 0x22, 0x23}));
            EXPECT_EQ(Word(kFlow + fl::kUploaded), 1u);
            EXPECT_EQ(CallsTo(ce::kFillLeaderboardRows).size(), rows);
        } else {
            EXPECT_EQ(CallsTo(ce::kOnOnlineMessage).size(), messages);
            EXPECT_EQ(Word(kRequest + rq::kWord160), 7u);
            EXPECT_EQ(Word(kRequest + rq::kUpload), 7u);
            EXPECT_EQ(List(kFlow, fl::kListA), (FlowList{9, 0x11, kNone, kNone, 0x12, 0x13}));
            EXPECT_EQ(List(kFlow, fl::kListB), (FlowList{kNone, 0, 6, kNone, 0x22, 0x23}));
            EXPECT_EQ(Word(kFlow + fl::kUploaded), 0u);
            EXPECT_EQ(CallsTo(ce::kFillLeaderboardRows).size(), rows + 1);
        }
    }
}

// A12 starts the enumeration once (the request idle and +320 clear) and
// polls its state on every tick, the starting one included.
TEST_P(Online, ScreenA12StartsTheEnumerationOnceAndPolls) {
    for (uint32_t flow : {kFlow, kTopFlow}) {
        SCOPED_TRACE(testing::Message() << std::hex << "flow " << flow);
        const size_t begun = CallsTo(ce::kBeginEnumerate).size();
        PlaceFlow(flow, 12, 5);
        SetWord(flow + fl::kEnumerating, 0);
        SetWord(kRequest + rq::kBusy, 0);
        SetWord(kRequest + rq::kState, 0);
        image_.Write<uint64_t>(kRequest + rq::kArgument, 0x0123456789ABCDEFull);
        for (int tick = 0; tick < 3; ++tick) {
            Run(&sub_8221BE90);
            EXPECT_EQ(R3(), 0u);
            EXPECT_EQ(Word(flow + fl::kEnumerating), 1u);
            EXPECT_EQ(List(flow, fl::kListA), (FlowList{12, 0x11, kNone, kNone, 0x12, 0x13})) << "waits";
        }
        const auto calls = CallsTo(ce::kBeginEnumerate);
        ASSERT_EQ(calls.size(), begun + 1);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), kRequest);
        EXPECT_EQ(calls.back().at_entry.r4, 0u);
        EXPECT_EQ(calls.back().at_entry.r5, 0x0123456789ABCDEFull);
        EXPECT_EQ(Args(ce::kOnOnlineMessage).back(), on::kEnumerateMessage);
    }
    // A busy request starts nothing, and the poll still runs.
    PlaceFlow(kFlow, 12, 5);
    SetWord(kFlow + fl::kEnumerating, 0);
    SetWord(kRequest + rq::kBusy, 1);
    SetWord(kRequest + rq::kState, on::kDone);
    const size_t begun = CallsTo(ce::kBeginEnumerate).size();
    Run(&sub_8221BE90);
    EXPECT_EQ(CallsTo(ce::kBeginEnumerate).size(), begun);
    EXPECT_EQ(List(kFlow, fl::kListA).screen, 6u);
}

// The enumeration's states: 2 reads the rank (and the leaderboard record's
// word, -1 with no leaderboard), 3 begins the upload, above 3 shows the
// failure panel; each clears +320.
TEST_P(Online, ScreenA12ActsOnTheEnumerationsState) {
    struct Case {
        uint32_t state;
        bool leaderboard;
    };
    const Case cases[] = {{2, true}, {2, false}, {3, true}, {4, true}, {0x80000000u, false}, {0xFFFFFFFFu, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " leaderboard " << c.leaderboard);
        PlaceFlow(kFlow, 12, 5);
        SetWord(kFlow + fl::kEnumerating, 1);  // started on an earlier tick
        SetWord(kRequest + rq::kState, c.state);
        SetWord(kRequest + rq::kWord160, 7);
        SetWord(kRequest + rq::kUpload, 7);
        SetWord(st::kLeaderboard, c.leaderboard ? kLeaderboard : 0);
        SetWord(kLeaderboard + rr::rows::kRecord, kLeaderboardRecord);
        SetWord(kLeaderboardRecord + rr::rows::kRecordWord, 0x4444u);
        rank_ = 17;
        const size_t messages = CallsTo(ce::kOnOnlineMessage).size();
        Run(&sub_8221BE90);
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(Word(kFlow + fl::kEnumerating), 0u);
        EXPECT_TRUE(CallsTo(ce::kBeginEnumerate).empty());
        const FlowList b_before{5, 0x21, kNone, kNone, 0x22, 0x23};
        if (c.state == 2) {
            EXPECT_EQ(List(kFlow, fl::kListA).screen, 6u);
            EXPECT_EQ(List(kFlow, fl::kListB), b_before);
            EXPECT_EQ(Word(kFlow + fl::kRank), 17u);
            EXPECT_EQ(Word(kFlow + fl::kReadWord), c.leaderboard ? 0x4444u : 0xFFFFFFFFu);
            EXPECT_EQ(CallsTo(ce::kOnOnlineMessage).size(), messages);
        } else if (c.state == 3) {
            EXPECT_EQ(List(kFlow, fl::kListA).screen, 8u);
            EXPECT_EQ(List(kFlow, fl::kListB), b_before);
            EXPECT_EQ(Args(ce::kOnOnlineMessage).back(), on::kUploadMessage);
            EXPECT_EQ(Word(kRequest + rq::kWord160), 1u);
            EXPECT_EQ(Word(kRequest + rq::kUpload), 7u) << "only A6 clears it";
            EXPECT_EQ(Word(kFlow + fl::kUploaded), 1u);
        } else {
            EXPECT_EQ(List(kFlow, fl::kListA).screen, 11u);
            EXPECT_EQ(List(kFlow, fl::kListB), (FlowList{kNone, 3, 6, 2, 0x22, 0x23}));
            EXPECT_EQ(Word(kFlow + fl::kMessage), 57u);
            EXPECT_EQ(Word(kFlow + fl::kPanelKind), 1u);
            EXPECT_EQ(CallsTo(ce::kOnOnlineMessage).size(), messages);
        }
    }
}

// An enumeration whose state stays 0 or 1 is taken as failed (the state 3
// path) on its 900th waiting tick (30 s); a new enumeration counts afresh.
TEST_P(Online, AnEnumerationThatNeverEndsTimesOut) {
    for (uint32_t state : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        PlaceFlow(kFlow, 12, 5);
        SetWord(kFlow + fl::kEnumerating, 0);
        SetWord(kRequest + rq::kBusy, 0);
        SetWord(kRequest + rq::kState, state);
        const size_t begun = CallsTo(ce::kBeginEnumerate).size();
        for (uint32_t round = 0; round < 2; ++round) {
            for (uint32_t tick = 1; tick < on::kEnumerationTicks; ++tick) {
                Run(&sub_8221BE90);
                ASSERT_EQ(List(kFlow, fl::kListA).screen, 12u) << "tick " << tick;
            }
            Run(&sub_8221BE90);
            EXPECT_EQ(List(kFlow, fl::kListA).screen, 8u) << "the failed path on tick 900";
            EXPECT_EQ(Word(kFlow + fl::kEnumerating), 0u);
            EXPECT_EQ(Word(kFlow + fl::kUploaded), 1u);
            EXPECT_EQ(Args(ce::kOnOnlineMessage).back(), on::kUploadMessage);
            // Back to screen 12 (a restart): the next enumeration waits its
            // full time again.
            SetList(kFlow, fl::kListA, {12, 0x11, kNone, kNone, 0x12, 0x13});
        }
        EXPECT_EQ(CallsTo(ce::kBeginEnumerate).size(), begun + 2);
    }
}

// B1: confirm (sound 0) with the request's +236 at 0 opens the second
// panel; at 1, or on back (sound 2), the player leaves; a panel request at
// +244 plays sound 4 and takes list B through transition 4 to screen 1
// whatever the input.
TEST_P(Online, ScreenB1TakesThePanelsInput) {
    enum Path { kNothing, kSecondPanel, kLeave };
    struct Case {
        bool confirm, back;
        uint32_t upload, request;
        Path path;
        std::vector<uint32_t> sounds;
    };
    const Case cases[] = {
        {false, false, 0, 0, kNothing, {}},  {true, false, 0, 0, kSecondPanel, {0}},
        {true, false, 1, 0, kLeave, {0}},    {true, false, 2, 0, kNothing, {0}},
        {false, true, 0, 0, kLeave, {2}},    {true, true, 0, 0, kSecondPanel, {0}},  // confirm wins
        {false, false, 0, 1, kNothing, {4}}, {false, true, 5, 1, kLeave, {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.confirm << c.back << " upload " << c.upload << " request " << c.request);
        PlaceFlow(kFlow, 11, 1);
        confirm_ = c.confirm;
        back_ = c.back;
        SetWord(kRequest + rq::kUpload, c.upload);
        SetWord(kFlow + fl::kPanelRequest, c.request);
        const size_t sounds = CallsTo(ce::kPlayUi).size(), reads = CallsTo(ce::kInputRead).size();
        Run(&sub_8221E980);
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(CallsTo(ce::kInputRead).size(), reads + 1);
        EXPECT_EQ(static_cast<uint32_t>(CallsTo(ce::kInputRead).back().at_entry.r3), kFlow + fl::kInput);
        const std::vector<uint32_t> all = Args(ce::kPlayUi);
        EXPECT_EQ(std::vector<uint32_t>(all.begin() + static_cast<long>(sounds), all.end()), c.sounds);
        FlowList a{11, 0x11, kNone, kNone, 0x12, 0x13}, b{1, 0x21, kNone, kNone, 0x22, 0x23};
        uint32_t message = 0xA5000000u + fl::kMessage, kind = 0xA5000000u + fl::kPanelKindB4;
        uint32_t enumerating = 0xA5000000u + fl::kEnumerating, left = 0xA5000000u + fl::kLeftOnline;
        uint32_t upload = c.upload;
        if (c.path == kSecondPanel) {
            b = {kNone, 2, 1, kNone, 0x22, 0x23};
            message = 50;
            kind = 2;
        } else if (c.path == kLeave) {
            a.screen = 9;
            b = {kNone, 0, 1, kNone, 0x22, 0x23};
            enumerating = 0;
            left = 1;
            upload = 3;
        }
        if (c.request != 0) b = {kNone, 1, 4, kNone, 0x22, 0x23};
        EXPECT_EQ(List(kFlow, fl::kListA), a);
        EXPECT_EQ(List(kFlow, fl::kListB), b);
        EXPECT_EQ(Word(kFlow + fl::kMessage), message);
        EXPECT_EQ(Word(kFlow + fl::kPanelKindB4), kind);
        EXPECT_EQ(Word(kFlow + fl::kEnumerating), enumerating);
        EXPECT_EQ(Word(kFlow + fl::kLeftOnline), left);
        EXPECT_EQ(Word(kRequest + rq::kUpload), upload);
    }
}

// With no record every screen does nothing and reports 0.
TEST_P(Online, NoRecordDoesNothing) {
    SetWord(st::kFlow, 0);
    answer_ = 1;
    confirm_ = true;
    for (PPCFunc* screen : {&sub_8221C2B8, &sub_8221C308, &sub_8221E510, &sub_8221BE90, &sub_8221E980}) {
        Run(screen);
        EXPECT_EQ(R3(), 0u);
    }
    EXPECT_TRUE(fakes_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, Online, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_results_test
