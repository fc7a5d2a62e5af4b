// UI movies advance once per tick: a render-only update is replayed from the
// state the latest logic pass left and the record is put back as that pass
// left it; a movie changed since then is drawn from its state and left
// unchanged; additive tracks whose targets the update does not put back are
// not applied on render-only passes. The tracks are the title's: its
// ApplyTrack on rows of the property table its first look-up built.
#include "frame_pacing/ui_movie_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../interpolation/allocation_count.h"
#include "debug/flags.h"
#include "debug/pause_movie_log.h"
#include "pacing_world.h"
#include "records/exit_list.h"
#include "records/ui_movies.h"
#include "support/scoped_switch.h"
#include "ui_movies/flags.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "support/title_constants.h"
#include "support/ui_movie_stage.h"

// The property look-up, which the suite's stand-in counts.
extern "C" void __real_sub_8259FE68(PPCContext& ctx, uint8_t* base);

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;

namespace pp = ui_movies::property;
namespace smp = ui_movies::sampling;

constexpr uint32_t kUpdateAndDraw = 0x8211D2F8;
constexpr uint32_t kMovie = test_support::kScratch + 0x10000;
constexpr uint32_t kNode = test_support::kScratch + 0x30000;
constexpr uint32_t kTrack = test_support::kScratch + 0x31000;
// The key both ends of every segment take: a step to the i32 5.
constexpr uint32_t kKey = test_support::kScratch + 0x32000;
// Rows of the title's table: an adding i32 (picture u0, +124), a setting i32
// on the same field (horizontal alignment), an adding i32 of a vertex record
// (vertex u, +24), and a row the title leaves zero.
constexpr uint32_t kAdds = 36, kSets = 44, kVertexAdds = 25, kSpareRow = 50;
constexpr uint32_t kField = 124;
// The movie's frame counter, which the fake update advances, and a word deep
// in the block.
constexpr uint32_t kFrame = 0x20, kDeep = 0x9FFC;

class UiMovieReplayTest : public PacingWorld {
protected:
    UiMovieReplayTest() {
        ResetUiMovieReplayForTesting();
        debug::PauseMovieLog_Reset();
        exit_list::ResetForTesting();
        test_support::physics::WriteTitleConstants(image_, test_support::physics::ConstantSet::kPlausible);
        image_.Write<uint32_t>(kKey + smp::kType, smp::kStep);
        image_.Write<uint32_t>(kKey + smp::kValue, 5);
        // The title's first look-up builds the table; every later one is a
        // track the title's ApplyTrack applies.
        PPCContext build = Context();
        build.r3 = 0;
        sub_8259FE68(build, image_.base());
        fakes_.BindBody(ui_movies::fn::kPropertyEntry, [this](PPCContext& ctx, uint8_t* base) {
            ++applied_;
            __real_sub_8259FE68(ctx, base);
        });
        // The title's update: notes the frame it starts from, advances it,
        // and applies the movie's tracks when some are set.
        fakes_.BindBody(kUpdateAndDraw, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t movie = static_cast<uint32_t>(ctx.r3);
            const uint32_t frame = image_.Read<uint32_t>(movie + kFrame);
            seen_.push_back(frame);
            image_.Write<uint32_t>(movie + kFrame, frame + 1);
            image_.Write<uint32_t>(movie + kDeep, frame * 7);
            for (uint32_t track : tracks_) {
                PPCContext inner = Context();
                inner.r3 = node_;
                inner.r4 = track;
                inner.r5 = kKey;
                inner.r6 = kKey;
                inner.f1 = 0.0;
                if (!built_) image_.Write<uint8_t>(pp::kBuilt, 0);
                sub_825A0548(inner, base);
            }
            if (put_back_) put_back_();
            if (starts_) starts_(frame);
            if (nested_ != 0 && movie != nested_) {
                PPCContext inner = Context();
                inner.r3 = nested_;
                inner.r4 = 1;  // drawn without advancing
                inner.lr = kCaller + 4;
                sub_8211D2F8(inner, base);
            }
        });
    }
    ~UiMovieReplayTest() override {
        ResetUiMovieReplayForTesting();
        debug::PauseMovieLog_Reset();
        exit_list::ResetForTesting();
    }

    void Update(uint32_t movie = kMovie, uint32_t hold = 0) {
        PPCContext ctx = Context();
        ctx.r3 = movie;
        ctx.r4 = hold;
        ctx.lr = kCaller;
        sub_8211D2F8(ctx, image_.base());
    }
    // A pass of the kind; while paused_ is set the pause handler ran during
    // the one before, so the pass is paused.
    void Pass(bool render_only) {
        if (paused_) GameMessages_LatchPause();
        GameMessages_SetRenderOnlyPass(render_only);
    }
    uint32_t Frame(uint32_t movie = kMovie) { return image_.Read<uint32_t>(movie + kFrame); }

    // A track of property `property` at kTrack (+ `at`), vertex record 0.
    void Track(uint32_t property, uint32_t at = 0) {
        image_.Write<uint32_t>(kTrack + at + smp::kRefProperty, property);
    }

    std::vector<uint32_t> seen_;
    std::vector<uint32_t> tracks_;
    std::function<void(uint32_t frame)> starts_;  // run by a logic-pass update
    std::function<void()> put_back_;
    uint32_t node_ = kNode;
    uint32_t target_ = kNode + kField;
    int applied_ = 0;    // the title's ApplyTrack runs (one property look-up each)
    bool built_ = true;  // false: the built byte cleared before each track
    bool paused_ = false;
    uint32_t nested_ = 0;  // a movie every other movie's update updates too
    static constexpr uint32_t kCaller = 0x82123456;
};

