// The end banner (its opening, transitions and waiting screen, by button
// and by timer) and the race summary (its texts, first transition and
// screen), translated, against host models of their rules on both
// title-word sets, with recording fakes for the movies, the pads and the
// sounds. Blocks also stand where their last words end at 2^32.
#include <optional>
#include <set>
#include <utility>

#include "race_results_steps.h"
#include "records/race_data.h"
#include "records/race_results.h"
#include "results_world.h"

PPC_FUNC(sub_82220050);  // RaceResultsScreen::OpenMovie8
PPC_FUNC(sub_8221FAC8);  // EndBanner::Transition0
PPC_FUNC(sub_8221FBE8);  // EndBanner::Transition1
PPC_FUNC(sub_8221FD98);  // EndBanner::Transition2
PPC_FUNC(sub_8221FE70);  // EndBanner::Screen0
PPC_FUNC(sub_8221F628);  // RaceSummary::FillTexts
PPC_FUNC(sub_8221F428);  // RaceSummary::Transition0
PPC_FUNC(sub_8221F870);  // RaceSummary::Screen0
PPC_FUNC(sub_8221FFF0);  // RaceResultsScreen::UpdateMovie8 (EndBanner::RunScreens)

namespace race_results_test {
namespace {

namespace st = rr::statics;
namespace bn = rr::banner;
namespace sm = rr::summary;
namespace ce = rr::callee2;

namespace ui = race_results_steps::ui;

inline constexpr uint32_t kBannerBlock = test_support::kScratch + 0x2000;
inline constexpr uint32_t kTopBannerBlock = static_cast<uint32_t>(0x100000000ull - bn::kBytes);
inline constexpr uint32_t kSummary = test_support::kScratch + 0x2400;
inline constexpr uint32_t kTopSummary = static_cast<uint32_t>(0x100000000ull - sm::kBytes);
inline constexpr uint32_t kMovie = 0x50008000u;
inline constexpr uint32_t kMovieSlot = test_support::kScratch + 0x2800;
inline constexpr uint32_t kNode = test_support::kScratch + 0x2900;
inline constexpr uint32_t kRaceData = test_support::kScratch + 0x100000;
// Two pads: objects, their function tables and the query function.
inline constexpr uint32_t kPadObjects[2] = {test_support::kScratch + 0x3800, test_support::kScratch + 0x3900};
inline constexpr uint32_t kPadTable = test_support::kScratch + 0x3A00;
inline constexpr uint32_t kPadQuery = 0x82F00200u;

struct SummaryText {
    uint32_t item, field, id;
    std::vector<uint32_t> args;
    bool operator==(const SummaryText&) const = default;
};

class Ending : public ResultsWorld {
protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        for (uint32_t address :
             {ui::kResetPose, ui::kPlayNamed, ui::kLoopLast, ui::kStopNamed, ce::kMenuListClear, ce::kPlayUi})
            fakes_.Bind(address);
        fakes_.Bind(ce::kStagesCopy, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), kRaceData + race_data::kStages);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r5), kNone);
            SetWord(static_cast<uint32_t>(ctx.r3), stage_word_);
        });
        fakes_.Bind(ui::kFindNode, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kNode; });
        fakes_.Bind(ui::kFindMovie, [this](PPCContext& ctx, uint8_t*) {
            found_id_ = Word(static_cast<uint32_t>(ctx.r4));
            ctx.r3 = kMovieSlot;
        });
        SetWord(kMovieSlot, kMovie);
        fakes_.Bind(ui::kUpdate, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = busy_ > 0 ? 1 : 0;
            if (busy_ > 0) --busy_;
        });
        fakes_.Bind(ui::kSetText, [this](PPCContext& ctx, uint8_t*) {
            SummaryText t{
                static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6), {}};
            const int count = ctx.r6 == rr::ending::kTimeString ? 3 : ctx.r6 == rr::ending::kPlaceNumbered ? 1 : 0;
            for (int r = 7; r < 7 + count; ++r) t.args.push_back(static_cast<uint32_t>(ctx.gpr(r)));
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kMovie);
            texts_.push_back(t);
        });
        // Pads: slot indexes 1 and 2, each entry {object, state}.
        SetWord(0x826BABA4u, 1);
        SetWord(0x826BABA8u, 2);
        for (int p = 0; p < 2; ++p) {
            SetWord(0x826BAB80u + 8 * (p == 0 ? 1 : 2), kPadObjects[p]);
            SetPadState(p, 0);
            SetWord(kPadObjects[p], kPadTable);
        }
        SetWord(kPadTable + 40, kPadQuery);
        fakes_.Bind(kPadQuery, [this](PPCContext& ctx, uint8_t*) {
            const int pad = static_cast<uint32_t>(ctx.r3) == kPadObjects[0] ? 0 : 1;
            queries_.push_back({pad, static_cast<uint32_t>(ctx.r4)});
            ctx.r3 = pressed_.count({pad, static_cast<uint32_t>(ctx.r4)}) ? 0x101u : 0x100u;  // the low byte counts
        });
        SetWord(race_data::kPointer, kRaceData);
    }
    void SetPadState(int pad, uint32_t state) { SetWord(0x826BAB80u + 8 * (pad == 0 ? 1 : 2) + 4, state); }

    std::vector<uint32_t> Args(uint32_t address, int reg = 4) const {
        std::vector<uint32_t> out;
        for (const auto& c : CallsTo(address)) out.push_back(static_cast<uint32_t>(c.at_entry.gpr(reg)));
        return out;
    }

    void PlaceBanner(uint32_t banner, uint32_t a, uint32_t k) {
        for (uint32_t w = 0; w < bn::kBytes; w += 4) SetWord(banner + w, 0xB7000000u + w);
        SetWord(banner + bn::kA, a);
        SetWord(banner + bn::kK, k);
        SetWord(banner + bn::kMovie, kMovie);
        SetList(banner, bn::kList, {0, 1, kNone, kNone, 0, 0});
        SetWord(st::kBanner, banner);
    }

    uint32_t busy_ = 0, found_id_ = 0, stage_word_ = 0;
    std::vector<SummaryText> texts_;
    std::vector<std::pair<int, uint32_t>> queries_;
    std::set<std::pair<int, uint32_t>> pressed_;
};

