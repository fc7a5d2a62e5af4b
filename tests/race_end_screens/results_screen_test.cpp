// The results screen's creation (a refused block ends the title), its
// opening over the results modes and times around 60 minutes, and its update
// (the draw flag off and on, the steps, the dialog, the panel close request
// for panel words 0 to 4), with the record also where its last word ends at
// 2^32.
#include <string>
#include <vector>

#include "end_screens_world.h"
#include "support/title_end_catcher.h"

// Runs the results screen's creation, opening and update on a faked guest record and compares the
// words they leave, the movies they touch and the calls they make. Place seeds the record, the
// source block and the request block, each with its own pattern, so that a test can tell a word
// that was written from one that was left. The opening and update tests walk tables that share one
// fixture, so logs are cleared or call counts marked before each run, and only what that run added
// is compared.
PPC_FUNC(sub_8221BDD0);  // RaceResultsScreen::Create
PPC_FUNC(sub_8221EC48);  // RaceResultsScreen::Open
PPC_FUNC(sub_8221EF60);  // RaceResultsScreen::Update

namespace race_end_screens_test {
namespace {

namespace rs = eu::results;
namespace st = rr::statics;
namespace rq = rr::request;

inline constexpr uint32_t kResultSource = test_support::kScratch + 0x6000;

class ResultsScreen : public EndScreensWorld {
protected:
    void SetUp() override {
        EndScreensWorld::SetUp();
        // These callees are bound without a body: the tests need only the record of their calls.
        for (uint32_t a : {eu::fn::kSetUpTexts, rr::fn2::kHideRankNodes, rr::callee3::kMenuListInit,
                           eu::callee::kDialogUpdate})
            fakes_.Bind(a);
        FakeSteps(rs::kPageSteps, 8);
        FakeSteps(rs::kPanelSteps, 7);
    }
    // The record seeded, the source's six words, the mode word.
    void Place(uint32_t r, uint32_t mode, uint32_t time) {
        PlaceFlow(r, 0, 0);
        for (uint32_t k = 0; k < rs::kSourceBytes; k += 4) SetWord(kResultSource + k, 0x5C000000u + k);
        SetWord(kResultSource + fl::kTime, time);
        SetWord(st::kKind, mode);
        for (uint32_t k = 0; k < 256; k += 4) SetWord(kRequest + k, 0xEE000000u + k);
    }
};

TEST_P(ResultsScreen, CreateTakesTheRecordAndSetsItsWords) {
    for (uint32_t block : {kFlow, kTopFlow}) {
        for (uint32_t k = 0; k < fl::kBytes; k += 4) SetWord(block + k, 0xA1000000u + k);
        // Starts at 9 so that the 0 expected below proves a write.
        SetWord(st::kKind, 9);
        fakes_.BindBody(kVirtualAlloc, [block](PPCContext& ctx, uint8_t*) { ctx.r3 = block; });
        Run(&sub_8221BDD0);
        const auto calls = CallsTo(kVirtualAlloc);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), 0u);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r4), fl::kBytes);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r5), rr::kMemCommit);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r6), rr::kReadWrite);
        EXPECT_EQ(Word(st::kFlow), block);
        EXPECT_EQ(Word(st::kKind), 0u);
        EXPECT_EQ(Word(block + fl::kPanelDone), 1u);
        EXPECT_EQ(Word(block + fl::kCloseRequest), 0u);
        EXPECT_EQ(Word(block + fl::kLeftOnline), 0u);
        // One word outside those set must still show the seed, so a creation that cleared the
        // whole block would fail.
        EXPECT_EQ(Word(block + fl::kOpened), 0xA1000000u + fl::kOpened) << "nothing else is set";
    }
}

