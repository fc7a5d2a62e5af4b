// Walks through the results flow, tick by tick: the built screen driver,
// screens and transitions run as the program runs them (through the lookup
// table), the transition driver of the race state is modelled here (each
// list's running transition with its started flag, then the list advanced
// on done), and the handlers other work builds are recording fakes. Each
// walk is compared as the lists' words and the flow's words per tick, with
// the sounds recorded; the online layer's states are driven by the test.
#include <functional>

#include "race_results_steps.h"
#include "records/race_data.h"
#include "records/race_results.h"
#include "results_world.h"

PPC_FUNC(sub_8221F1E8);  // RaceResultsScreen::Choice (ResultsFlow::RunScreens)

namespace race_results_test {
namespace {

namespace ce = rr::callee2;
namespace on = rr::online;
namespace wui = race_results_steps::ui;

// The transition tables of both lists.
inline constexpr uint32_t kTransitionsA[8] = {0x8221C438u, 0x8221C550u, 0x8221C5D8u, 0x8221DB48u,
                                              0x8221EB98u, 0x8221C628u, 0x8221DD78u, 0x8221DC88u};
inline constexpr uint32_t kTransitionsB[7] = {0x8221C6C8u, 0x8221C7D8u, 0x8221CAB8u, 0x8221CB50u,
                                              0x8221C888u, 0x8221C920u, 0x8221CA20u};
inline constexpr uint32_t kWalkNode = test_support::kScratch + 0x40000;

class Walk : public ResultsWorld {
protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        for (uint32_t address :
             {wui::kPlayNamed, wui::kLoopLast, wui::kStopNamed, rr::callee3::kStopAll, wui::kSetText, wui::kSetNodeText,
              ce::kOnOnlineMessage, ce::kBeginEnumerate, ce::kFillLeaderboardRows})
            fakes_.Bind(address);
        fakes_.Bind(wui::kFindNode, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kWalkNode; });
        SetWord(kWalkNode + rr::kNodeChildren, kWalkNode + 0x400);
        SetWord(kWalkNode + rr::kNodeChildren + 8, kWalkNode + 0x800);
        fakes_.Bind(wui::kUpdate, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = busy_ > 0 ? 1 : 0;
            if (busy_ > 0) --busy_;
        });
        fakes_.Bind(ce::kPlayUi, [this](PPCContext& ctx, uint8_t*) {
            sounds_.push_back({tick_, static_cast<uint32_t>(ctx.r3)});
        });
        fakes_.Bind(ce::kFindPlayerRank, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 4; });
        // The handlers other work builds: each records that it ran and
        // answers 0 (a transition answers done).
        for (uint32_t address :
             {rr::kScreensA[0], rr::kScreensA[7], rr::kScreensA[8], rr::kScreensA[9], rr::kScreensB[3]})
            fakes_.Bind(address, [this, address](PPCContext& ctx, uint8_t*) {
                ran_.push_back(address);
                ctx.r3 = 0;
            });
        fakes_.Bind(kTransitionsB[6], [this](PPCContext& ctx, uint8_t*) {
            ran_.push_back(kTransitionsB[6]);
            ctx.r3 = 1;
        });
        SetWord(rr::statics::kLeaderboard, 0);
        Open();
    }

    // The flow as the results open online: list A through transitions 0
    // and 1 to screen 12, list B through transition 5 to screen 5.
    void Open() {
        tick_ = busy_ = 0;
        sounds_.clear();
        ran_.clear();
        PlaceFlow(kFlow, kNone, kNone);
        for (uint32_t k = 24; k < 40; k += 4) SetWord(kFlow + k, 0x50000000u + k);
        SetList(kFlow, fl::kListA, {kNone, 12, 0, 1, 0, 0});
        SetList(kFlow, fl::kListB, {kNone, 5, 5, kNone, 0, 0});
        for (uint32_t offset : {fl::kOpened, fl::kEnumerating, fl::kRestart, fl::kUploaded, fl::kPanelRequest})
            SetWord(kFlow + offset, 0);
        SetWord(kFlow + fl::kPanelDone, 1);
        SetWord(kFlow + fl::kMessage, 44);
        SetWord(kRequest + rr::request::kBusy, 0);
        SetWord(kRequest + rr::request::kState, 0);
    }

    // The race state's transition step for one list: its running
    // transition with the started flag, then on done the advance.
    void RunTransition(uint32_t at, const uint32_t* table) {
        const FlowList l = List(kFlow, at);
        if (l.transition == kNone) return;
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kFlow + at + rr::list::kLock;
        ctx.lr = 0x82F00010u;
        guest::CallIndirect(ctx, image_.base(), table[l.transition]);
        if (static_cast<uint32_t>(ctx.r3) == 0) return;
        if (l.next == kNone) {
            SetList(kFlow, at, {l.target, l.target, kNone, kNone, l.word, 0});
        } else {
            SetList(kFlow, at, {kNone, l.target, l.next, kNone, 0, 0});
        }
    }
    // One tick: both lists' transitions, then the screen driver.
    void Tick() {
        ++tick_;
        RunTransition(fl::kListA, kTransitionsA);
        RunTransition(fl::kListB, kTransitionsB);
        Run(&sub_8221F1E8, {kFlow});
    }
    // Ticks until list A's current screen is `screen` (at most `limit`).
    uint32_t TicksUntilScreenA(uint32_t screen, uint32_t limit) {
        for (uint32_t n = 1; n <= limit; ++n) {
            Tick();
            if (List(kFlow, fl::kListA).screen == screen) return n;
        }
        return 0;
    }

    uint32_t busy_ = 0, tick_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> sounds_;  // {tick, cue}
};