TEST_F(UiMovieReplayTest, RenderOnlyUpdatesReplayEachOccurrenceFromItsLogicPassState) {
    image_.Write<uint32_t>(kMovie + kFrame, 10);
    Pass(false);
    Update();
    Update();  // drawn twice: occurrences 0 and 1
    ASSERT_EQ(Frame(), 12u);
    const uint32_t deep = image_.Read<uint32_t>(kMovie + kDeep);
    for (int render_only = 0; render_only < 3; ++render_only) {
        Pass(true);
        Update();
        Update();
        EXPECT_EQ(Frame(), 12u) << "left as the logic pass left it";
        EXPECT_EQ(image_.Read<uint32_t>(kMovie + kDeep), deep);
    }
    // The second update starts from its own logic-pass state (11). The first
    // meets the record as the second left it (12), which differs from its own
    // after state, so it is drawn from 12 and put back.
    EXPECT_EQ(seen_, (std::vector<uint32_t>{10, 11, 12, 11, 12, 11, 12, 11}));
    Pass(false);
    Update();
    EXPECT_EQ(Frame(), 13u) << "the next logic pass advances it";
}

TEST_F(UiMovieReplayTest, AMovieChangedSinceTheLogicPassIsDrawnAndLeftAsItWas) {
    test_support::LogFileCapture log;
    test_support::ScopedSwitch replays(FLAGS_log_replays_storage_(), true);
    image_.Write<uint32_t>(kMovie + kFrame, 3);
    Pass(false);
    Update();
    image_.Write<uint8_t>(kMovie + 0x123, 0x5A);  // the pause sub-menus' arrow moved
    Pass(true);
    Update();
    EXPECT_EQ(seen_.back(), 4u) << "drawn from its current state";
    EXPECT_EQ(Frame(), 4u) << "and put back";
    EXPECT_EQ(image_.Read<uint8_t>(kMovie + 0x123), 0x5A);
    EXPECT_NE(log.Text().find("replay UI movies: changed since the logic pass 1 (first differing byte +123)"),
              std::string::npos)
        << log.Text();
}

TEST_F(UiMovieReplayTest, WithChangedMoviesOffAChangedMovieAdvances) {
    test_support::ScopedSwitch off(FLAGS_per_tick_changed_ui_movies_storage_(), false);
    Pass(false);
    Update();
    image_.Write<uint8_t>(kMovie + 0x200, 1);
    Pass(true);
    Update();
    EXPECT_EQ(Frame(), 2u);
}

TEST_F(UiMovieReplayTest, HoldAndTheSwitchOffRunTheTitlesUpdateUntouched) {
    Pass(false);
    Update(kMovie, 1);
    {
        test_support::ScopedSwitch off(FLAGS_per_tick_ui_movies_storage_(), false);
        Update();
        Pass(true);
        Update();
    }
    EXPECT_EQ(Frame(), 3u);
    EXPECT_EQ(UiMovieStatesForTesting(), 0u) << "nothing kept, no occurrence counted";
    Pass(true);
    Update(kMovie, 1);
    EXPECT_EQ(Frame(), 4u);
}

