// The results page's input screens: the four-choice menu's same-frame
// presses, the replay list's actions, the device notice while the list is
// up, the two dialog waits' answers, the leaderboard read's statuses with
// the input on and off over several frames, the panel choice and the
// panel's two closing steps. Each runs with the results record at scratch
// and where its last word ends at 2^32, and is compared with the rules as
// one ordered log of the fakes' calls plus the record's words.
#include <fmt/format.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "end_screens_world.h"

// Drives each input screen and closing step one frame at a time and compares what it called, in
// order, with what the rules expect. The fixture's fakes answer from its members, so a test calls
// Place, sets the record's words and those answers, runs the screen and then calls Take for the
// log of new calls. Expected logs come from MenuRules and ReadRules or are written out in the case
// tables. Place resets the answers as well as the record, so it has to come before they are set.
PPC_FUNC(sub_8221E788);  // RaceResultsScreen::MenuScreen
PPC_FUNC(sub_8221DA60);  // RaceResultsScreen::ListScreen
PPC_FUNC(sub_8221C238);  // RaceResultsScreen::DeviceCheckScreen
PPC_FUNC(sub_8221E908);  // RaceResultsScreen::SaveAnswerScreen
PPC_FUNC(sub_8221C008);  // RaceResultsScreen::BoardReadScreen
PPC_FUNC(sub_8221C360);  // RaceResultsScreen::PanelChoiceScreen
PPC_FUNC(sub_8221C7D8);  // RaceResultsScreen::PanelStep1
PPC_FUNC(sub_8221CA20);  // RaceResultsScreen::PanelStep6