TEST_P(Ending, TheBannerOpensOnMovie8) {
    for (uint32_t banner : {kBannerBlock, kTopBannerBlock}) {
        SCOPED_TRACE(testing::Message() << std::hex << banner);
        PlaceBanner(banner, 0xEE, 0xEE);
        SetWord(st::kBannerTicks, 99);
        SetWord(st::kBannerTimed, 1);
        Run(&sub_82220050, {banner, 2, 1});
        EXPECT_EQ(Word(banner + bn::kA), 2u);
        EXPECT_EQ(Word(banner + bn::kK), 1u);
        EXPECT_EQ(Word(banner + bn::kMovie), kMovie);
        EXPECT_EQ(found_id_, 8u);
        EXPECT_EQ(Args(ui::kResetPose, 3).back(), kMovie);
        EXPECT_EQ(Args(ce::kMenuListClear, 3).back(), banner + bn::kList);
        EXPECT_EQ(List(banner, bn::kList), (FlowList{kNone, 0, 0, 1, 0, 0}));
        EXPECT_EQ(Word(st::kBannerTicks), 0u);
        EXPECT_EQ(Word(st::kBannerTimed), 0u);
    }
}

// Transition 0 by the kinds: the node (-1, 0) shown or hidden and the
// opening animation, once; done when the movie is idle.
TEST_P(Ending, BannerTransition0PlaysTheKindsOpening) {
    struct Case {
        uint32_t a, k;
        uint32_t visible;  // 0xEE: left
        std::vector<uint32_t> played;
    };
    const Case cases[] = {{0, 0, 1, {0}}, {1, 0, 1, {1}}, {2, 0, 1, {2}},   {3, 0, 1, {}},
                          {0, 1, 0, {3}}, {1, 1, 0, {4}}, {2, 1, 0, {2}},   {7, 1, 0, {}},
                          {0, 2, 1, {5}}, {9, 2, 1, {}},  {0, 3, 0xEE, {}}, {1, 0xFFFFFFFFu, 0xEE, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " k " << c.k);
        PlaceBanner(kBannerBlock, c.a, c.k);
        SetWord(kNode + 80, 0xEE);
        const uint32_t flag = kBannerBlock + bn::kStarted;
        SetWord(flag, 0);
        const size_t plays = CallsTo(ui::kPlayNamed).size();
        busy_ = 2;
        for (uint32_t tick = 0; tick < 3; ++tick) {
            Run(&sub_8221FAC8, {flag});
            EXPECT_EQ(R3(), tick == 2 ? 1u : 0u) << "tick " << tick;
            EXPECT_EQ(Word(flag), 1u);
        }
        EXPECT_EQ(Word(kNode + 80), c.visible);
        const std::vector<uint32_t> all = Args(ui::kPlayNamed);
        EXPECT_EQ(std::vector<uint32_t>(all.begin() + static_cast<long>(plays), all.end()), c.played);
        EXPECT_EQ(CallsTo(ui::kUpdate).back().at_entry.r4, 0u);
    }
}

