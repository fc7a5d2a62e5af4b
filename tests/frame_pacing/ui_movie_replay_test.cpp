// UI movies advance once per tick: a render-only update is replayed from the
// state the latest logic pass left and the record is put back as that pass
// left it; a movie changed since then is drawn from its state and left
// unchanged; additive tracks whose targets the update does not put back are
// not applied on render-only passes.
#include "frame_pacing/ui_movie_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../interpolation/allocation_count.h"
#include "debug/flags.h"
#include "debug/pause_movie_log.h"
#include "pacing_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;

constexpr uint32_t kUpdateAndDraw = 0x8211D2F8, kApplyTrack = 0x825A0548;
constexpr uint32_t kMovie = test_support::kScratch + 0x10000;
constexpr uint32_t kNode = test_support::kScratch + 0x30000;
constexpr uint32_t kTrack = test_support::kScratch + 0x31000;
// The movie's frame counter, which the fake update advances, and a word deep
// in the block.
constexpr uint32_t kFrame = 0x20, kDeep = 0x9FFC;

class UiMovieReplayTest : public PacingWorld {
protected:
    UiMovieReplayTest() {
        ResetUiMovieReplayForTesting();
        debug::PauseMovieLog_Reset();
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
                inner.r3 = kNode;
                inner.r4 = track;
                sub_825A0548(inner, base);
            }
            if (put_back_) put_back_();
            if (nested_ != 0 && movie != nested_) {
                PPCContext inner = Context();
                inner.r3 = nested_;
                inner.r4 = 1;  // drawn without advancing
                inner.lr = kCaller + 4;
                sub_8211D2F8(inner, base);
            }
        });
        // The title's track: adds 5 to its target (the test's table gives it).
        fakes_.BindBody(kApplyTrack, [this](PPCContext&, uint8_t*) {
            ++applied_;
            image_.Write<uint32_t>(target_, image_.Read<uint32_t>(target_) + 5);
        });
    }
    ~UiMovieReplayTest() override {
        ResetUiMovieReplayForTesting();
        debug::PauseMovieLog_Reset();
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

    // Type table entry t: target offset, kind, absolute, per node.
    void TrackType(uint32_t t, uint32_t offset, uint32_t kind, uint8_t absolute, uint8_t per_node) {
        image_.Write<uint8_t>(kTrackTypeTableReady, 1);
        image_.Write<uint32_t>(kTrackTypeTable + t * 12, offset);
        image_.Write<uint32_t>(kTrackTypeTable + t * 12 + 4, kind);
        image_.Write<uint8_t>(kTrackTypeTable + t * 12 + 8, absolute);
        image_.Write<uint8_t>(kTrackTypeTable + t * 12 + 9, per_node);
    }

    std::vector<uint32_t> seen_;
    std::vector<uint32_t> tracks_;
    std::function<void()> put_back_;
    uint32_t target_ = kNode + 0x40;
    int applied_ = 0;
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
    TrackType(7, 0x40, 1, /*absolute=*/0, 0);
    image_.Write<uint32_t>(kTrack, 7);
    tracks_ = {kTrack};
    Pass(false);
    Update();  // the target is left 5 higher: not put back
    EXPECT_EQ(applied_, 1);
    EXPECT_EQ(UiMoviePutBackForTesting(), 0u);
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 1) << "skipped in the replayed update";

    put_back_ = [this] { image_.Write<uint32_t>(target_, image_.Read<uint32_t>(target_) - 5); };
    Pass(false);
    Update();
    EXPECT_EQ(UiMoviePutBackForTesting(), 1u);
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 3) << "applied once put back";

    put_back_ = nullptr;
    Pass(false);
    Update();
    EXPECT_EQ(UiMoviePutBackForTesting(), 0u) << "left changed: out of the set again";
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 4);
}

TEST_F(UiMovieReplayTest, PerNodeTargetsTakeTheNodeAndTrackIndices) {
    TrackType(9, 0x8, 0, 0, /*per_node=*/1);
    image_.Write<uint32_t>(kTrack, 9);
    image_.Write<uint32_t>(kTrack + 12, 2);
    image_.Write<uint32_t>(kNode + 112, 3);
    target_ = kNode + 0x8 + 3 * 16 + 2 * 32 + 128;
    tracks_ = {kTrack};
    put_back_ = [this] { image_.Write<uint32_t>(target_, image_.Read<uint32_t>(target_) - 5); };
    Pass(false);
    Update();
    EXPECT_EQ(UiMoviePutBackForTesting(), 1u) << "the recorded target is the one the track changed";
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 2);
}

