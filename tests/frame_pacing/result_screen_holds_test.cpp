// The race's two result screens on render-only passes: the results screen's
// runner (its page's and its panel's steps, the dialog, the close request)
// and the outcome screen's (its banner steps and, online, the finish message
// exchange). Steps, ended steps, the close request and the messages run on
// logic passes only; a render-only pass draws a running step's movie held
// and every other movie as the title draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "pacing_world.h"
#include "records/race_data.h"
#include "records/race_end_screen_records.h"
#include "records/race_results.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;
namespace fl = race_results::flow;
namespace ls = race_results::list;
namespace rs = race_end_ui::results;
namespace bn = race_results::banner;
namespace oc = race_end_ui::outcome;

extern "C" {
PPC_FUNC(sub_8221EF60);  // RaceResultsScreen::Update
PPC_FUNC(sub_822200E0);  // RaceResultsScreen::DrawMovie8
PPC_FUNC(sub_8220BA28);  // MenuList::ClearSelection
}

constexpr uint32_t kMovieUpdate = 0x8211E1B8, kStagesCopy = race_results::callee2::kStagesCopy;
constexpr uint32_t kDialogUpdate = race_end_ui::callee::kDialogUpdate;
constexpr uint32_t kCaller = 0x8216D000;
// The passes every run goes through: it starts on a render-only pass.
constexpr bool kRenderOnly[] = {true, false, true, true, false, true, false, true, true, false, true, true};

using Draw = std::pair<uint32_t, uint64_t>;  // movie, hold; the dialog's runner is {kDialogUpdate, 0}

class ResultScreenHoldsTest : public PacingWorld {
protected:
    ResultScreenHoldsTest() {
        GameMessages_SetInRace(true);
        const auto update = [this](PPCContext& ctx, uint8_t*) {
            draws_.emplace_back(static_cast<uint32_t>(ctx.r3), ctx.r4);
            ctx.r3 = 1;
        };
        fakes_.BindBody(kMovieUpdate, update);  // the direct calls
        fakes_.Bind(kMovieUpdate, update);      // the calls by address
        fakes_.Bind(kDialogUpdate, [this](PPCContext&, uint8_t*) { draws_.emplace_back(kDialogUpdate, 0); });
        // The runners reach the list's step end by its address, as the program does.
        image_.PlaceInLookupTable(race_end_ui::callee::kClearSelection, &sub_8220BA28);
    }
    ~ResultScreenHoldsTest() override { GameMessages_SetRenderOnlyPass(false); }

    // A step bound at `address` that is done on its third call; the title's
    // MenuList::ClearSelection then ends it.
    void BindStep(uint32_t address, std::vector<uint32_t>& calls) {
        fakes_.Bind(address, [&calls](PPCContext& ctx, uint8_t*) {
            calls.push_back(static_cast<uint32_t>(ctx.r3));
            ctx.r3 = calls.size() >= 3 ? 1 : 0;
        });
    }
    // Runs `runner` on r3 = `r3` and returns what it drew; r1 and LR come back.
    std::vector<Draw> Run(PPCFunc* runner, uint32_t r3, bool render_only) {
        GameMessages_SetRenderOnlyPass(render_only);
        const size_t before = draws_.size();
        PPCContext ctx = Context();
        ctx.r3 = r3;
        ctx.lr = kCaller;
        const uint64_t stack = ctx.r1;
        runner(ctx, image_.base());
        EXPECT_EQ(ctx.r1, stack);
        EXPECT_EQ(ctx.lr, kCaller);
        return {draws_.begin() + static_cast<std::ptrdiff_t>(before), draws_.end()};
    }

    std::vector<Draw> draws_;
};

// The results screen's movies, one word each in the record.
constexpr uint32_t kMovie17 = 0x40170000, kMovie20 = 0x40200000, kMovie21 = 0x40210000, kMovie14 = 0x40140000;