// Transition 1 plays and loops 6 and the kinds' second animation once and
// is done at once; transition 2 stops the loops, plays 7 and waits.
TEST_P(Ending, BannerTransitions1And2) {
    struct Case {
        uint32_t a, k;
        std::vector<uint32_t> played;
    };
    const Case cases[] = {{0, 0, {6, 8}},  {1, 0, {6, 9}},  {2, 0, {6, 10}}, {3, 0, {6}},     {0, 1, {6, 11}},
                          {1, 1, {6, 12}}, {2, 1, {6, 10}}, {0, 2, {6, 13}}, {5, 2, {6, 13}}, {0, 3, {6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " k " << c.k);
        PlaceBanner(kBannerBlock, c.a, c.k);
        const uint32_t flag = kBannerBlock + bn::kStarted;
        SetWord(flag, 0);
        const size_t plays = CallsTo(ui::kPlayNamed).size(), loops = CallsTo(ui::kLoopLast).size();
        const size_t updates = CallsTo(ui::kUpdate).size();
        busy_ = 5;
        Run(&sub_8221FBE8, {flag});
        EXPECT_EQ(R3(), 1u);
        Run(&sub_8221FBE8, {flag});
        EXPECT_EQ(R3(), 1u);
        const std::vector<uint32_t> all = Args(ui::kPlayNamed);
        EXPECT_EQ(std::vector<uint32_t>(all.begin() + static_cast<long>(plays), all.end()), c.played);
        EXPECT_EQ(CallsTo(ui::kLoopLast).size() - loops, c.played.size());
        EXPECT_EQ(CallsTo(ui::kUpdate).size() - updates, 2u);
    }
    PlaceBanner(kTopBannerBlock, 0, 0);
    const uint32_t flag = kTopBannerBlock + bn::kStarted;
    SetWord(flag, 0);
    busy_ = 1;
    Run(&sub_8221FD98, {flag});
    EXPECT_EQ(R3(), 0u);
    EXPECT_EQ(Args(ui::kStopNamed), (std::vector<uint32_t>{8, 9, 10, 6, 11, 12, 13}));
    EXPECT_EQ(Args(ui::kPlayNamed).back(), 7u);
    const size_t plays = CallsTo(ui::kPlayNamed).size();
    Run(&sub_8221FD98, {flag});
    EXPECT_EQ(R3(), 1u);
    EXPECT_EQ(CallsTo(ui::kPlayNamed).size(), plays) << "the second call starts nothing";
    EXPECT_EQ(CallsTo(ui::kStopNamed).size(), 7u);
}

// The banner's screen by button: pads 0 and 1, confirm then back each, a
// pad in state 1 never asked; the first press plays sound 0 and switches
// the list through transition 2 to screen 1.
TEST_P(Ending, BannerScreenWaitsForAButton) {
    using Query = std::pair<int, uint32_t>;
    struct Case {
        uint32_t mode, stage_word;
        std::set<Query> pressed;
        uint32_t pad1_state;
        std::vector<Query> asked;
        bool advance;
    };
    const std::vector<Query> all = {{0, 159}, {0, 158}, {1, 159}, {1, 158}};
    const Case cases[] = {
        {1, 0, {}, 0, all, false},
        {1, 0, {{0, 159}}, 0, {{0, 159}}, true},
        {2, 0, {{0, 158}, {1, 159}}, 0, {{0, 159}, {0, 158}}, true},
        {4, 0, {{1, 158}}, 0, all, true},
        {1, 0, {{1, 159}}, 1, {{0, 159}, {0, 158}}, false},           // the second pad in state 1
        {6, 1, {{1, 159}}, 0, {{0, 159}, {0, 158}, {1, 159}}, true},  // mode 6, a stage by button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pressed " << c.pressed.size());
        PlaceBanner(kBannerBlock, 0, 0);
        SetWord(kRaceData + race_data::kSetupOrigin, c.mode);
        stage_word_ = c.stage_word;
        SetPadState(1, c.pad1_state);
        pressed_ = c.pressed;
        queries_.clear();
        const size_t sounds = CallsTo(ce::kPlayUi).size();
        Run(&sub_8221FE70);
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(queries_, c.asked);
        EXPECT_EQ(CallsTo(ce::kPlayUi).size() - sounds, c.advance ? 1u : 0u);
        if (c.advance) {
            EXPECT_EQ(Args(ce::kPlayUi, 3).back(), 0u);
        }
        EXPECT_EQ(List(kBannerBlock, bn::kList),
                  (c.advance ? FlowList{kNone, 1, 2, kNone, 0, 0} : FlowList{0, 1, kNone, kNone, 0, 0}));
    }
}

// In race mode 6 (a stage word +0 not 1) the banner waits without counting
// or reading a pad until the flag at 0x82814E24 is set; then it advances on
// the 211th tick, with the count at 211 and no sound.
TEST_P(Ending, BannerScreenInRaceMode6WaitsForItsTimer) {
    PlaceBanner(kBannerBlock, 0, 0);
    SetWord(kRaceData + race_data::kSetupOrigin, 6);
    stage_word_ = 0;
    pressed_ = {{0, 159}, {1, 158}};
    SetWord(st::kBannerTicks, 0);
    SetWord(st::kBannerTimed, 0);
    for (int tick = 0; tick < 300; ++tick) Run(&sub_8221FE70);
    EXPECT_EQ(Word(st::kBannerTicks), 0u);
    EXPECT_TRUE(queries_.empty());
    SetWord(st::kBannerTimed, 1);
    for (uint32_t tick = 1; tick <= 211; ++tick) {
        Run(&sub_8221FE70);
        EXPECT_EQ(Word(st::kBannerTicks), tick);
        EXPECT_EQ(List(kBannerBlock, bn::kList).screen, tick < 211 ? 0u : kNone) << "tick " << tick;
    }
    EXPECT_EQ(List(kBannerBlock, bn::kList), (FlowList{kNone, 1, 2, kNone, 0, 0}));
    EXPECT_TRUE(queries_.empty());
    EXPECT_TRUE(CallsTo(ce::kPlayUi).empty());
}

// The summary's texts for a table of times, categories, cars and places: a
// time of 60 minutes or more shows 59:59.999 with the sign kept; a place
// or category past its strings leaves its field.
TEST_P(Ending, TheSummaryWritesItsTexts) {
    struct Case {
        uint32_t time, category, model, place;
        std::vector<uint32_t> time_args;
        std::optional<uint32_t> category_string;
        std::optional<SummaryText> place_text;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {0, 0, 0}, 395, SummaryText{5, 9, 1985, {}}},
        {(59u << 16) | (59u << 10) | 999u, 7, 3, 1, {59, 59, 999}, 403, SummaryText{5, 9, 1986, {}}},
        {60u << 16, 10, 70, 2, {59, 59, 999}, 411, SummaryText{5, 9, 1987, {}}},
        {0x80000000u | (60u << 16) | 5, 8, 1, 3, {59, 59, 999}, 409, SummaryText{5, 9, 1984, {4}}},
        {0x80000000u | (2u << 16) | (3u << 10) | 4, 4, 2, 9, {2, 3, 4}, 401, SummaryText{5, 9, 1984, {10}}},
        {0x7FFF0000u, 11, 5, 10, {59, 59, 999}, std::nullopt, SummaryText{5, 9, 1988, {}}},
        {(1u << 16) | (63u << 10) | 1023u, 0xFFFFFFFFu, 5, 11, {1, 63, 1023}, std::nullopt, std::nullopt},
        {1, 1, 5, 0xFFFFFFFFu, {0, 0, 1}, 396, std::nullopt},
    };
    for (uint32_t summary : {kSummary, kTopSummary}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << "time " << c.time << " place " << c.place);
            SetWord(summary + sm::kTime, c.time);
            SetWord(summary + sm::kCategory, c.category);
            SetWord(summary + sm::kModel, c.model);
            SetWord(summary + sm::kPlace, c.place);
            SetWord(summary + sm::kMovie, kMovie);
            texts_.clear();
            Run(&sub_8221F628, {summary});
            std::vector<SummaryText> expected = {
                {5, 2, 1976, {}}, {5, 3, 1977, {}}, {5, 4, 1978, {}}, {5, 5, 1979, {}}, {5, 6, 528, c.time_args}};
            if (c.category_string) expected.push_back({5, 7, *c.category_string, {}});
            expected.push_back({5, 8, 1718 + c.model, {}});
            if (c.place_text) expected.push_back(*c.place_text);
            EXPECT_EQ(texts_, expected);
            EXPECT_EQ(Word(summary + sm::kTime), c.time) << "the record's time is left";
        }
    }
}