TEST_P(ResultsScreen, ARefusedRecordEndsTheTitle) {
    fakes_.BindBody(kVirtualAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    test_support::TitleEndCatcher catcher;
    // A plain try is used because the exit code has to be checked too. If the creation returns,
    // the explicit failure reports it; otherwise the test would pass without a check.
    try {
        Run(&sub_8221BDD0);
        ADD_FAILURE() << "the creation returned";
    } catch (const test_support::TitleEnded& ended) {
        EXPECT_EQ(ended.exit_code, 1);
    }
}

// time goes into the source and shown is what the record must hold after the opening.
struct OpenCase {
    const char* name;
    uint32_t mode, time, shown;
};
// Minutes in bits 16-30: 59:59.999 stays, 60:00.000 and above become
// 59:59.999 with bit 31 carried.
constexpr uint32_t Time(uint32_t m, uint32_t s, uint32_t ms, uint32_t sign = 0) {
    // Seconds take bits 10 to 15 and milliseconds bits 0 to 9, and nothing is masked, so arguments
    // must fit: at most 63 and 1023. 59:59.999 gives 0x3B0000 | 0xEC00 | 0x3E7 = 0x3BEFE7.
    return sign | (m << 16) | (s << 10) | ms;
}
// The 32767-minute case packs to 0x7FFFFFFF, the largest time with bit 31 clear. Mode 3 shows that
// the cap does not depend on the mode, and mode 0xFFFFFFFF would slip past a signed test for "at
// most 2".
const OpenCase kOpens[] = {
    {"mode 0, 59:59.999", 0, Time(59, 59, 999), Time(59, 59, 999)},
    {"mode 1, 59:30.250", 1, Time(59, 30, 250), Time(59, 30, 250)},
    {"mode 1, 60:00.000", 1, Time(60, 0, 0), Time(59, 59, 999)},
    {"mode 2, signed 61:02.003", 2, Time(61, 2, 3, 0x80000000u), Time(59, 59, 999, 0x80000000u)},
    {"mode 0, 32767 minutes", 0, Time(0x7FFF, 63, 1023), Time(59, 59, 999)},
    {"mode 3, 60:00.000", 3, Time(60, 0, 0), Time(59, 59, 999)},
    {"mode 0xFFFFFFFF, 1:02.003", 0xFFFFFFFFu, Time(1, 2, 3), Time(1, 2, 3)},
};

TEST_P(ResultsScreen, OpenCopiesCapsAndStartsByMode) {
    for (const OpenCase& c : kOpens) {
        for (uint32_t r : {kFlow, kTopFlow}) {
            SCOPED_TRACE(std::string(c.name) + (r == kTopFlow ? " at the top" : ""));
            Place(r, c.mode, c.time);
            found_.clear();
            // Since() and marks_ count from here, so calls from earlier cases in the loop stay out
            // of the comparisons.
            Mark();
            Run(&sub_8221EC48, {r, kResultSource});
            // Modes 0 to 2 get the full start. For other modes the words are still copied and the
            // movies found, but the poses are not reset and the request is left alone.
            const bool full = c.mode <= 2;
            for (uint32_t k = 0; k < rs::kSourceBytes; k += 4)
                EXPECT_EQ(Word(r + k), k == fl::kTime ? c.shown : 0x5C000000u + k) << k;
            EXPECT_EQ(found_, (std::vector<uint32_t>{17, 20, 21, 14}));
            for (int i = 0; i < 4; ++i) EXPECT_EQ(Word(r + fl::kMovies[i]), MovieOf(rs::kMovieIds[i]));
            EXPECT_EQ(Since(ui::kResetPose),
                      full ? (std::vector<uint32_t>{MovieOf(17), MovieOf(20), MovieOf(21), MovieOf(14)})
                           : std::vector<uint32_t>{});
            EXPECT_EQ(Since(rr::callee2::kMenuListClear), (std::vector<uint32_t>{r + 40, r + 208}));
            EXPECT_EQ(Word(r + fl::kOpened), 0u);
            if (full) {
                EXPECT_EQ(List(r, fl::kListA), (FlowList{kNone, 12, 0, 1, kNone, 0}));
                EXPECT_EQ(List(r, fl::kListB), (FlowList{kNone, 5, 5, kNone, kNone, 0}));
                EXPECT_EQ(Word(r + fl::kMessage), 44u);
                // The expected value comes from the capped time, with bit 31 masked off: 61:02.003
                // with the sign becomes 59 * 60000 + 59 * 1000 + 999 = 3599999, and 59:30.250
                // becomes 3570250.
                const uint32_t ms = (c.shown >> 16 & 0x7FFF) * 60000 + (c.shown >> 10 & 63) * 1000 + (c.shown & 1023);
                // Read as 64 bits, so the high half must have been cleared as well; its 0xEE seed
                // would otherwise spoil the match.
                EXPECT_EQ(image_.Read<uint64_t>(kRequest + rq::kCompareA), ms);
                for (uint32_t k : rs::kFullCleared) EXPECT_EQ(Word(r + k), 0u) << k;
                EXPECT_EQ(Word(r + fl::kPanelResult), 3u);
                EXPECT_EQ(Since(rr::fn2::kHideRankNodes).size(), 1u);
            } else {
                // Outside the three modes no step is started: both lists rest on screen 0, and the
                // words below keep their seeds.
                EXPECT_EQ(List(r, fl::kListA), (FlowList{0, 0, kNone, kNone, kNone, 0}));
                EXPECT_EQ(List(r, fl::kListB), (FlowList{0, 0, kNone, kNone, kNone, 0})) << "the panel rests on 0";
                EXPECT_EQ(Word(r + fl::kMessage), 0xA5000000u + fl::kMessage);
                EXPECT_EQ(Word(kRequest + rq::kCompareA), 0xEE000000u + rq::kCompareA);
                EXPECT_EQ(Word(r + fl::kPanelResult), 0xA5000000u + fl::kPanelResult);
                EXPECT_EQ(Word(r + fl::kEnumerating), 0xA5000000u + fl::kEnumerating);
                EXPECT_TRUE(Since(rr::fn2::kHideRankNodes).empty());
            }
            // From here on the expectations are the same for the full and the short start.
            for (uint32_t k : rs::kMenuCleared) EXPECT_EQ(Word(r + k), 0u) << k;
            EXPECT_EQ(Word(r + 84), 3u);
            EXPECT_EQ(Word(r + 88), 1u);
            EXPECT_EQ(Word(r + 112), 0xA5000000u + 112) << "+112 is left";
            for (uint32_t k : rs::kCleared) EXPECT_EQ(Word(r + k), 0u) << k;
            EXPECT_EQ(Word(r + 248), 0u);
            EXPECT_EQ(Word(r + 252), 1u);
            EXPECT_EQ(Word(r + 256), 1u);
            EXPECT_EQ(Word(r + 280), 0xA5000000u + 280) << "+280 is left";
            EXPECT_EQ(Word(r + fl::kPanelDone), 1u);
            const auto init = CallsTo(rr::callee3::kMenuListInit);
            // Exactly one call more than at the mark, so back() below is sure to belong to this
            // run.
            ASSERT_EQ(init.size(), marks_[rr::callee3::kMenuListInit] + 1);
            // Eight arguments arrive in r3 to r10. The last two are on the stack, found through
            // the r1 captured at entry, at +84 and +92.
            const PPCContext& a = init.back().at_entry;
            EXPECT_EQ((std::vector<uint32_t>{static_cast<uint32_t>(a.r3), static_cast<uint32_t>(a.r4),
                                             static_cast<uint32_t>(a.r5), static_cast<uint32_t>(a.r6),
                                             static_cast<uint32_t>(a.r7), static_cast<uint32_t>(a.r8),
                                             static_cast<uint32_t>(a.r9), static_cast<uint32_t>(a.r10),
                                             Word(static_cast<uint32_t>(a.r1) + 84),
                                             Word(static_cast<uint32_t>(a.r1) + 92)}),
                      (std::vector<uint32_t>{r + 136, 4, 4, 1, 154, 153, 155, 156, 159, 158}));
            EXPECT_EQ(Since(eu::fn::kSetUpTexts), (std::vector<uint32_t>{r}));
        }
    }
}

// One update's outcome.
struct UpdateCase {
    // The inputs come first, up to panel; the fields after them are what the update must leave
    // behind. In each pair the step comes before the screen, while the list in memory has the
    // screen first.
    const char* name;
    uint32_t opened, page_step, page_screen, panel_step, panel_screen, close, panel;
    std::vector<uint32_t> drawn;
    std::vector<uint32_t> steps;  // the steps run, by address
    bool dialog;
    FlowList list_a, list_b;
    uint32_t upload;  // the request's +236 after (0xEE.. untouched)
};
// The seed Place gives this request word, expected wherever the close request was not served.
constexpr uint32_t kUntouched = 0xEE000000u + rq::kUpload;

TEST_P(ResultsScreen, UpdateRunsStepsDrawsAndClosesThePanel) {
    const uint32_t r = kFlow;
    // A served close request writes 3 to the upload word and clears itself. Panel words 0, 1 and 2
    // start panel steps 1, 3 and 6 and move the page to screen 11; word 3 moves the page only, and
    // word 4 moves neither. In the two cases with a panel step under way, the request stays set.
    // "close panel 2" still draws movie 14, the one for panel screen 5, and the step it starts is
    // not run in the same update.
    const UpdateCase cases[] = {
        {"idle, draw off", 0, kNone, 0, kNone, 0, 0, 3, {}, {}, false,
         {0, 0x11, kNone, kNone, 0x12, 0x13}, {0, 0x21, kNone, kNone, 0x22, 0x23}, kUntouched},
        {"idle, draw on, panel 1", 1, kNone, 0, kNone, 1, 0, 3, {MovieOf(17), MovieOf(20)}, {}, false,
         {0, 0x11, kNone, kNone, 0x12, 0x13}, {1, 0x21, kNone, kNone, 0x22, 0x23}, kUntouched},
        {"draw on, panels 2 3 4 5 0", 1, kNone, 2, kNone, 2, 0, 3, {MovieOf(17), MovieOf(20)}, {}, false,
         {2, 0x11, kNone, kNone, 0x12, 0x13}, {2, 0x21, kNone, kNone, 0x22, 0x23}, kUntouched},
        {"draw on, panel 4", 1, kNone, 0, kNone, 4, 0, 3, {MovieOf(17), MovieOf(21)}, {}, false,
         {0, 0x11, kNone, kNone, 0x12, 0x13}, {4, 0x21, kNone, kNone, 0x22, 0x23}, kUntouched},
        {"draw on, panel 5", 1, kNone, 0, kNone, 5, 0, 3, {MovieOf(17), MovieOf(14)}, {}, false,
         {0, 0x11, kNone, kNone, 0x12, 0x13}, {5, 0x21, kNone, kNone, 0x22, 0x23}, kUntouched},
        {"draw on, panel 0", 1, kNone, 0, kNone, 0, 0, 3, {MovieOf(17)}, {}, false,
         {0, 0x11, kNone, kNone, 0x12, 0x13}, {0, 0x21, kNone, kNone, 0x22, 0x23}, kUntouched},
        {"page step 7, panel step 6, draw off", 0, 7, kNone, 6, kNone, 1, 0, {},
         {rs::kPageSteps[7], rs::kPanelSteps[6]}, false,
         {0x11, 0x11, kNone, kNone, 0x12, 0}, {0x21, 0x21, kNone, kNone, 0x22, 0}, kUntouched},
        {"page step 0 with a queued step, draw on", 1, 0, kNone, kNone, kNone, 0, 3, {},
         {rs::kPageSteps[0]}, false,
         {0x11, 0x11, kNone, kNone, 0x12, 0}, {kNone, 0x21, kNone, kNone, 0x22, 0x23}, kUntouched},
        {"dialog screen 13", 0, kNone, 13, kNone, 0, 0, 3, {}, {}, true,
         {13, 0x11, kNone, kNone, 0x12, 0x13}, {0, 0x21, kNone, kNone, 0x22, 0x23}, kUntouched},
        {"panel step -2 ends", 0, kNone, 4, 0xFFFFFFFEu, 0, 1, 0, {}, {}, true,
         {4, 0x11, kNone, kNone, 0x12, 0x13}, {0x21, 0x21, kNone, kNone, 0x22, 0}, kUntouched},
        {"close panel 0", 0, kNone, 5, kNone, 1, 1, 0, {}, {}, true,
         {11, 0x11, kNone, kNone, 0x12, 0x13}, {kNone, 0, 1, kNone, 0x22, 0x23}, 3},
        {"close panel 1", 0, kNone, 0, kNone, 1, 1, 1, {}, {}, false,
         {11, 0x11, kNone, kNone, 0x12, 0x13}, {kNone, 0, 3, kNone, 0x22, 0x23}, 3},
        {"close panel 2", 1, kNone, 0, kNone, 5, 1, 2, {MovieOf(17), MovieOf(14)}, {}, false,
         {11, 0x11, kNone, kNone, 0x12, 0x13}, {kNone, 0, 6, kNone, 0x22, 0x23}, 3},
        {"close with no panel", 0, kNone, 3, kNone, 1, 1, 3, {}, {}, true,
         {11, 0x11, kNone, kNone, 0x12, 0x13}, {1, 0x21, kNone, kNone, 0x22, 0x23}, 3},
        {"close with panel word 4", 0, kNone, 0, kNone, 1, 1, 4, {}, {}, false,
         {0, 0x11, kNone, kNone, 0x12, 0x13}, {1, 0x21, kNone, kNone, 0x22, 0x23}, 3},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Place(r, 0, 0);
        for (int i = 0; i < 4; ++i) SetWord(r + fl::kMovies[i], MovieOf(rs::kMovieIds[i]));
        SetWord(r + fl::kOpened, c.opened);
        // A step is queued only in the case with page step 0, to show the hand-over from one step
        // to the next.
        SetList(r, fl::kListA, {c.page_screen, 0x11, c.page_step, c.page_step == 0 ? 1u : kNone, 0x12, 0x13});
        SetList(r, fl::kListB, {c.panel_screen, 0x21, c.panel_step, kNone, 0x22, 0x23});
        SetWord(r + fl::kCloseRequest, c.close);
        SetWord(r + fl::kPanelResult, c.panel);
        drawn_.clear();
        steps_.clear();
        // Each faked step reports that it is finished, so its list moves on within the same
        // update.
        step_answer_ = 1;
        // The call log grows over the whole table, so the dialog is judged by the difference.
        const size_t dialogs = CallsTo(eu::callee::kDialogUpdate).size();
        Run(&sub_8221EF60, {r});
        EXPECT_EQ(drawn_, c.drawn);
        std::vector<uint32_t> ran;
        for (const StepCall& s : steps_) {
            ran.push_back(s.address);
            // The index falls back to 0 when there is no page step, since kNone would reach far
            // outside the table; the second condition then makes the result false. Page steps must
            // get the start word at +64, panel steps the one at +232.
            const bool page = s.address == rs::kPageSteps[c.page_step < 8 ? c.page_step : 0] && c.page_step < 8;
            EXPECT_EQ(s.start, page ? r + 64 : r + 232);
        }
        EXPECT_EQ(ran, c.steps);
        EXPECT_EQ(CallsTo(eu::callee::kDialogUpdate).size() - dialogs, c.dialog ? 1u : 0u);
        // The table's list_a is not used for this case. Finishing step 0 makes queued step 1
        // current, leaves the screen at kNone and clears the last two words, where a list with
        // nothing queued would come to rest on 0x11.
        if (c.page_step == 0) {
            // The queued step starts: step 1 with a fresh start word.
            EXPECT_EQ(List(r, fl::kListA), (FlowList{kNone, 0x11, 1, kNone, 0, 0}));
        } else {
            EXPECT_EQ(List(r, fl::kListA), c.list_a);
        }
        EXPECT_EQ(List(r, fl::kListB), c.list_b);
        EXPECT_EQ(Word(kRequest + rq::kUpload), c.upload);
        // The request may be cleared only together with the upload word; in the other cases it
        // must keep its seeded value.
        EXPECT_EQ(Word(r + fl::kCloseRequest), c.upload == 3 ? 0u : c.close);
    }
}

// Each TEST_P above runs once per constant set, so an expectation has to hold under both.
INSTANTIATE_TEST_SUITE_P(BothSets, ResultsScreen, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_end_screens_test