void WriteResultsRecord(const test_support::GuestImage& image, uint32_t record, int32_t page, int32_t panel,
                        bool opened, uint32_t page_screen, uint32_t panel_screen) {
    image.Write<uint32_t>(record + fl::kMovie17, kMovie17);
    image.Write<uint32_t>(record + fl::kMovie20, kMovie20);
    image.Write<uint32_t>(record + fl::kMovie21, kMovie21);
    image.Write<uint32_t>(record + fl::kMovie14, kMovie14);
    image.Write<uint32_t>(record + fl::kOpened, opened ? 1 : 0);
    image.Write<uint32_t>(record + fl::kCloseRequest, 0);
    const std::pair<uint32_t, std::pair<int32_t, uint32_t>> lists[] = {{fl::kListA, {page, page_screen}},
                                                                       {fl::kListB, {panel, panel_screen}}};
    for (const auto& [list, state] : lists) {
        image.Write<uint32_t>(record + list + ls::kScreen, state.first < 0 ? state.second : ls::kNone);
        image.Write<uint32_t>(record + list + ls::kTarget, state.second);
        image.Write<uint32_t>(record + list + ls::kTransition, static_cast<uint32_t>(state.first));
        image.Write<uint32_t>(record + list + ls::kNext, ls::kNone);
    }
}