// The opening: list A runs transitions 0 (until movie 17 is idle) and 1 and
// rests on screen 12, list B runs transition 5 (the rank panel) and rests on
// screen 5; the enumeration starts on the first tick screen 12 runs.
TEST_P(Walk, TheOpeningReachesTheEnumeration) {
    busy_ = 2;
    Tick();  // A0 starts; B5 starts (movie busy)
    EXPECT_EQ(List(kFlow, fl::kListA), (FlowList{kNone, 12, 0, 1, 0, 1}));
    EXPECT_EQ(Word(kFlow + fl::kOpened), 1u);
    EXPECT_EQ(sounds_, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 5}}));
    EXPECT_EQ(TicksUntilScreenA(12, 5), 2u) << "A0 done on tick 2, A1 at once on tick 3";
    EXPECT_EQ(List(kFlow, fl::kListB), (FlowList{5, 5, kNone, kNone, 0, 0}));
    EXPECT_EQ(Word(kFlow + fl::kPanelResult), 2u);
    EXPECT_EQ(Word(kFlow + fl::kEnumerating), 1u);
    EXPECT_EQ(CallsTo(ce::kBeginEnumerate).size(), 1u);
}

// The enumeration's outcomes walked on: done (the rank read, then screen 6
// uploads when the time is below the board's), failed (the upload), ended
// (the failure panel through transitions 6 and 2 to screen 3 of list B) and
// timed out (as failed, on the 900th waiting tick).
TEST_P(Walk, TheEnumerationsOutcomes) {
    struct Case {
        const char* name;
        uint32_t state;     // set on the enumeration's second tick; 0: never
        uint32_t screen_a;  // where list A rests
        uint32_t ticks;     // ticks from the start of screen 12 until then
        FlowList b;         // list B once settled
        uint32_t message, uploaded;
    };
    const Case cases[] = {
        {"done", 2, 8, 3, {5, 5, kNone, kNone, 0, 0}, 44, 1},
        {"failed", 3, 8, 2, {5, 5, kNone, kNone, 0, 0}, 44, 1},
        {"ended", 4, 11, 2, {3, 3, kNone, kNone, 0, 0}, 57, 0},
        // The starting tick is the first waiting tick.
        {"timed out", 0, 8, on::kEnumerationTicks - 1, {5, 5, kNone, kNone, 0, 0}, 44, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        const size_t begun = CallsTo(ce::kBeginEnumerate).size();
        image_.Write<uint64_t>(kRequest + rr::request::kCompareA, 1);
        image_.Write<uint64_t>(kRequest + rr::request::kCompareB, 2);
        ASSERT_NE(TicksUntilScreenA(12, 5), 0u);
        const uint32_t start = tick_;
        uint32_t n = 0;
        for (; n < on::kEnumerationTicks + 5; ++n) {
            if (n == 1 && c.state != 0) SetWord(kRequest + rr::request::kState, c.state);
            Tick();
            if (List(kFlow, fl::kListA).screen == c.screen_a) break;
        }
        EXPECT_EQ(tick_ - start, c.ticks);
        for (int settle = 0; settle < 3; ++settle) Tick();
        EXPECT_EQ(List(kFlow, fl::kListA).screen, c.screen_a);
        EXPECT_EQ(List(kFlow, fl::kListB), c.b);
        EXPECT_EQ(Word(kFlow + fl::kMessage), c.message);
        EXPECT_EQ(Word(kFlow + fl::kUploaded), c.uploaded);
        EXPECT_EQ(Word(kFlow + fl::kEnumerating), 0u);
        EXPECT_EQ(CallsTo(ce::kBeginEnumerate).size(), begun + 1) << "started once";
        if (c.state == 2) {
            EXPECT_EQ(Word(kFlow + fl::kRank), 4u);
        }
    }
}

// A restart request takes effect from the next tick: list A to screen 7 at
// once, list B through transition 5 (the rank panel, sound 5) to screen 5,
// the pending enumeration dropped.
TEST_P(Walk, ARestartMidEnumeration) {
    ASSERT_NE(TicksUntilScreenA(12, 5), 0u);
    Tick();
    ASSERT_EQ(Word(kFlow + fl::kEnumerating), 1u);
    SetWord(kFlow + fl::kRestart, 1);
    ran_.clear();
    sounds_.clear();
    Tick();  // screen 12 still runs this tick
    EXPECT_EQ(List(kFlow, fl::kListA), (FlowList{7, 12, kNone, kNone, 0, 0}));
    EXPECT_EQ(List(kFlow, fl::kListB), (FlowList{kNone, 5, 5, kNone, 0, 0}));
    EXPECT_EQ(Word(kFlow + fl::kEnumerating), 1u) << "screen 12 ran after the restart cleared it";
    EXPECT_TRUE(ran_.empty());
    busy_ = 0;
    Tick();
    EXPECT_EQ(ran_, (std::vector<uint32_t>{rr::kScreensA[7]}));
    EXPECT_EQ(List(kFlow, fl::kListB), (FlowList{5, 5, kNone, kNone, 0, 0}));
    EXPECT_EQ(sounds_, (std::vector<std::pair<uint32_t, uint32_t>>{{tick_, 5}}));
}

INSTANTIATE_TEST_SUITE_P(BothSets, Walk, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

// The store path: list A through transition 4 (the slot list set up) to
// the slot list's screen, a store (the finished race's record handed to the
// prompt for the chosen slot), the prompt's answer (the list rebuilt, or
// back through transition 5 to the menu) and a cancel. The slot list's,
// the prompt's and the menu's screens are the other work's, faked here as
// their rules say.
class StoreWalk : public Walk {
protected:
    enum Action { kStay, kStore, kAnswerYes, kAnswerNo, kCancel };

    void SetUp() override {
        Walk::SetUp();
        for (uint32_t screen : {2u, 4u}) {
            fakes_.Bind(rr::kScreensA[screen], [this, screen](PPCContext& ctx, uint8_t* base) {
                ran_.push_back(rr::kScreensA[screen]);
                const Action a = action_;
                action_ = kStay;
                if (a == kStore) {
                    SetList(kFlow, fl::kListA, {4, 2, kNone, kNone, 0, 0});
                    CallFunction(ctx, base, rr::fn3::kStoreRecord);
                } else if (a == kAnswerYes) {
                    SetList(kFlow, fl::kListA, {2, 2, kNone, kNone, 0, 0});
                    CallFunction(ctx, base, rr::fn3::kSetUpSlotList);
                } else if (a == kAnswerNo || a == kCancel) {
                    SetList(kFlow, fl::kListA, {kNone, 0, 5, kNone, 0, 0});
                }
                ctx.r3 = 0;
            });
        }
        for (uint32_t address : {rr::callee3::kMenuListInit, rr::callee3::kRefreshSlotNames, rr::callee3::kLocalTime,
                                 rr::callee3::kOpenReplaySave})
            fakes_.Bind(address);
        fakes_.Bind(rr::callee3::kGetSelection, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 3; });
        fakes_.Bind(rr::callee3::kRacerRecordsAt, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRacer; });
        fakes_.Bind(rr::callee3::kFromTicks, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x00010000u; });
        SetWord(race_data::kPointer, kRace);
        SetWord(kRace + race_data::kSetupOrigin, 2);
        SetWord(rr::stored::kBuffers, kSaves);
        SetWord(kSaves + rr::stored::kCount, 12);
        SetWord(kFlow + fl::kSlots + 4, 5);  // the first visible slot
        SetList(kFlow, fl::kListA, {kNone, 2, 4, kNone, 0, 0});
        SetList(kFlow, fl::kListB, {kNone, 0, kNone, kNone, 0, 0});
    }
    void CallFunction(PPCContext& ctx, uint8_t* base, uint32_t address) {
        const uint64_t lr = ctx.lr;
        guest::CallIndirect(ctx, base, address);
        ctx.lr = lr;
    }
    // The named animations played and stopped since `from` of each.
    std::vector<uint32_t> Animations(uint32_t callee, size_t& from) const {
        std::vector<uint32_t> out;
        const auto calls = CallsTo(callee);
        for (size_t k = from; k < calls.size(); ++k) out.push_back(static_cast<uint32_t>(calls[k].at_entry.r4));
        from = calls.size();
        return out;
    }

    static constexpr uint32_t kRace = test_support::kScratch + 0x100000;
    static constexpr uint32_t kRacer = test_support::kScratch + 0x50000;
    static constexpr uint32_t kSaves = test_support::kScratch + 0x51000;
    Action action_ = kStay;
};