namespace race_end_screens_test {
namespace {
namespace QEL_TEST_UNIT {

namespace in = eu::input;
namespace c2 = rr::callee2;
using Log = std::vector<std::string>;

// The log prints the pair as the single number 0x123456789abcdef, so swapped words or a cut-off
// argument would show.
inline constexpr uint32_t kPlayerId[2] = {0x01234567u, 0x89ABCDEFu};

class InputScreens : public EndScreensWorld {
protected:
    void SetUp() override {
        EndScreensWorld::SetUp();
        fakes_.Bind(c2::kInputState, [this](PPCContext& ctx, uint8_t*) {
            // Checked inside the fake because Take leaves these queries out of the log, where a
            // wrong address would go unseen.
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), flow_ + in::kChoice);
            ctx.r3 = pressed_.count(static_cast<uint32_t>(ctx.r4)) ? 1 : 0;
        });
        fakes_.Bind(in::kDeviceState, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = device_; });
        fakes_.Bind(in::kFirstAction, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = first_ ? 1 : 0; });
        fakes_.Bind(in::kSecondAction, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = second_ ? 1 : 0; });
        fakes_.Bind(c2::kSwitchSubScreen, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = answer_; });
        fakes_.Bind(c2::kBeginEnumerate, [this](PPCContext&, uint8_t*) {
            // The read's status moves only when the test says so.
        });
        for (uint32_t a : {c2::kInputRead, c2::kOnOnlineMessage, c2::kPlayUi, in::kAllocBuffers, c2::kFreeBuffers,
                           in::kOpenDeviceCheck, in::kOpenQuestion, in::kOpenNotice, in::kListUpdate,
                           in::kReplaySave, in::kSetUpSlotList})
            fakes_.Bind(a);
    }

    // A results record at `flow` (its words seeded, both lists on screen
    // 0, the words these screens read cleared) and the request's status.
    void Place(uint32_t flow) {
        flow_ = flow;
        PlaceFlow(flow, 0, 0);
        for (uint32_t k : {in::kChoice, in::kMoved, in::kRowMove, in::kReading, in::kPanelWord, in::kReadFailed,
                           in::kPanelChoice, in::kInputOn, in::kPanelShown, in::kReadHold})
            SetWord(flow + k, 0);
        // Equal first rows mean that the list has not scrolled; a test that wants a scroll makes
        // the two differ.
        SetWord(flow + in::kFirstRow, 2);
        SetWord(flow + in::kFirstRowBefore, 2);
        SetWord(flow + fl::kMovie20, MovieOf(20));
        SetWord(flow + fl::kMovie14, MovieOf(14));
        SetWord(kRequest + in::kPlayerId, kPlayerId[0]);
        SetWord(kRequest + in::kPlayerId + 4, kPlayerId[1]);
        SetWord(kRequest + in::kStatus, 0);
        SetWord(kRequest + in::kPanelRequest, 0);
        pressed_.clear();
        device_ = 0;
        first_ = second_ = false;
        answer_ = 0;
        // Calls made before this point belong to an earlier case and stay out of the next Take.
        from_ = fakes_.Calls().size();
    }

    // The calls since the last Place or Take, one line each, in order.
    Log Take() {
        const auto calls = fakes_.Calls();
        Log out;
        for (size_t i = from_; i < calls.size(); ++i) {
            const PPCContext& c = calls[i].at_entry;
            const auto r = [&](int k) { return static_cast<uint32_t>(c.gpr(k)); };
            // Read as signed so that a switch argument of 0xFFFFFFFF prints as -1.
            const auto s = [&](int k) { return static_cast<int32_t>(c.gpr(k)); };
            switch (calls[i].address) {
            case rr::callee::kSwitchScreen:
                // A switch on neither of the record's two lists gets a line of its own, so it
                // cannot pass for a page or panel switch.
                if (r(3) != flow_ + fl::kListA && r(3) != flow_ + fl::kListB) {
                    out.push_back(fmt::format("switch at {:#x}", r(3)));
                    break;
                }
                out.push_back(fmt::format("{} {} {} {}", r(3) == flow_ + fl::kListA ? "page" : "panel", s(4), s(5),
                                          s(6)));
                break;
            case c2::kInputRead: out.push_back(r(3) == flow_ + in::kChoice ? "read" : "read elsewhere"); break;
            case c2::kOnOnlineMessage: out.push_back(fmt::format("message {:#x}", r(3))); break;
            case c2::kPlayUi: out.push_back(fmt::format("sound {}", r(3))); break;
            case in::kAllocBuffers: out.push_back("alloc"); break;
            case c2::kFreeBuffers: out.push_back("free"); break;
            case c2::kSwitchSubScreen: out.push_back("dialog"); break;
            case in::kOpenDeviceCheck: out.push_back("device check"); break;
            case in::kOpenQuestion: out.push_back(fmt::format("question {} {}", r(3), r(4))); break;
            case in::kOpenNotice: out.push_back("notice"); break;
            case in::kListUpdate:
                out.push_back(r(3) == flow_ + in::kSlotList ? "list update" : "list update elsewhere");
                break;
            case in::kReplaySave: out.push_back("replay save"); break;
            case in::kSetUpSlotList: out.push_back("list set-up"); break;
            case c2::kBeginEnumerate:
                // r5 is printed as the whole 64-bit register, while the other arguments are cut to
                // their low words.
                out.push_back(fmt::format("enumerate {} {} {:#x}", r(3) == kRequest ? "request" : "elsewhere", r(4),
                                          c.r5));
                break;
            case ui::kPlayNamed: out.push_back(fmt::format("play {} {}", r(3) == MovieOf(20) ? 20 : 14, r(4))); break;
            case ui::kStopNamed: out.push_back(fmt::format("stop {} {}", r(3) == MovieOf(20) ? 20 : 14, r(4))); break;
            case ui::kUpdate: out.push_back(fmt::format("update {}", r(3) == MovieOf(20) ? 20 : 14)); break;
            // The button, device and action queries end up here; the tests see those by their
            // effect on the screen.
            default: break;
            }
        }
        // Moving the mark on makes the next Take return just the newer calls, which the tests that
        // run several frames depend on.
        from_ = calls.size();
        return out;
    }

    uint32_t At(uint32_t offset) const { return Word(flow_ + offset); }

    uint32_t flow_ = kFlow;
    size_t from_ = 0;
    std::set<uint32_t> pressed_;
    uint32_t device_ = 0, answer_ = 0;
    bool first_ = false, second_ = false;
};

// The second address puts the record against the end of the 32-bit address space, where address
// arithmetic that goes past the last word wraps to 0.
constexpr uint32_t kFlows[2] = {kFlow, kTopFlow};
const char* Where(uint32_t flow) { return flow == kFlow ? "scratch" : "top of memory"; }