// A state the latest logic pass did not write is not replayed, even when the
// block still matches it.
TEST_F(UiMovieReplayTest, AStateFromAnOlderLogicPassIsNotReplayed) {
    test_support::LogFileCapture log;
    test_support::ScopedSwitch replays(FLAGS_log_replays_storage_(), true);
    Pass(false);
    Update();
    Pass(false);  // a logic pass without the movie (another screen)
    Pass(true);
    Update();
    EXPECT_EQ(seen_, (std::vector<uint32_t>{0, 1})) << "drawn from its current state, not from before the old update";
    EXPECT_EQ(Frame(), 1u);
    EXPECT_NE(log.Text().find("replay UI movies: no logic pass state 1"), std::string::npos) << log.Text();
}

TEST_F(UiMovieReplayTest, StatesStayBoundedAcrossAThousandMovieAddresses) {
    for (uint32_t k = 0; k < 1000; ++k) {
        Pass(false);
        Update(kMovie + k * 0x10);
        Pass(true);
        Update(kMovie + k * 0x10);
        EXPECT_LE(UiMovieStatesForTesting(), kUiMovieStateTicks + 1) << k;
    }
    // A movie updated on every logic pass keeps its state.
    for (int tick = 0; tick < 10; ++tick) {
        Pass(false);
        Update(kMovie + 0x50000);
    }
    Pass(true);
    Update(kMovie + 0x50000);
    EXPECT_EQ(Frame(kMovie + 0x50000), 10u);
    EXPECT_EQ(seen_.back(), 9u) << "replayed";
}

TEST_F(UiMovieReplayTest, ABlockAtTheTopOfTheWindowWrapsToAddressZero) {
    constexpr uint32_t kTop = 0xFFFFF000u;  // the block runs on at guest 0 for 0x9000 bytes
    image_.Write<uint32_t>(kTop + kFrame, 0);
    Pass(false);
    Update(kTop);
    const uint32_t deep = image_.Read<uint32_t>(static_cast<uint32_t>(kTop + kDeep));
    image_.Write<uint32_t>(static_cast<uint32_t>(kTop + kDeep), 0xDEAD);  // changed past the wrap
    Pass(true);
    Update(kTop);
    EXPECT_EQ(image_.Read<uint32_t>(static_cast<uint32_t>(kTop + kDeep)), 0xDEADu) << "changed: put back as it was";
    image_.Write<uint32_t>(static_cast<uint32_t>(kTop + kDeep), deep);
    Pass(true);
    Update(kTop);
    EXPECT_EQ(seen_.back(), 0u) << "matched across the wrap: replayed";
    EXPECT_EQ(Frame(kTop), 1u);
}

// The state vectors and the scratch block are reused from pass to pass: once
// warm, neither kind of update touches the heap.
TEST_F(UiMovieReplayTest, WarmUpdatesMakeNoHeapCalls) {
    seen_.reserve(64);
    for (int warm = 0; warm < 3; ++warm) {
        Pass(false);
        Update();
        Pass(true);
        Update();
        image_.Write<uint8_t>(kMovie + 0x300, static_cast<uint8_t>(warm + 1));
        Update();  // changed since the logic pass
    }
    Pass(false);
    interpolation_test::AllocationCount logic;
    Update();
    EXPECT_EQ(logic.Stop(), 0u) << "logic pass";
    Pass(true);
    interpolation_test::AllocationCount replayed;
    Update();
    EXPECT_EQ(replayed.Stop(), 0u) << "replayed";
    image_.Write<uint8_t>(kMovie + 0x300, 0x77);
    interpolation_test::AllocationCount changed;
    Update();
    EXPECT_EQ(changed.Stop(), 0u) << "changed since the logic pass";
}

// --- Additive tracks ---------------------------------------------------------