// The page's and the panel's steps run, three calls each, on logic passes
// only; meanwhile a render-only pass draws the step's own movie held (the
// page's movie 17, the panel's step's movie) and the movies with no step
// live, and runs the dialog's runner on the page's dialog screens. Once
// done, every pass draws what the title draws.
TEST_F(ResultScreenHoldsTest, TheResultsScreensStepsRunOnlyOnLogicPasses) {
    struct Case {
        const char* what;
        uint32_t record;
        int32_t page, panel;  // the running steps, -1 none
        bool opened;          // +336
        uint32_t page_screen, panel_screen;  // the screens the lists show once their steps are done
        std::vector<Draw> held, done;
    };
    const Case cases[] = {
        {"the page's opening step", test_support::kScratch + 0x5000, 0, -1, true, 0, 0,
         {{kMovie17, 1}}, {{kMovie17, 0}}},
        {"the panel's rank step, the page on a dialog screen", test_support::kScratch + 0x5000, -1, 5, true,
         rs::kDialogScreens[1], 5, {{kMovie17, 0}, {kDialogUpdate, 0}, {kMovie14, 1}},
         {{kMovie17, 0}, {kDialogUpdate, 0}, {kMovie14, 0}}},
        {"both steps, the record at the top of the window", 0u - fl::kBytes, 3, 2, false, rs::kDialogScreens[3], 3,
         {{kMovie17, 1}, {kMovie21, 1}}, {{kDialogUpdate, 0}}},
        {"the panel's closing step with the movie 20 panel behind it", test_support::kScratch + 0x5000, -1, 1, true,
         0, 2, {{kMovie17, 0}, {kMovie20, 1}}, {{kMovie17, 0}, {kMovie20, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draws_.clear();
        std::vector<uint32_t> page_calls, panel_calls;
        if (c.page >= 0) BindStep(rs::kPageSteps[c.page], page_calls);
        if (c.panel >= 0) BindStep(rs::kPanelSteps[c.panel], panel_calls);
        WriteResultsRecord(image_, c.record, c.page, c.panel, c.opened, c.page_screen, c.panel_screen);
        uint32_t logic = 0;
        for (size_t i = 0; i < std::size(kRenderOnly); ++i) {
            SCOPED_TRACE(testing::Message() << "pass " << i);
            const bool running = logic < 3;
            const std::vector<Draw> drawn = Run(&sub_8221EF60, c.record, kRenderOnly[i]);
            if (!kRenderOnly[i]) ++logic;
            const uint32_t steps = std::min(logic, 3u);
            if (c.page >= 0) {
                EXPECT_EQ(page_calls.size(), steps) << "the page's step runs once a tick";
                EXPECT_EQ(image_.Read<uint32_t>(c.record + fl::kListA + ls::kTransition),
                          logic < 3 ? static_cast<uint32_t>(c.page) : ls::kNone);
            }
            if (c.panel >= 0) {
                EXPECT_EQ(panel_calls.size(), steps) << "the panel's step runs once a tick";
                EXPECT_EQ(image_.Read<uint32_t>(c.record + fl::kListB + ls::kTransition),
                          logic < 3 ? static_cast<uint32_t>(c.panel) : ls::kNone);
            }
            if (!running) {
                EXPECT_EQ(drawn, c.done);
            } else if (kRenderOnly[i]) {
                EXPECT_EQ(drawn, c.held) << "drawn held";
            } else {
                for (const Draw& d : drawn) EXPECT_EQ(d.second, 0u) << "nothing held on a logic pass";
            }
        }
        for (const uint32_t call : page_calls) EXPECT_EQ(call, c.record + fl::kStartedA);
        for (const uint32_t call : panel_calls) EXPECT_EQ(call, c.record + fl::kStartedB);
    }
}

// The panel's close request and a panel step below -1 write the record and
// the leaderboard's upload word: a render-only pass leaves both for the next
// logic pass, while it still draws the page's running step held and the
// panel's movie live.
TEST_F(ResultScreenHoldsTest, TheCloseRequestAndAnEndedStepWaitForALogicPass) {
    constexpr uint32_t kRecord = test_support::kScratch + 0x5000, kRequest = test_support::kScratch + 0x6000;
    std::vector<uint32_t> page_calls, closing_calls;  // the closing step starts on the call after the request's
    BindStep(rs::kPageSteps[0], page_calls);
    BindStep(rs::kPanelSteps[rs::kClosingSteps[0]], closing_calls);
    image_.Write<uint32_t>(race_results::statics::kLeaderboardRequest, kRequest);
    struct Row {
        const char* what;
        int32_t panel;
        bool close;
        std::vector<Draw> held;
    };
    const Row rows[] = {
        {"the close request", -1, true, {{kMovie17, 1}, {kMovie20, 0}}},
        {"a panel step of -2", -2, false, {{kMovie17, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        page_calls.clear();
        WriteResultsRecord(image_, kRecord, 0, row.panel, true, 0, 1);
        image_.Write<uint32_t>(kRecord + fl::kListB + ls::kScreen, 1);
        image_.Write<uint32_t>(kRecord + fl::kCloseRequest, row.close ? 1 : 0);
        image_.Write<uint32_t>(kRecord + fl::kPanelResult, 0);
        image_.Write<uint32_t>(kRequest + race_results::request::kUpload, 0);

        EXPECT_EQ(Run(&sub_8221EF60, kRecord, true), row.held);
        EXPECT_TRUE(page_calls.empty());
        EXPECT_EQ(image_.Read<uint32_t>(kRecord + fl::kCloseRequest), row.close ? 1u : 0u);
        EXPECT_EQ(image_.Read<uint32_t>(kRequest + race_results::request::kUpload), 0u);
        EXPECT_EQ(image_.Read<uint32_t>(kRecord + fl::kListA + ls::kTransition), 0u);
        EXPECT_EQ(image_.Read<uint32_t>(kRecord + fl::kListB + ls::kTransition), static_cast<uint32_t>(row.panel));

        Run(&sub_8221EF60, kRecord, false);
        EXPECT_EQ(page_calls.size(), 1u);
        EXPECT_TRUE(closing_calls.empty());
        EXPECT_EQ(image_.Read<uint32_t>(kRecord + fl::kCloseRequest), 0u);
        EXPECT_EQ(image_.Read<uint32_t>(kRequest + race_results::request::kUpload), row.close ? rs::kClosing : 0u);
        if (row.close) {
            EXPECT_EQ(image_.Read<uint32_t>(kRecord + fl::kListB + ls::kTransition), rs::kClosingSteps[0]);
            EXPECT_EQ(image_.Read<uint32_t>(kRecord + fl::kListA + ls::kScreen), rs::kParkedScreen);
        } else {
            EXPECT_EQ(image_.Read<uint32_t>(kRecord + fl::kListB + ls::kTransition), ls::kNone) << "ended";
        }
    }
}

// The outcome screen's world: the race data with its setup origin, the stage
// Stages::Copy answers, the outcome record and the online layer's words.
class OutcomeScreenTest : public ResultScreenHoldsTest {
protected:
    static constexpr uint32_t kRace = test_support::kScratch + 0x100000, kMovie8 = 0x40080000;
    static constexpr uint32_t kPeer = 0x0A0B0C0D, kRacerRecord = test_support::kScratch + 0x8000;

    OutcomeScreenTest() {
        image_.Write<uint32_t>(race_data::kPointer, kRace);
        fakes_.Bind(kStagesCopy, [this](PPCContext& ctx, uint8_t* base) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), kRace + race_data::kStages);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r5), ls::kNone);
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3), stage_);
        });
        for (const uint32_t route : {race_end_ui::callee::kSendTo, race_end_ui::callee::kSendToPeer})
            fakes_.Bind(route, [this, route](PPCContext& ctx, uint8_t*) {
                sends_.emplace_back(route, static_cast<uint32_t>(ctx.r4));
            });
        fakes_.Bind(race_results::callee3::kRacerRecordsAt, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRacerRecord; });
        image_.Write<uint32_t>(kRace + race_data::kRacerRecordCount, 1);
        image_.Write<uint32_t>(oc::kSinglePeer, kPeer);
        image_.Write<uint8_t>(oc::kPeerOutcome, oc::kNoOutcome);
    }
    void WriteOutcomeRecord(uint32_t record, uint32_t origin, int32_t step) {
        image_.Write<uint32_t>(kRace + race_data::kSetupOrigin, origin);
        image_.Write<uint32_t>(record + bn::kA, 7);
        image_.Write<uint32_t>(record + bn::kMovie, kMovie8);
        image_.Write<uint32_t>(record + bn::kList + ls::kScreen, step < 0 ? 0 : ls::kNone);
        image_.Write<uint32_t>(record + bn::kList + ls::kTarget, 0);
        image_.Write<uint32_t>(record + bn::kList + ls::kTransition, static_cast<uint32_t>(step));
        image_.Write<uint32_t>(record + bn::kList + ls::kNext, ls::kNone);
    }

    uint32_t stage_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> sends_;  // route, address
};