// The menu's rules: with the input on the menu is read; confirm goes by the
// choice, else back runs step 7, else a move runs step 3 with sound 4.
Log MenuRules(bool input, bool confirm, bool back, bool moved, uint32_t choice) {
    // With the input off the menu is not even read, so the log has no read line either.
    if (!input) return {};
    Log log{"read"};
    if (confirm) {
        // The message and the sound come with any choice. A choice of 4 or 0xFFFFFFFF gets these
        // two lines and nothing after them.
        log.insert(log.end(), {"message 0x100d", "sound 0"});
        // The order of the switches is part of the rule: choices 0 and 1 switch the panel before
        // the page, choice 2 the page before the panel, and choice 3 opens the question before
        // both. The logs are compared in order, so swapping two calls fails the test.
        if (choice <= 1) log.insert(log.end(), {"panel 0 -1 -1", "page 1 -1 -1"});
        if (choice == 2) log.insert(log.end(), {"page 3 -1 -1", "panel 0 -1 -1", "alloc", "device check"});
        if (choice == 3) log.insert(log.end(), {"question 2 0", "page 13 -1 -1", "panel 0 -1 -1"});
    } else if (back) {
        log.push_back("page 0 7 -1");
    } else if (moved) {
        log.insert(log.end(), {"page 0 3 -1", "sound 4"});
    }
    return log;
}

// moved holds the raw word and not a flag, because any non-zero value counts as a move, including
// 0x80000000, which is negative when read as signed.
struct MenuCase {
    const char* name;
    bool input, confirm, back;
    uint32_t moved, choice;
};

TEST_P(InputScreens, TheMenuTakesOnePressAFrame) {
    const MenuCase cases[] = {
        {"input off: nothing, not even back", false, true, true, 1, 0},
        {"input off, back alone", false, false, true, 0, 0},
        {"nothing pressed", true, false, false, 0, 1},
        {"confirm on choice 0", true, true, false, 0, 0},
        {"confirm on choice 1", true, true, false, 0, 1},
        {"confirm on choice 2 (replay save)", true, true, false, 0, 2},
        {"confirm on choice 3 (question)", true, true, false, 0, 3},
        {"confirm on choice 4", true, true, false, 0, 4},
        {"confirm on choice 0xFFFFFFFF", true, true, false, 0, 0xFFFFFFFFu},
        {"confirm and back: confirm wins", true, true, true, 0, 1},
        {"confirm, back and a move: confirm wins", true, true, true, 1, 3},
        {"back", true, false, true, 0, 2},
        {"back and a move: back wins, no move sound", true, false, true, 1, 2},
        {"a move", true, false, false, 1, 2},
        {"a move word of 0x80000000", true, false, false, 0x80000000u, 0},
    };
    for (const MenuCase& c : cases) {
        for (uint32_t flow : kFlows) {
            SCOPED_TRACE(fmt::format("{} ({})", c.name, Where(flow)));
            Place(flow);
            SetWord(flow + in::kInputOn, c.input ? 1 : 0);
            SetWord(flow + in::kMoved, c.moved);
            SetWord(flow + in::kChoice, c.choice);
            if (c.confirm) pressed_.insert(in::kConfirm);
            if (c.back) pressed_.insert(in::kBack);
            Run(&sub_8221E788);
            EXPECT_EQ(R3(), 0u);
            EXPECT_EQ(Take(), MenuRules(c.input, c.confirm, c.back, c.moved != 0, c.choice));
            EXPECT_EQ(At(in::kInputOn), c.input ? 1u : 0u);
        }
    }
}

// The expected logs follow one order. Device state 1, and no other state, puts the notice and page
// 5 in front without ending the frame. The list is then updated, and after that the first action
// wins over the second and the second over a move. A move is a non-zero row_move or a first_row
// that differs from before, in either direction.
struct ListCase {
    const char* name;
    uint32_t device;
    bool first, second;
    uint32_t row_move, first_row, before;
    Log log;
};