// The summary's first transition plays 3 (2 with its flag word set) once
// and waits for the movie; its screen asks pad 0 for confirm and back.
TEST_P(Ending, TheSummaryTransitionAndScreen) {
    for (uint32_t flag_word : {0u, 1u, 0xFFFFFFFFu}) {
        SetWord(kTopSummary + sm::kFlag, flag_word);
        SetWord(kTopSummary + sm::kMovie, kMovie);
        SetWord(st::kSummary, kTopSummary);
        const uint32_t flag = kTopSummary + sm::kList + rr::list::kLock;
        SetWord(flag, 0);
        busy_ = 1;
        Run(&sub_8221F428, {flag});
        EXPECT_EQ(R3(), 0u);
        Run(&sub_8221F428, {flag});
        EXPECT_EQ(R3(), 1u);
        EXPECT_EQ(Args(ui::kPlayNamed).back(), flag_word == 0 ? 3u : 2u);
        EXPECT_EQ(Args(ui::kPlayNamed, 3).back(), kMovie);
    }
    EXPECT_EQ(CallsTo(ui::kPlayNamed).size(), 3u);

    using Query = std::pair<int, uint32_t>;
    struct Case {
        std::set<Query> pressed;
        uint32_t state;
        std::vector<Query> asked;
        bool advance;
    };
    const Case cases[] = {{{}, 0, {{0, 159}, {0, 158}}, false},
                          {{{0, 159}}, 0, {{0, 159}}, true},
                          {{{0, 158}}, 0, {{0, 159}, {0, 158}}, true},
                          {{{1, 159}}, 0, {{0, 159}, {0, 158}}, false},
                          {{{0, 159}}, 1, {}, false}};
    for (const Case& c : cases) {
        SetList(kSummary, sm::kList, {0, 1, kNone, kNone, 0, 0});
        SetWord(st::kSummary, kSummary);
        SetPadState(0, c.state);
        pressed_ = c.pressed;
        queries_.clear();
        const size_t sounds = CallsTo(ce::kPlayUi).size();
        Run(&sub_8221F870);
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(queries_, c.asked);
        EXPECT_EQ(CallsTo(ce::kPlayUi).size() - sounds, c.advance ? 1u : 0u);
        EXPECT_EQ(List(kSummary, sm::kList),
                  (c.advance ? FlowList{kNone, 1, 2, kNone, 0, 0} : FlowList{0, 1, kNone, kNone, 0, 0}));
    }
}