// Online, one finish message goes out a tick (the first by the peer route),
// counted a tick; render-only passes send, count and draw nothing. The
// peer's outcome arriving before a render-only pass is stored on the next
// logic pass. The record ends at the top of the window.
TEST_F(OutcomeScreenTest, TheFinishExchangeSendsOneMessageATick) {
    constexpr uint32_t kRecord = 0u - bn::kBytes;
    WriteOutcomeRecord(kRecord, oc::kExchangeMode, -1);
    uint32_t logic = 0;
    for (size_t i = 0; i < std::size(kRenderOnly); ++i) {
        SCOPED_TRACE(testing::Message() << "pass " << i);
        if (i == 8) image_.Write<uint8_t>(oc::kPeerOutcome, 1);  // arrives before a render-only pass
        const bool taken = logic == 4;  // on the fourth logic pass
        const std::vector<Draw> drawn = Run(&sub_822200E0, kRecord, kRenderOnly[i]);
        if (!kRenderOnly[i]) ++logic;
        ASSERT_EQ(sends_.size(), std::min(logic, 4u)) << "one message a tick";
        if (taken) {
            EXPECT_EQ(drawn, (std::vector<Draw>{{kMovie8, 0}})) << "the banner drawn once the outcome is taken";
        } else {
            EXPECT_TRUE(drawn.empty());
        }
        if (logic < 4) {
            EXPECT_EQ(image_.Read<uint32_t>(race_results::statics::kBannerTicks), logic) << "counted a tick";
            EXPECT_EQ(image_.Read<uint32_t>(kRecord + bn::kA), 7u);
            EXPECT_EQ(image_.Read<uint32_t>(race_results::statics::kBannerTimed), 0u);
        }
    }
    EXPECT_EQ(image_.Read<uint32_t>(race_results::statics::kBannerTicks), 0u);
    EXPECT_EQ(sends_[0], (std::pair<uint32_t, uint32_t>{race_end_ui::callee::kSendToPeer, kPeer}));
    for (size_t k = 1; k < sends_.size(); ++k)
        EXPECT_EQ(sends_[k], (std::pair<uint32_t, uint32_t>{race_end_ui::callee::kSendTo, kPeer}));
    EXPECT_EQ(image_.Read<uint32_t>(kRecord + bn::kA), 0u) << "the peer's outcome 1 stored";
    EXPECT_EQ(image_.Read<uint32_t>(kRacerRecord + oc::kResult), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(race_results::statics::kBannerTimed), 1u);
}