TEST_F(UiMovieReplayTest, AnAdditiveTrackIsAppliedOnRenderOnlyPassesOnlyOnceItsTargetIsPutBack) {
    Track(kAdds);
    image_.Write<uint32_t>(target_, 100);
    tracks_ = {kTrack};
    Pass(false);
    Update();  // the target is left 5 higher: not put back
    EXPECT_EQ(applied_, 1);
    EXPECT_EQ(image_.Read<uint32_t>(target_), 105u) << "the title's track adds its key's 5";
    EXPECT_EQ(UiMoviePutBackForTesting(), 0u);
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 1) << "skipped in the replayed update";
    EXPECT_EQ(image_.Read<uint32_t>(target_), 105u);

    put_back_ = [this] { image_.Write<uint32_t>(target_, image_.Read<uint32_t>(target_) - 5); };
    Pass(false);
    Update();
    EXPECT_EQ(UiMoviePutBackForTesting(), 1u);
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 3) << "applied once put back";
    EXPECT_EQ(image_.Read<uint32_t>(target_), 105u) << "and put back again";

    put_back_ = nullptr;
    Pass(false);
    Update();
    EXPECT_EQ(UiMoviePutBackForTesting(), 0u) << "left changed: out of the set again";
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 4);
}

TEST_F(UiMovieReplayTest, PerNodeTargetsTakeTheNodeAndTrackIndices) {
    Track(kVertexAdds);
    image_.Write<uint32_t>(kTrack + smp::kRefVertex, 2);
    image_.Write<uint32_t>(kNode + smp::kVertexCountWord, 3);
    target_ = kNode + 24 + 3 * 16 + 2 * 32 + 128;
    tracks_ = {kTrack};
    put_back_ = [this] { image_.Write<uint32_t>(target_, image_.Read<uint32_t>(target_) - 5); };
    Pass(false);
    Update();
    EXPECT_EQ(UiMoviePutBackForTesting(), 1u) << "the recorded target is the one the track changed";
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 2);
    EXPECT_EQ(image_.Read<uint32_t>(target_), 0u) << "the vertex record's field, added and put back on both passes";
}

TEST_F(UiMovieReplayTest, TracksTheFilterLeavesAloneAreAlwaysApplied) {
    struct Case {
        const char* what;
        uint32_t property;
        bool built, recording;
    };
    // A row the title leaves zero, given kind 3 (the title writes nothing).
    image_.Write<uint32_t>(pp::kTable + pp::kRowBytes * kSpareRow + pp::kOffset, kField);
    image_.Write<uint32_t>(pp::kTable + pp::kRowBytes * kSpareRow + pp::kKind, 3);
    const Case cases[] = {
        {"property above 63 (the title reads past its table)", 64, true, true},
        {"kind 3", kSpareRow, true, true},
        {"setting", kSets, true, true},
        {"table not built", kAdds, false, true},
        {"track switch off", kAdds, true, false},
    };
    for (const Case& c : cases) {
        ResetUiMovieReplayForTesting();
        applied_ = 0;
        built_ = c.built;
        Track(c.property);
        tracks_ = {kTrack};
        test_support::ScopedSwitch tracks(FLAGS_per_tick_ui_movie_tracks_storage_(), c.recording);
        Pass(false);
        Update();
        Pass(true);
        Update();
        EXPECT_EQ(applied_, 2) << c.what;
        EXPECT_EQ(UiMoviePutBackForTesting(), 0u) << c.what << ": never recorded";
        EXPECT_EQ(image_.Read<uint8_t>(pp::kBuilt), 1u) << c.what << ": the title's look-up built it again";
    }
}

// --- The title's update --------------------------------------------------

// The real UiMovie::UpdateAndDraw body behind the replay (nothing bound at
// its address): a loaded movie whose animation plays advances by one step
// on each logic tick only, and is drawn on every pass, for none, one and
// three render-only passes between two logic ticks.
class RealUpdateReplayTest : public PacingWorld, public testing::WithParamInterface<uint32_t> {
protected:
    RealUpdateReplayTest() {
        ResetUiMovieReplayForTesting();
        test_support::physics::WriteTitleConstants(image_, test_support::physics::ConstantSet::kPlausible);
    }
    ~RealUpdateReplayTest() override {
        ResetUiMovieReplayForTesting();
        GameMessages_SetRenderOnlyPass(false);
    }
    void Update() {
        PPCContext ctx = Context();
        ctx.r3 = kMovie;
        ctx.r4 = 0;
        ctx.lr = 0x82123456;
        sub_8211D2F8(ctx, image_.base());
    }

    test_support::ui_movie::UpdateStage stage_ =
        test_support::ui_movie::StageForUpdate(image_, fakes_, kMovie, 0x4C000000u);
};