TEST_P(InputScreens, TheReplayListActsOnItsActionsAndTheDeviceNotice) {
    const ListCase cases[] = {
        {"nothing", 0, false, false, 0, 2, 2, {"list update"}},
        {"a slot chosen", 0, true, true, 1, 3, 2, {"list update", "page 4 -1 -1", "replay save"}},
        {"back", 0, false, true, 1, 3, 2, {"list update", "page 0 5 -1"}},
        {"a row moved", 0, false, false, 1, 2, 2, {"list update", "page 2 6 -1"}},
        {"a row move word of -1", 0, false, false, 0xFFFFFFFFu, 2, 2, {"list update", "page 2 6 -1"}},
        {"scrolled without a row move", 0, false, false, 0, 3, 2, {"list update", "page 2 6 -1"}},
        {"scrolled back up", 0, false, false, 0, 0, 1, {"list update", "page 2 6 -1"}},
        {"device state 1: the notice, the list still runs",
         1,
         false,
         false,
         0,
         2,
         2,
         {"notice", "page 5 -1 -1", "list update"}},
        {"device state 1 and a slot chosen in the same frame",
         1,
         true,
         false,
         0,
         2,
         2,
         {"notice", "page 5 -1 -1", "list update", "page 4 -1 -1", "replay save"}},
        {"device state 1 and a scroll", 1, false, false, 0, 5, 2,
         {"notice", "page 5 -1 -1", "list update", "page 2 6 -1"}},
        {"device state 2: no notice", 2, false, false, 0, 2, 2, {"list update"}},
        {"device state 0xFFFFFFFF: no notice", 0xFFFFFFFFu, false, false, 0, 2, 2, {"list update"}},
    };
    for (const ListCase& c : cases) {
        for (uint32_t flow : kFlows) {
            SCOPED_TRACE(fmt::format("{} ({})", c.name, Where(flow)));
            Place(flow);
            // Place leaves both lists on screen 0, so the page has to be set after it.
            SetWord(flow + fl::kListA, in::kListPage);
            device_ = c.device;
            first_ = c.first;
            second_ = c.second;
            SetWord(flow + in::kRowMove, c.row_move);
            SetWord(flow + in::kFirstRow, c.first_row);
            SetWord(flow + in::kFirstRowBefore, c.before);
            Run(&sub_8221DA60);
            EXPECT_EQ(R3(), 0u);
            EXPECT_EQ(Take(), c.log) << "no sound is played";
            EXPECT_EQ(At(in::kFirstRow), c.first_row);
            // The screen compares the two first rows but stores neither, so both must still hold
            // what the case put there.
            EXPECT_EQ(At(in::kFirstRowBefore), c.before);
        }
    }
}

// One answer drives both waits. Answers 1 and 2 end a wait, while 0, 3 and 0xFFFFFFFF leave it
// waiting with just the dialog call logged. On answer 2 the device check switches the page before
// it frees the buffers, and the save answer frees them first.
struct AnswerCase {
    uint32_t answer;
    Log device_check, save_answer;
    uint32_t input_after_check;
};

TEST_P(InputScreens, TheDialogWaitsFollowTheAnswer) {
    const AnswerCase cases[] = {
        {0, {"dialog"}, {"dialog"}, 0},
        {1, {"dialog", "page 2 4 -1"}, {"dialog", "page 2 -1 -1", "list set-up"}, 0},
        {2, {"dialog", "page 0 -1 -1", "free"}, {"dialog", "free", "page 0 5 -1"}, 1},
        {3, {"dialog"}, {"dialog"}, 0},
        {0xFFFFFFFFu, {"dialog"}, {"dialog"}, 0},
    };
    for (const AnswerCase& c : cases) {
        for (uint32_t flow : kFlows) {
            SCOPED_TRACE(fmt::format("answer {:#x} ({})", c.answer, Where(flow)));
            Place(flow);
            SetWord(flow + fl::kListA, in::kDeviceCheckPage);
            answer_ = c.answer;
            Run(&sub_8221C238);
            EXPECT_EQ(R3(), 0u);
            EXPECT_EQ(Take(), c.device_check);
            EXPECT_EQ(At(in::kInputOn), c.input_after_check);

            // A fresh record keeps an input word turned on by the device check out of the second
            // wait. Place also clears answer_, which is why it is set again.
            Place(flow);
            SetWord(flow + fl::kListA, in::kSaveAnswerPage);
            answer_ = c.answer;
            Run(&sub_8221E908);
            EXPECT_EQ(R3(), 0u);
            EXPECT_EQ(Take(), c.save_answer);
            EXPECT_EQ(At(in::kInputOn), 0u) << "the save answer leaves the input as it was";
        }
    }
}