TEST_P(StoreWalk, StoreAnswerAndCancel) {
    size_t played = 0, stopped = 0;
    busy_ = 1;
    Tick();  // transition 4 starts: 126, the slot list set up
    EXPECT_EQ(Animations(wui::kPlayNamed, played), (std::vector<uint32_t>{126}));
    ASSERT_EQ(CallsTo(rr::callee3::kMenuListInit).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(CallsTo(rr::callee3::kMenuListInit)[0].at_entry.r5), 9u);
    Tick();  // idle: the selected slot's animation; the list's screen
    EXPECT_EQ(Animations(wui::kPlayNamed, played), (std::vector<uint32_t>{75}));
    EXPECT_EQ(List(kFlow, fl::kListA), (FlowList{2, 2, kNone, kNone, 0, 0}));
    action_ = kStore;
    Tick();
    ASSERT_EQ(CallsTo(rr::callee3::kOpenReplaySave).size(), 1u);
    const auto open = CallsTo(rr::callee3::kOpenReplaySave)[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(open.r3), 8u) << "the first visible slot 5 + the selected row 3";
    EXPECT_EQ(List(kFlow, fl::kListA).screen, 4u);
    action_ = kAnswerYes;
    Tick();
    EXPECT_EQ(CallsTo(rr::callee3::kMenuListInit).size(), 2u) << "the list rebuilt";
    EXPECT_EQ(List(kFlow, fl::kListA).screen, 2u);
    action_ = kCancel;
    Tick();
    EXPECT_EQ(List(kFlow, fl::kListA), (FlowList{kNone, 0, 5, kNone, 0, 0}));
    busy_ = 1;
    Tick();  // transition 5 starts: the slot's animation stopped, 127
    EXPECT_EQ(Animations(wui::kStopNamed, stopped), (std::vector<uint32_t>{75}));
    EXPECT_EQ(Animations(wui::kPlayNamed, played), (std::vector<uint32_t>{127}));
    EXPECT_EQ(List(kFlow, fl::kListA).screen, kNone);
    ran_.clear();
    Tick();  // idle: the menu
    EXPECT_EQ(List(kFlow, fl::kListA), (FlowList{0, 0, kNone, kNone, 0, 0}));
    EXPECT_EQ(ran_, (std::vector<uint32_t>{rr::kScreensA[0]}));
    EXPECT_TRUE(sounds_.empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, StoreWalk, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_results_test