TEST_P(RealUpdateReplayTest, TheMovieAdvancesOnLogicTicksOnly) {
    const uint32_t render_only = GetParam();
    const float step = image_.Read<float>(ui_movies::kStep);
    float expected = stage_.PlayTime(image_);
    uint64_t drawn = stage_.HandOvers(fakes_);
    for (int tick = 0; tick < 3; ++tick) {
        GameMessages_SetRenderOnlyPass(false);
        Update();
        expected += step;
        ASSERT_EQ(stage_.PlayTime(image_), expected) << "logic tick " << tick;
        ASSERT_GT(stage_.HandOvers(fakes_), drawn) << "drawn on the logic tick";
        drawn = stage_.HandOvers(fakes_);
        const std::vector<uint8_t> record = test_support::ui_movie::Take(image_, kMovie, 0xA000);
        for (uint32_t pass = 0; pass < render_only; ++pass) {
            GameMessages_SetRenderOnlyPass(true);
            Update();
            EXPECT_EQ(stage_.PlayTime(image_), expected) << "render-only pass " << pass;
            EXPECT_TRUE(test_support::ui_movie::Take(image_, kMovie, 0xA000) == record) << "put back";
            EXPECT_GT(stage_.HandOvers(fakes_), drawn) << "drawn on render-only pass " << pass;
            drawn = stage_.HandOvers(fakes_);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, RealUpdateReplayTest, testing::Values(0u, 1u, 3u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return std::to_string(info.param) + "RenderOnlyPasses";
                         });

// --- The pause-movie log --------------------------------------------------

class PauseMovieReportsTest : public UiMovieReplayTest {
protected:
    PauseMovieReportsTest() { paused_ = true; }
    // Inside the call window from the current pass on.
    void OpenWindow() { debug::PauseMovieLog_OpenCallWindow(GameMessages_PassNumber() + 12); }
    bool Logged(const std::string& line) const { return log_.Text().find(line) != std::string::npos; }

    test_support::LogFileCapture log_;
    test_support::ScopedSwitch logging_{FLAGS_log_pause_movie_storage_(), true};
};

// Each update reports how the per-tick handling ran it, with its occurrence
// in the pass (-1 when the handling did not take it).
TEST_F(PauseMovieReportsTest, EachUpdateReportsItsReplayStatusAndOccurrence) {
    constexpr uint32_t kTwice = test_support::kScratch + 0x40000, kHeld = test_support::kScratch + 0x50000,
                       kNew = test_support::kScratch + 0x60000;
    Pass(false);
    OpenWindow();
    Update();
    Update(kTwice);
    Update(kTwice);
    Update(kHeld, 1);
    Pass(true);
    Update();
    Pass(true);
    image_.Write<uint8_t>(kMovie + 0x123, 0x5A);
    Update();
    {
        test_support::ScopedSwitch off(FLAGS_per_tick_ui_movies_storage_(), false);
        Update();
    }
    Pass(true);
    Update(kNew);
    const auto line = [](uint32_t pass, const char* kind, uint32_t movie, const char* rest) {
        return fmt::format("pause movie update: tick 1 pass {} {} movie {:08X} from {:08X} occurrence {}:", pass, kind,
                           movie, kCaller, rest);
    };
    const std::string lines[] = {
        line(1, "logic", kMovie, "0 logic pass"),
        line(1, "logic", kTwice, "0 logic pass"),
        line(1, "logic", kTwice, "1 logic pass"),
        line(1, "logic", kHeld, "-1 not replayed"),
        line(2, "render-only", kMovie, "0 replayed"),
        line(3, "render-only", kMovie, "0 changed since the logic pass"),
        line(3, "render-only", kMovie, "-1 not replayed"),
        line(4, "render-only", kNew, "0 no logic pass state"),
    };
    for (const std::string& expected : lines) EXPECT_TRUE(Logged(expected)) << expected << "\n" << log_.Text();
    EXPECT_TRUE(Logged(fmt::format("pause movie updates: tick 1 movie {:08X} r4 0 from {:08X} paused logic: 1", kMovie,
                                   kCaller)))
        << "the first update writes the counts at once\n" << log_.Text();
}

// A movie updated from inside another's update reports its own status, and
// the outer one still reports how it ran.
TEST_F(PauseMovieReportsTest, AMovieUpdatedInsideAnotherLeavesTheOuterStatusAlone) {
    nested_ = test_support::kScratch + 0x40000;
    Pass(false);
    OpenWindow();
    Update();
    Pass(true);
    Update();
    EXPECT_TRUE(Logged(fmt::format("pass 1 logic movie {:08X} from {:08X} occurrence -1 not replayed:", nested_,
                                   kCaller + 4)))
        << log_.Text();
    EXPECT_TRUE(Logged(fmt::format("pass 1 logic movie {:08X} from {:08X} occurrence 0 logic pass:", kMovie, kCaller)))
        << log_.Text();
    EXPECT_TRUE(Logged(fmt::format("pass 2 render-only movie {:08X} from {:08X} occurrence 0 replayed:", kMovie,
                                   kCaller)))
        << log_.Text();
}

TEST_F(PauseMovieReportsTest, OutsideTheCallWindowOnlyTheCountsAreWritten) {
    Pass(false);
    Update();
    Pass(true);
    Update();
    EXPECT_FALSE(Logged("pause movie update:")) << log_.Text();
    EXPECT_TRUE(Logged("pause movie updates:")) << log_.Text();
}

// An adding track is reported with its values while paused; it becomes a
// moving target, whose value the update's start and end lines print; the
// update that puts it back is reported, and so is every skip.
TEST_F(PauseMovieReportsTest, AddingTracksAreReportedAppliedSkippedAndPutBack) {
    Track(kAdds);
    image_.Write<uint32_t>(target_, 3);
    tracks_ = {kTrack};
    Pass(false);
    OpenWindow();
    Update();
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 1) << "skipped on the render-only pass";
    const std::string track = fmt::format("movie {:08X} adds property 36 type 1 node {:08X} target {:08X} (+7C)",
                                          kMovie, kNode, target_);
    EXPECT_TRUE(Logged("pause movie track: tick 1 pass 1 logic " + track + " 3 -> 8 (+5)\n")) << log_.Text();
    EXPECT_TRUE(Logged("pause movie track: tick 1 pass 2 render-only " + track + " 8 -> 8 (+0) skipped\n"))
        << log_.Text();
    EXPECT_TRUE(Logged(fmt::format("pause movie skipped tracks: tick 1 movie {:08X} property 36 target {:08X}: 1",
                                   kMovie, target_)))
        << log_.Text();
    EXPECT_TRUE(Logged(fmt::format("pause movie targets: tick 1 pass 2 render-only movie {:08X} update start: {:08X}=",
                                   kMovie, target_)))
        << log_.Text();

    put_back_ = [this] { image_.Write<uint32_t>(target_, image_.Read<uint32_t>(target_) - 5); };
    Pass(false);
    Update();
    EXPECT_TRUE(Logged(fmt::format("pause movie track target: tick 2 movie {:08X} property 36 target {:08X} put back "
                                   "by the update",
                                   kMovie, target_)))
        << log_.Text();
    put_back_ = nullptr;
    Pass(false);
    Update();
    EXPECT_TRUE(Logged(fmt::format("pause movie track target: tick 3 movie {:08X} property 36 target {:08X} not put "
                                   "back by the update",
                                   kMovie, target_)))
        << log_.Text();
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "pause movie track target:"), 2u) << "only changes are reported";
}