// The banner walked over ticks from its opening: transitions 0 (until movie
// 8 is idle) and 1 (at once), screen 0 waiting for a button pressed on a
// chosen tick (or, in race mode 6, for the timer), transition 2, then
// screen 1, where the screen driver reports 1. The transition driver of
// the race state is modelled here: the running transition with the started
// flag, the list advanced on done.
TEST_P(Ending, TheBannerWalksToItsEnd) {
    struct Case {
        uint32_t mode, press_tick;  // race mode; the tick a confirm is pressed (0: never)
        uint32_t finished_tick;     // the first tick the driver reports 1
    };
    // Opening: tick 1 transition 0 starts (busy), tick 2 it ends, tick 3
    // transition 1 ends at once, screen 0 from tick 3; a press on tick t
    // switches to transition 2, which starts on tick t + 1 (busy) and ends
    // on t + 2, when screen 1 reports 1. In race mode 6 the 211th tick of
    // screen 0 (ticks 3 to 213) switches.
    const Case cases[] = {{1, 5, 7}, {1, 12, 14}, {6, 0, 215}};
    constexpr uint32_t kTransitions[3] = {0x8221FAC8u, 0x8221FBE8u, 0x8221FD98u};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " press " << c.press_tick);
        PlaceBanner(kBannerBlock, 0, 1);
        SetWord(kRaceData + race_data::kSetupOrigin, c.mode);
        stage_word_ = 0;
        Run(&sub_82220050, {kBannerBlock, 0, 1});
        SetWord(st::kBannerTimed, 1);  // the race end state lets the timer run
        const size_t sounds = CallsTo(ce::kPlayUi).size();
        uint32_t finished = 0;
        for (uint32_t tick = 1; tick <= 300 && finished == 0; ++tick) {
            // Transitions 0 and 2 find the movie busy for their first update.
            const FlowList now = List(kBannerBlock, bn::kList);
            if ((now.transition == 0 || now.transition == 2) && now.lock == 0) busy_ = 1;
            pressed_.clear();
            if (tick == c.press_tick) pressed_ = {{0, 159}};
            const FlowList l = List(kBannerBlock, bn::kList);
            if (l.transition != kNone) {
                const uint32_t flag = kBannerBlock + bn::kStarted;
                PPCContext ctx = test_support::MakeContext();
                ctx.r3 = flag;
                ctx.lr = 0x82F00010u;
                guest::CallIndirect(ctx, image_.base(), kTransitions[l.transition]);
                if (static_cast<uint32_t>(ctx.r3) != 0) {
                    SetList(kBannerBlock, bn::kList,
                            l.next == kNone ? FlowList{l.target, l.target, kNone, kNone, l.word, 0}
                                            : FlowList{kNone, l.target, l.next, kNone, 0, 0});
                }
            }
            Run(&sub_8221FFF0, {kBannerBlock});
            if (R3() == 1) finished = tick;
        }
        EXPECT_EQ(finished, c.finished_tick);
        EXPECT_EQ(List(kBannerBlock, bn::kList).screen, 1u);
        EXPECT_EQ(CallsTo(ce::kPlayUi).size() - sounds, c.mode == 6 ? 0u : 1u) << "a press plays sound 0";
    }
}

// With no block (a failed allocation) each step does nothing and reports 0.
TEST_P(Ending, NoBlockDoesNothing) {
    SetWord(st::kBanner, 0);
    SetWord(st::kSummary, 0);
    pressed_ = {{0, 159}};
    SetWord(kNode, 0);
    Run(&sub_82220050, {0, 1, 1});
    for (PPCFunc* step : {&sub_8221FAC8, &sub_8221FBE8, &sub_8221FD98, &sub_8221F428}) {
        Run(step, {kNode});
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(Word(kNode), 0u) << "the flag is left";
    }
    Run(&sub_8221FE70);
    EXPECT_EQ(R3(), 0u);
    Run(&sub_8221F628, {0});
    Run(&sub_8221F870);
    EXPECT_EQ(R3(), 0u);
    EXPECT_TRUE(fakes_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, Ending, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_results_test