// The read's rules over one frame: the words +320, +324, +328 and the log.
struct ReadState {
    uint32_t reading, panel_word, failed;
    bool operator==(const ReadState&) const = default;
};
// Changes the state it is given, so the caller can carry one model from frame to frame. With the
// input on and statuses 0, 1 and 2, the first frame logs the message, the enumerate and panel 5 5
// -1, the second logs nothing, and the third logs page 9 and clears reading.
Log ReadRules(ReadState& s, bool hold, bool input, uint32_t status) {
    if (hold) return {};
    Log log;
    if (s.reading == 0) {
        log.insert(log.end(), {"message 0x1010", "enumerate request 0 0x123456789abcdef"});
        if (input) {
            // Written only with the input on. A good end leaves the 44 in place, and a failure
            // replaces it with 57.
            s.panel_word = 44;
            log.push_back("panel 5 5 -1");
        }
        s.reading = 1;
    }
    // The status is looked at in the frame that starts the read too, so a status of 2 there starts
    // and ends it at once. The compare is unsigned: 0x80000000 and 0xFFFFFFFF count as failures,
    // where a signed one would take them for a read still running.
    if (status <= 1) return log;
    if (status == 2) {
        // With the input on, the panel was switched when the read started and is not touched at
        // its end.
        if (!input) log.push_back("panel 0 6 -1");
        log.push_back("page 9 -1 -1");
        s.reading = 0;
    } else {
        if (!input) log.push_back("panel 3 6 2");
        log.push_back("page 11 -1 -1");
        // Clearing this lets the next frame start another read. With the input off and statuses 3,
        // 1 and 2, the second frame enumerates again, and the good end in the third leaves failed
        // at 1 and the panel word at 57.
        s.reading = 0;
        s.panel_word = 57;
        s.failed = 1;
    }
    return log;
}

struct ReadCase {
    const char* name;
    bool hold, input;
    std::vector<uint32_t> statuses;  // the request's status frame by frame
};

TEST_P(InputScreens, TheLeaderboardReadStartsOnceAndEndsByItsStatus) {
    const ReadCase cases[] = {
        {"held: nothing", true, true, {0, 2, 3}},
        {"held with the input off", true, false, {2}},
        {"running for three frames, input on", false, true, {0, 1, 0}},
        {"running for three frames, input off", false, false, {0, 1, 1}},
        {"finished at once, input on", false, true, {2}},
        {"finished at once, input off", false, false, {2}},
        {"finished after two frames, input on", false, true, {0, 1, 2}},
        {"finished after two frames, input off", false, false, {1, 0, 2}},
        {"failed (3), input on", false, true, {0, 3}},
        {"failed (3), input off", false, false, {1, 3}},
        {"failed (4), input off", false, false, {4}},
        {"failed (0xFFFFFFFF counts unsigned), input on", false, true, {0xFFFFFFFFu}},
        {"failed (0x80000000), input off", false, false, {0, 0x80000000u}},
        {"finished, then a second read", false, true, {2, 0, 2}},
        {"failed, then a second read", false, false, {3, 1, 2}},
    };
    for (const ReadCase& c : cases) {
        for (uint32_t flow : kFlows) {
            SCOPED_TRACE(fmt::format("{} ({})", c.name, Where(flow)));
            Place(flow);
            SetWord(flow + fl::kListA, 7);
            SetWord(flow + in::kReadHold, c.hold ? 1 : 0);
            SetWord(flow + in::kInputOn, c.input ? 1 : 0);
            // Starts from zeros to match the words Place cleared. Neither the model nor the record
            // is reset between frames, so an early difference carries on into later ones.
            ReadState model{0, 0, 0};
            size_t frame = 0;
            for (uint32_t status : c.statuses) {
                SCOPED_TRACE(fmt::format("frame {} status {:#x}", frame++, status));
                SetWord(kRequest + in::kStatus, status);
                // Moves the model on by one frame before the screen runs, so both hold the state
                // after the frame when they are compared.
                const Log want = ReadRules(model, c.hold, c.input, status);
                Run(&sub_8221C008);
                EXPECT_EQ(R3(), 0u);
                EXPECT_EQ(Take(), want);
                EXPECT_EQ((ReadState{At(in::kReading), At(in::kPanelWord), At(in::kReadFailed)}), model);
                EXPECT_EQ(At(in::kInputOn), c.input ? 1u : 0u);
                EXPECT_EQ(At(in::kReadHold), c.hold ? 1u : 0u);
            }
        }
    }
}

TEST_P(InputScreens, AReadUnderWayIsNotStartedAgain) {
    for (uint32_t flow : kFlows) {
        SCOPED_TRACE(Where(flow));
        Place(flow);
        SetWord(flow + in::kInputOn, 1);
        SetWord(flow + in::kReading, 1);
        // 12 is neither the 44 nor the 57 that a read writes, so either write would show.
        SetWord(flow + in::kPanelWord, 12);
        for (uint32_t status : {0u, 1u, 0u}) {
            SetWord(kRequest + in::kStatus, status);
            Run(&sub_8221C008);
        }
        // One Take covers all three frames, so none of them may log a message, an enumerate or a
        // switch.
        EXPECT_EQ(Take(), Log{});
        EXPECT_EQ(At(in::kPanelWord), 12u) << "the panel is left alone";
        SetWord(kRequest + in::kStatus, 3);
        Run(&sub_8221C008);
        // The failure switches the page alone because the input is on; with it off, panel 3 6 2
        // would come first.
        EXPECT_EQ(Take(), (Log{"page 11 -1 -1"})) << "the panels are left alone when the read ends";
        EXPECT_EQ(At(in::kReadFailed), 1u);
        EXPECT_EQ(At(in::kPanelWord), 57u);
    }
}