// A setting track the filter leaves alone still goes through the log while
// tracks are wanted, once an adding track has moved its target.
TEST_F(PauseMovieReportsTest, SettingTracksAreReportedOnMovingTargetsOnly) {
    constexpr uint32_t kSetting = kTrack + 0x100;
    Track(kAdds);
    Track(kSets, 0x100);
    tracks_ = {kSetting};
    Pass(false);
    OpenWindow();
    Update();
    EXPECT_FALSE(Logged("sets property 44")) << "the target has not moved yet\n" << log_.Text();
    tracks_ = {kTrack, kSetting};
    Update();
    EXPECT_TRUE(Logged("adds property 36")) << log_.Text();
    EXPECT_TRUE(Logged("sets property 44")) << log_.Text();
    EXPECT_EQ(applied_, 3) << "every setting track applied";
}

TEST_F(PauseMovieReportsTest, WhileRunningTracksAreAppliedAsByTheTitleAndNotReported) {
    paused_ = false;
    Track(kSets);
    tracks_ = {kTrack};
    Pass(false);
    OpenWindow();
    Update();
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 2);
    EXPECT_FALSE(Logged("pause movie track")) << log_.Text();
    EXPECT_FALSE(Logged("pause movie update:")) << log_.Text();
}

// A movie whose updates start, loop, move and stop animations on logic
// passes and are replayed on render-only ones: the block's words after each
// pass are the same with the game side's natives on and off.
TEST_F(UiMovieReplayTest, StartsAndLoopsReplayTheSameWordsWithTheGameNativesOnAndOff) {
    namespace mv = ui_movies::movie;
    namespace nm = ui_movies::named;
    constexpr uint32_t kRecord = test_support::kScratch + 0x34000;
    auto run = [&](bool native) {
        test_support::ScopedSwitch game(FLAGS_native_ui_movies_game_storage_(), native);
        for (uint32_t a = 0; a < 0xA000; a += 4) image_.Write<uint32_t>(kMovie + a, 0);
        ResetUiMovieReplayForTesting();
        seen_.clear();
        PPCContext init = Context();
        init.r3 = kMovie;
        sub_8211A9E8(init, image_.base());  // UiMovie::InitAnimationLists
        image_.Write<float>(kRecord + ui_movies::animation::kLength, 4.0f);
        for (uint32_t n = 0; n < 3; ++n) {
            image_.Write<uint32_t>(kMovie + mv::kNamed + nm::kBytes * n + nm::kScene, kNode);
            image_.Write<uint32_t>(kMovie + mv::kNamed + nm::kBytes * n + nm::kAnimation, kRecord);
        }
        image_.Write<uint32_t>(kMovie + mv::kNamedCount, 3);
        starts_ = [&](uint32_t frame) {
            PPCContext c = Context();
            c.r3 = kMovie, c.r4 = frame % 3, c.r5 = 0, c.r6 = frame % 2, c.r7 = 1, c.r8 = 0;
            sub_8211DAC8(c, image_.base());  // UiMovie::PlayNamed
            c = Context();
            c.r3 = kMovie;
            sub_8211DDE8(c, image_.base());  // UiMovie::LoopLast
            c = Context();
            c.r3 = kMovie, c.r4 = (frame + 1) % 3, c.r5 = 0;
            sub_8211DCE8(c, image_.base());  // UiMovie::MoveNamedAnimation back to the play list
        };
        std::vector<std::vector<uint8_t>> blocks;
        for (const bool render_only : {false, true, true, false, false, true, false, true}) {
            Pass(render_only);
            Update();
            std::vector<uint8_t> block(0xA000);
            for (uint32_t a = 0; a < block.size(); ++a) block[a] = image_.Read<uint8_t>(kMovie + a);
            blocks.push_back(std::move(block));
        }
        starts_ = nullptr;
        return std::make_pair(blocks, seen_);
    };
    const auto translated = run(false);
    const auto native = run(true);
    EXPECT_EQ(translated.second, native.second);
    ASSERT_EQ(translated.first.size(), native.first.size());
    for (size_t k = 0; k < translated.first.size(); ++k) EXPECT_TRUE(translated.first[k] == native.first[k]) << k;
    EXPECT_TRUE(native.first[1] == native.first[0] && native.first[2] == native.first[0])
        << "render-only passes leave the block as the logic pass left it";
    EXPECT_FALSE(native.first[3] == native.first[0]) << "the next logic pass starts more";
    EXPECT_GT(image_.Read<uint16_t>(kMovie + mv::kLoopList + ui_movies::animation_list::kCount), 0u)
        << "something loops";
}

TEST_F(UiMovieReplayTest, PutBackTargetsOfMoviesThatAreGoneAreDropped) {
    Track(kAdds);
    tracks_ = {kTrack};
    put_back_ = [this] { image_.Write<uint32_t>(target_, image_.Read<uint32_t>(target_) - 5); };
    for (uint32_t k = 0; k < 200; ++k) {
        node_ = kNode + 0x10 * k;  // a node of a new movie every tick
        target_ = node_ + kField;
        Pass(false);
        Update();
        Pass(true);
        Update();
        EXPECT_LE(UiMoviePutBackForTesting(), kUiMovieStateTicks + 1) << k;
    }
    EXPECT_EQ(applied_, 400) << "each put back on its own tick and applied on its render-only pass";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