TEST_F(UiMovieReplayTest, TracksTheFilterLeavesAloneAreAlwaysApplied) {
    struct Case {
        const char* what;
        uint32_t type, kind;
        uint8_t absolute;
        bool ready, recording;
    };
    const Case cases[] = {
        {"type above 63", 64, 0, 0, true, true},
        {"kind 3", 5, 3, 0, true, true},
        {"absolute", 5, 1, 1, true, true},
        {"table not filled", 5, 1, 0, false, true},
        {"track switch off", 5, 1, 0, true, false},
    };
    for (const Case& c : cases) {
        ResetUiMovieReplayForTesting();
        applied_ = 0;
        if (c.type <= 63) TrackType(c.type, 0x40, c.kind, c.absolute, 0);
        image_.Write<uint8_t>(kTrackTypeTableReady, c.ready ? 1 : 0);
        image_.Write<uint32_t>(kTrack, c.type);
        tracks_ = {kTrack};
        test_support::ScopedSwitch tracks(FLAGS_per_tick_ui_movie_tracks_storage_(), c.recording);
        Pass(false);
        Update();
        Pass(true);
        Update();
        EXPECT_EQ(applied_, 2) << c.what;
        EXPECT_EQ(UiMoviePutBackForTesting(), 0u) << c.what << ": never recorded";
    }
}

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
    TrackType(7, 0x40, 1, /*absolute=*/0, 0);
    image_.Write<uint32_t>(kTrack, 7);
    image_.Write<uint32_t>(target_, 3);
    tracks_ = {kTrack};
    Pass(false);
    OpenWindow();
    Update();
    Pass(true);
    Update();
    EXPECT_EQ(applied_, 1) << "skipped on the render-only pass";
    const std::string track = fmt::format("movie {:08X} adds property 7 type 1 node {:08X} target {:08X} (+40)", kMovie,
                                          kNode, target_);
    EXPECT_TRUE(Logged("pause movie track: tick 1 pass 1 logic " + track + " 3 -> 8 (+5)\n")) << log_.Text();
    EXPECT_TRUE(Logged("pause movie track: tick 1 pass 2 render-only " + track + " 8 -> 8 (+0) skipped\n"))
        << log_.Text();
    EXPECT_TRUE(Logged(fmt::format("pause movie skipped tracks: tick 1 movie {:08X} property 7 target {:08X}: 1",
                                   kMovie, target_)))
        << log_.Text();
    EXPECT_TRUE(Logged(fmt::format("pause movie targets: tick 1 pass 2 render-only movie {:08X} update start: {:08X}=",
                                   kMovie, target_)))
        << log_.Text();

    put_back_ = [this] { image_.Write<uint32_t>(target_, image_.Read<uint32_t>(target_) - 5); };
    Pass(false);
    Update();
    EXPECT_TRUE(Logged(fmt::format("pause movie track target: tick 2 movie {:08X} property 7 target {:08X} put back "
                                   "by the update",
                                   kMovie, target_)))
        << log_.Text();
    put_back_ = nullptr;
    Pass(false);
    Update();
    EXPECT_TRUE(Logged(fmt::format("pause movie track target: tick 3 movie {:08X} property 7 target {:08X} not put "
                                   "back by the update",
                                   kMovie, target_)))
        << log_.Text();
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "pause movie track target:"), 2u) << "only changes are reported";
}

// A setting track the filter leaves alone still goes through the log while
// tracks are wanted, once an adding track has moved its target.
TEST_F(PauseMovieReportsTest, SettingTracksAreReportedOnMovingTargetsOnly) {
    constexpr uint32_t kSetting = kTrack + 0x100;
    TrackType(7, 0x40, 1, /*absolute=*/0, 0);
    TrackType(8, 0x40, 1, /*absolute=*/1, 0);
    image_.Write<uint32_t>(kTrack, 7);
    image_.Write<uint32_t>(kSetting, 8);
    tracks_ = {kSetting};
    Pass(false);
    OpenWindow();
    Update();
    EXPECT_FALSE(Logged("sets property 8")) << "the target has not moved yet\n" << log_.Text();
    tracks_ = {kTrack, kSetting};
    Update();
    EXPECT_TRUE(Logged("adds property 7")) << log_.Text();
    EXPECT_TRUE(Logged("sets property 8")) << log_.Text();
    EXPECT_EQ(applied_, 3) << "every setting track applied";
}

TEST_F(PauseMovieReportsTest, WhileRunningTracksAreAppliedAsByTheTitleAndNotReported) {
    paused_ = false;
    TrackType(8, 0x40, 1, /*absolute=*/1, 0);
    image_.Write<uint32_t>(kTrack, 8);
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

TEST_F(UiMovieReplayTest, PutBackTargetsOfMoviesThatAreGoneAreDropped) {
    TrackType(7, 0x40, 1, /*absolute=*/0, 0);
    image_.Write<uint32_t>(kTrack, 7);
    tracks_ = {kTrack};
    put_back_ = [this] { image_.Write<uint32_t>(target_, image_.Read<uint32_t>(target_) - 5); };
    for (uint32_t k = 0; k < 200; ++k) {
        target_ = kNode + 0x40 + 4 * k;  // a node of a new movie every tick
        TrackType(7, 0x40 + 4 * k, 1, 0, 0);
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