// After 900 messages the input layer's request 6 is raised on a logic pass,
// never on a render-only one.
TEST_F(OutcomeScreenTest, TheExchangeGivesUpOnALogicPass) {
    constexpr uint32_t kRecord = test_support::kScratch + 0x7000;
    WriteOutcomeRecord(kRecord, oc::kExchangeMode, -1);
    image_.Write<uint32_t>(race_results::statics::kBannerTicks, oc::kMostMessages);
    Run(&sub_822200E0, kRecord, true);
    EXPECT_EQ(image_.Read<uint32_t>(oc::kRequestFlag), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(oc::kRequestCode), 0u);
    Run(&sub_822200E0, kRecord, false);
    EXPECT_EQ(image_.Read<uint32_t>(oc::kRequestFlag), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(oc::kRequestCode), oc::kTimedOut);
    EXPECT_TRUE(sends_.empty());
}

// Outside the exchange (another race mode, a stage that skips it, the
// peer's outcome taken) the banner's step runs on logic passes only and a
// render-only pass draws movie 8 held; with no step every pass draws it live.
TEST_F(OutcomeScreenTest, TheBannersStepRunsOnlyOnLogicPasses) {
    struct Case {
        const char* what;
        uint32_t origin, stage, timed;
        int32_t step;
    };
    const Case cases[] = {
        {"a race of mode 1, step 0", 1, 0, 0, 0},
        {"the online race on a stage that skips the exchange, step 2", oc::kExchangeMode, oc::kStageSkips, 0, 2},
        {"the online race once the outcome is taken, step 1", oc::kExchangeMode, 0, 1, 1},
        {"a race of mode 1 with no step", 1, 0, 0, -1},
    };
    constexpr uint32_t kRecord = test_support::kScratch + 0x7000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draws_.clear();
        std::vector<uint32_t> calls;
        if (c.step >= 0) BindStep(oc::kSteps[c.step], calls);
        stage_ = c.stage;
        image_.Write<uint32_t>(race_results::statics::kBannerTimed, c.timed);
        WriteOutcomeRecord(kRecord, c.origin, c.step);
        uint32_t logic = 0;
        for (size_t i = 0; i < std::size(kRenderOnly); ++i) {
            SCOPED_TRACE(testing::Message() << "pass " << i);
            const bool running = c.step >= 0 && logic < 3;
            const std::vector<Draw> drawn = Run(&sub_822200E0, kRecord, kRenderOnly[i]);
            if (!kRenderOnly[i]) ++logic;
            if (c.step >= 0) {
                EXPECT_EQ(calls.size(), std::min(logic, 3u)) << "the step runs once a tick";
            }
            if (!running) {
                EXPECT_EQ(drawn, (std::vector<Draw>{{kMovie8, 0}}));
            } else if (kRenderOnly[i]) {
                EXPECT_EQ(drawn, (std::vector<Draw>{{kMovie8, 1}})) << "drawn held";
            } else {
                EXPECT_TRUE(drawn.empty()) << "the step draws its movie itself";
            }
        }
        EXPECT_TRUE(sends_.empty());
        EXPECT_EQ(image_.Read<uint32_t>(kRecord + bn::kA), 7u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