TEST_P(InputScreens, ThePanelChoiceRunsStepZeroOrAsksForTheUpload) {
    struct Case {
        uint32_t choice;
        Log log;
        uint32_t request;
    };
    // Place zeroes the request word for each case, so an expected 0 means that nothing was
    // written. Choice 2 stores a 2 there besides switching page and panel; choice 1 only switches
    // the panel, and other choices do nothing.
    const Case cases[] = {
        {0, {}, 0},
        {1, {"panel 1 0 -1"}, 0},
        {2, {"page 10 -1 -1", "panel 5 5 -1"}, 2},
        {3, {}, 0},
        {0xFFFFFFFFu, {}, 0},
    };
    for (const Case& c : cases) {
        for (uint32_t flow : kFlows) {
            SCOPED_TRACE(fmt::format("choice {:#x} ({})", c.choice, Where(flow)));
            Place(flow);
            SetWord(flow + fl::kListB, 2);
            SetWord(flow + in::kPanelChoice, c.choice);
            Run(&sub_8221C360);
            EXPECT_EQ(R3(), 0u);
            EXPECT_EQ(Take(), c.log);
            EXPECT_EQ(Word(kRequest + in::kPanelRequest), c.request);
            EXPECT_EQ(At(in::kPanelChoice), c.choice);
        }
    }
}

// Both steps take the same course but finish differently: step 1 clears the word at +356, while
// step 6 stops animation 0 of movie 14 and leaves that word as it was seeded.
struct ClosingCase {
    const char* name;
    PPCFunc* step;
    Log first;              // the first call's log (the movie busy)
    const char* update;     // every call's update
    Log closed;             // the idle call's tail
    uint32_t hold_after;    // +356 after the close
};

TEST_P(InputScreens, ThePanelsCloseStepsPlayTheirCloseAndTurnTheInputOn) {
    const ClosingCase cases[] = {
        {"step 1 (movie 20)", &sub_8221C7D8, {"stop 20 1", "stop 20 2", "play 20 6", "sound 5", "update 20"},
         "update 20", {"update 20"}, 0},
        {"step 6 (movie 14)", &sub_8221CA20, {"play 14 15", "sound 5", "update 14"}, "update 14",
         {"update 14", "stop 14 0"}, 0xA5000000u + in::kReadHold},
    };
    for (const ClosingCase& c : cases) {
        for (uint32_t flow : kFlows) {
            SCOPED_TRACE(fmt::format("{} ({})", c.name, Where(flow)));
            Place(flow);
            // A non-zero seed tells a word that was cleared from one that was left alone.
            SetWord(flow + in::kReadHold, 0xA5000000u + in::kReadHold);
            SetWord(flow + in::kPanelShown, 2);
            // The step is handed the address of its started word inside the record. It sets the
            // word to 1 on the first call, and that keeps later calls from playing the animations
            // and the sound again.
            const uint32_t start = flow + fl::kStartedB;
            SetWord(start, 0);
            // The update fake answers busy twice and then idle, so the close takes three calls:
            // the start with an update, an update alone, and an update with the finish.
            busy_ = 2;
            Run(c.step, {start});
            EXPECT_EQ(R3(), 0u);
            EXPECT_EQ(Take(), c.first);
            EXPECT_EQ(Word(start), 1u);
            Run(c.step, {start});
            EXPECT_EQ(R3(), 0u);
            EXPECT_EQ(Take(), Log{c.update}) << "the animations start only once";
            // While the movie is busy these two words must stay as they were; they change in the
            // same call that answers 1.
            EXPECT_EQ(At(in::kPanelShown), 2u);
            EXPECT_EQ(At(in::kInputOn), 0u);
            Run(c.step, {start});
            EXPECT_EQ(R3(), 1u);
            EXPECT_EQ(Take(), c.closed);
            EXPECT_EQ(At(in::kPanelShown), 3u);
            EXPECT_EQ(At(in::kInputOn), 1u);
            EXPECT_EQ(At(in::kReadHold), c.hold_after);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, InputScreens, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_end_screens_test
