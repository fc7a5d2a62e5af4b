// Per-tick work on render-only passes: the overrides skip, compensate or put
// back what the title's drawing code advances, record the race overlays
// against the logic pass's camera passes, and repeat only the rival logo's
// movie call; on logic passes they behave as the title's functions.
#include "frame_pacing/per_tick_work.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "course_scenery/flags.h"
#include "interpolation/draw_state.h"
#include "pacing_world.h"
#include "records/race_hud.h"
#include "frame_pacing/ui_movie_replay.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;

constexpr uint32_t kBlinkTimers = 0x820DC958, kTextureAnimations = 0x820F11A8;
constexpr uint32_t kStepObjects = 0x820F5740, kGameSystemsUpdate = 0x82107910;
constexpr uint32_t kRaceCameras = 0x821594B8, kStopNamed = 0x82211A28;

extern "C" {
PPC_FUNC(sub_820DC958);
PPC_FUNC(sub_820F11A8);
PPC_FUNC(sub_820F5740);
PPC_FUNC(sub_82107910);
PPC_FUNC(sub_8215DEA0);
PPC_FUNC(sub_821594B8);
PPC_FUNC(sub_82211A28);
PPC_FUNC(sub_822129A8);
PPC_FUNC(sub_82215DA8);
PPC_FUNC(sub_822141E8);
}

class PerTickWorkTest : public PacingWorld {
protected:
    PerTickWorkTest() {
        ResetPerTickWorkForTesting();
        GameMessages_SetInRace(true);
    }
    ~PerTickWorkTest() override { ResetPerTickWorkForTesting(); }

    static void Pass(bool render_only) { GameMessages_SetRenderOnlyPass(render_only); }

    // Ends the race: a logic pass whose end sees no race draw.
    static void LeaveRace() {
        Pass(false);
        GameMessages_OnPassFinished();
        ASSERT_FALSE(GameMessages_InRace());
    }
};

// The two overrides that do nothing on render-only passes with their flag.
struct SkipCase {
    const char* name;
    uint32_t address;
    PPCFunc* override_;
    kivo::cvar::BoolValue& (*flag)();
};

TEST_F(PerTickWorkTest, SkippedStepsRunOnlyOnLogicPassesOrWithTheirFlagOff) {
    const SkipCase cases[] = {
        {"blink timers", kBlinkTimers, &sub_820DC958, &FLAGS_per_tick_blink_timers_storage_},
        {"texture animations", kTextureAnimations, &sub_820F11A8, &FLAGS_per_tick_texture_animations_storage_},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::FakeCallees fakes(image_);
        fakes.BindBody(c.address, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5A5A; });
        // The translated body, which the course scenery's switch chooses.
        test_support::ScopedSwitch translated(FLAGS_native_course_scenery_storage_(), false);
        struct Row {
            bool render_only, flag;
            uint64_t runs;
        };
        for (const Row row : {Row{true, true, 0}, Row{false, true, 1}, Row{true, false, 1}, Row{false, false, 1}}) {
            test_support::ScopedSwitch flag(c.flag(), row.flag);
            Pass(row.render_only);
            const uint64_t before = fakes.CallCount(c.address);
            PPCContext ctx = Context();
            ctx.r3 = 0x40001234;
            const PPCContext entry = ctx;
            c.override_(ctx, image_.base());
            EXPECT_EQ(fakes.CallCount(c.address) - before, row.runs) << row.render_only << row.flag;
            if (row.runs == 0) {
                EXPECT_EQ(std::memcmp(&ctx, &entry, sizeof ctx), 0) << "a skipped step left the registers changed";
            } else {
                EXPECT_EQ(fakes.CallsTo(c.address).back().at_entry.r3, 0x40001234u);
                EXPECT_EQ(ctx.r3, 0x5A5Au);
            }
        }
    }
}

TEST_F(PerTickWorkTest, PlayTimeCountsOncePerTick) {
    // The title's own first step: one more on every call.
    fakes_.BindBody(kGameSystemsUpdate, [](PPCContext&, uint8_t* base) {
        guest::store_be<uint32_t>(base, kPlayTime, guest::load_be<uint32_t>(base, kPlayTime) + 1);
    });
    struct Row {
        bool render_only, flag;
        uint32_t start, end;
    };
    const Row rows[] = {
        {true, true, 1234, 1234},        {false, true, 1234, 1235}, {true, false, 1234, 1235},
        {true, true, 0, 0},  // the compensation wraps and the title's increment brings it back
        {false, true, 0xFFFFFFFF, 0},
    };
    for (const Row& row : rows) {
        test_support::ScopedSwitch flag(FLAGS_per_tick_play_time_storage_(), row.flag);
        Pass(row.render_only);
        image_.Write<uint32_t>(kPlayTime, row.start);
        PPCContext ctx = Context();
        sub_82107910(ctx, image_.base());
        EXPECT_EQ(image_.Read<uint32_t>(kPlayTime), row.end) << row.render_only << row.flag << " " << row.start;
    }
    EXPECT_EQ(fakes_.CallCount(kGameSystemsUpdate), std::size(rows)) << "the update runs on every pass";
}

TEST_F(PerTickWorkTest, MinimapBlinkClockEndsWhereItStartedOnRenderOnlyPasses) {
    constexpr uint32_t kOther = test_support::kScratch + 0x200;
    fakes_.BindBody(kStepObjects, [](PPCContext& ctx, uint8_t* base) {
        for (int step = 1; step <= 3; ++step) {  // the clock moves several times
            guest::store_be<uint32_t>(base, kMinimapBlinkClock[0], 0x100u * step);
            guest::store_be<uint32_t>(base, kMinimapBlinkClock[1], 0x7FC00000u + step);
        }
        guest::store_be<uint32_t>(base, kOther, guest::load_be<uint32_t>(base, kOther) + 1);
        ctx.r3 = 77;
    });
    struct Row {
        bool render_only, flag, clock_kept;
    };
    for (const Row row : {Row{true, true, true}, Row{false, true, false}, Row{true, false, false}}) {
        test_support::ScopedSwitch flag(FLAGS_per_tick_minimap_blink_storage_(), row.flag);
        Pass(row.render_only);
        image_.Write<uint32_t>(kMinimapBlinkClock[0], 0xDEADBEEF);
        image_.Write<uint32_t>(kMinimapBlinkClock[1], 0xFFFFFFFF);  // a raw NaN word survives as it is
        image_.Write<uint32_t>(kOther, 40);
        PPCContext ctx = Context();
        sub_820F5740(ctx, image_.base());
        EXPECT_EQ(image_.Read<uint32_t>(kMinimapBlinkClock[0]), row.clock_kept ? 0xDEADBEEFu : 0x300u);
        EXPECT_EQ(image_.Read<uint32_t>(kMinimapBlinkClock[1]), row.clock_kept ? 0xFFFFFFFFu : 0x7FC00003u);
        EXPECT_EQ(image_.Read<uint32_t>(kOther), 41u) << "every other effect stays";
        EXPECT_EQ(ctx.r3, 77u);
    }
}

// The race overlays record with their overlay objects in some slots; each
// object's virtual table holds a fake update (+16) and a fake recording (+20).
class RaceOverlaysTest : public PerTickWorkTest {
protected:
    static constexpr uint32_t kOverlays = test_support::kScratch + 0x3000;
    static constexpr uint32_t kObjects = test_support::kScratch + 0x3400;
    static constexpr uint32_t kTables = test_support::kScratch + 0x3800;
    static constexpr uint32_t kUpdate = 0x82500010, kRecord = 0x82500020;
    static constexpr uint32_t kProbe = kCameraPassArray + 592 * 20 + 588;  // last pass's last word

    struct Seen {
        uint32_t function, object, handler, stack, probe;
    };

    RaceOverlaysTest() {
        for (uint32_t slot : {2u, 0u, 24u}) {
            const uint32_t object = kObjects + 16 * slot, table = kTables + 32 * slot;
            image_.Write<uint32_t>(kOverlays + 4 * slot, object);
            image_.Write<uint32_t>(object, table);
            image_.Write<uint32_t>(table + 16, kUpdate + 0x100 * slot);
            image_.Write<uint32_t>(table + 20, kRecord + 0x100 * slot);
            fakes_.Bind(kUpdate + 0x100 * slot, [this](PPCContext& ctx, uint8_t* base) { Note(ctx, base, kUpdate); });
            fakes_.Bind(kRecord + 0x100 * slot, [this](PPCContext& ctx, uint8_t* base) { Note(ctx, base, kRecord); });
        }
    }

    void Note(PPCContext& ctx, uint8_t* base, uint32_t function) {
        seen_.push_back({function, static_cast<uint32_t>(ctx.r3), interpolation::DrawState::Get().Handler(),
                         static_cast<uint32_t>(ctx.r1), guest::load_be<uint32_t>(base, kProbe)});
        // An overlay's recording writes the camera pass it draws with.
        guest::store_be<uint32_t>(base, kCameraPassArray + 16, 0xABCD0000u + static_cast<uint32_t>(seen_.size()));
    }

    void FillPasses(uint8_t seed) {
        std::vector<uint8_t> bytes(kCameraPassArrayBytes);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
        image_.WriteBytes(kCameraPassArray, bytes);
    }
    std::vector<uint8_t> Passes() const {
        const uint8_t* at = image_.base() + kCameraPassArray;
        return {at, at + kCameraPassArrayBytes};
    }
    void Run() {
        PPCContext ctx = Context();
        ctx.r3 = kOverlays;
        stack_ = static_cast<uint32_t>(ctx.r1);
        sub_8215DEA0(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), stack_) << "r1 back after the overlays";
    }

    std::vector<Seen> seen_;
    uint32_t stack_ = 0;
};

TEST_F(RaceOverlaysTest, LogicPassUpdatesThenRecordsEachOverlayInSlotOrder) {
    Pass(false);
    FillPasses(3);
    Run();
    const uint32_t objects[] = {kObjects, kObjects + 32, kObjects + 16 * 24};
    ASSERT_EQ(seen_.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen_[i].function, i < 3 ? kUpdate : kRecord);
        EXPECT_EQ(seen_[i].object, objects[i % 3]);
        EXPECT_EQ(seen_[i].handler, i < 3 ? kOverlayUpdateHandler : kOverlayRecordHandler);
        EXPECT_EQ(seen_[i].stack, stack_ - 112);
    }
    EXPECT_TRUE(PerTickWork_HoldsCameraPasses());
}

TEST_F(RaceOverlaysTest, RenderOnlyPassRecordsAgainstTheLogicPassCamerasAndLeavesTheArrayByteIdentical) {
    Pass(false);
    FillPasses(3);
    const uint32_t logic_probe = image_.Read<uint32_t>(kProbe);
    Run();
    seen_.clear();

    Pass(true);
    FillPasses(91);  // the cameras moved on since (blending, the next draw)
    const std::vector<uint8_t> before = Passes();
    ASSERT_NE(image_.Read<uint32_t>(kProbe), logic_probe);
    Run();
    ASSERT_EQ(seen_.size(), 3u) << "the update is not run";
    for (const Seen& seen : seen_) {
        EXPECT_EQ(seen.function, kRecord);
        EXPECT_EQ(seen.handler, kOverlayRecordHandler);
        EXPECT_EQ(seen.stack, stack_ - 112);
        EXPECT_EQ(seen.probe, logic_probe) << "recorded against the logic pass's camera passes";
    }
    EXPECT_EQ(Passes(), before) << "the camera pass array is put back byte for byte";
}

TEST_F(RaceOverlaysTest, RenderOnlyPassWithoutSavedCamerasRecordsAgainstTheCurrentOnes) {
    Pass(true);
    FillPasses(5);
    const uint32_t probe = image_.Read<uint32_t>(kProbe);
    const std::vector<uint8_t> before = Passes();
    Run();
    ASSERT_EQ(seen_.size(), 3u);
    for (const Seen& seen : seen_) EXPECT_EQ(seen.probe, probe);
    EXPECT_EQ(Passes(), before);
}

TEST_F(RaceOverlaysTest, EmptySlotsStillSaveTheCameraPasses) {
    for (uint32_t slot = 0; slot < 25; ++slot) image_.Write<uint32_t>(kOverlays + 4 * slot, 0);
    Pass(false);
    Run();
    EXPECT_TRUE(seen_.empty());
    EXPECT_TRUE(fakes_.Calls().empty()) << "no guest function is called";
    EXPECT_TRUE(PerTickWork_HoldsCameraPasses());
}

TEST_F(RaceOverlaysTest, LeavingTheRaceDropsTheSavedCameraPasses) {
    Pass(false);
    FillPasses(3);
    Run();
    LeaveRace();
    GameMessages_SetInRace(true);
    seen_.clear();

    Pass(true);
    FillPasses(200);
    const uint32_t current = image_.Read<uint32_t>(kProbe);
    Run();
    ASSERT_EQ(seen_.size(), 3u);
    for (const Seen& seen : seen_) EXPECT_EQ(seen.probe, current) << "the old race's cameras were copied in";
    EXPECT_FALSE(PerTickWork_HoldsCameraPasses());
}

// The rival logo: the translated race cameras' step calls the movie function
// (through its override, as the title's call does) with the given arguments.
class RivalLogoTest : public PerTickWorkTest {
protected:
    void CamerasCall(std::vector<uint32_t> movies) {
        fakes_.BindBody(kRaceCameras, [movies](PPCContext& ctx, uint8_t* base) {
            for (const uint32_t movie : movies) {
                ctx.r3 = movie;
                sub_82211A28(ctx, base);
            }
        });
    }
    void RunCameras(bool render_only) {
        Pass(render_only);
        PPCContext ctx = Context();
        ctx.r3 = 0x40005000;
        const uint64_t r1 = ctx.r1;
        sub_821594B8(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
    }
};

TEST_F(RivalLogoTest, RenderOnlyPassRepeatsOnlyTheLastNotedMovieCall) {
    fakes_.BindBody(kStopNamed);
    CamerasCall({0x40006000, 0x40007000});
    RunCameras(false);
    EXPECT_EQ(PerTickWork_NotedMovieArgument(), 0x40007000u);
    ASSERT_EQ(fakes_.CallCount(kStopNamed), 2u);

    const PPCContext entry = Context();
    RunCameras(true);
    RunCameras(true);
    EXPECT_EQ(fakes_.CallCount(kRaceCameras), 1u) << "the cameras step once a tick";
    const std::vector<test_support::RecordedCall> calls = fakes_.CallsTo(kStopNamed);
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r3), 0x40007000u);
        EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.lr), kStopNamedReturn);
        EXPECT_EQ(calls[i].at_entry.r1, entry.r1 - 176);
    }
}

TEST_F(RivalLogoTest, NothingNotedMeansNothingRepeated) {
    fakes_.BindBody(kStopNamed);
    // A call outside the cameras' step (noting off) is never noted.
    PPCContext outside = Context();
    outside.r3 = 0x40009000;
    Pass(false);
    sub_82211A28(outside, image_.base());
    EXPECT_EQ(PerTickWork_NotedMovieArgument(), 0u);

    CamerasCall({});
    RunCameras(false);
    RunCameras(true);
    EXPECT_EQ(fakes_.CallCount(kStopNamed), 1u) << "only the call outside ran";
}

TEST_F(RivalLogoTest, LeavingTheRaceClearsTheNotedMovie) {
    fakes_.BindBody(kStopNamed);
    CamerasCall({0x40006000});
    RunCameras(false);
    LeaveRace();
    GameMessages_SetInRace(true);
    RunCameras(true);
    EXPECT_EQ(fakes_.CallCount(kStopNamed), 1u) << "the previous race's movie was called again";
    EXPECT_EQ(PerTickWork_NotedMovieArgument(), 0u);
}


// The course scenery's switch chooses the native form of the texture
// animations' step: on, one animation of the model's set advances by one tick
// and the translated body is not reached; off, only the body runs. Render-only
// passes skip both while the per-tick flag is on.
TEST_F(PerTickWorkTest, TextureAnimationsRunTheNativeFormOnlyWithItsSwitchOn) {
    constexpr uint32_t kModel = 0x40002000u, kSet = 0x40003000u, kAnimation = kSet + 8;
    test_support::FakeCallees fakes(image_);
    fakes.BindBody(kTextureAnimations, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5A5A; });
    struct Row {
        bool render_only, per_tick, native;
        uint64_t body_runs;
        int32_t counter;  // the animation's tick counter after the call, from 7
    };
    const Row rows[] = {
        {false, true, true, 0, 8}, {true, false, true, 0, 8}, {true, true, true, 0, 7},
        {false, true, false, 1, 7}, {true, true, false, 0, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.render_only << row.per_tick << row.native);
        image_.Write<uint32_t>(kModel + 1060, kSet);
        image_.Write<int32_t>(kSet, 1);
        image_.Write<int32_t>(kSet + 4, 0);
        const int32_t words[] = {2, 0, 7, 100, 0, 50};
        for (uint32_t k = 0; k < 6; ++k) image_.Write<int32_t>(kAnimation + 4 * k, words[k]);
        test_support::ScopedSwitch per_tick(FLAGS_per_tick_texture_animations_storage_(), row.per_tick);
        test_support::ScopedSwitch native(FLAGS_native_course_scenery_storage_(), row.native);
        Pass(row.render_only);
        const uint64_t before = fakes.CallCount(kTextureAnimations);
        PPCContext ctx = Context();
        ctx.r3 = kModel;
        sub_820F11A8(ctx, image_.base());
        EXPECT_EQ(fakes.CallCount(kTextureAnimations) - before, row.body_runs);
        EXPECT_EQ(image_.Read<int32_t>(kAnimation + 8), row.counter);
    }
}

// A countdown's run of passes: each pass's kind and the answer kept after it
// (0x77 as the countdown's start left it), for a movie that answers 1 until
// its third update.
struct CountdownPass {
    bool render_only;
    uint32_t countdown;
};
constexpr CountdownPass kCountdownPasses[] = {{true, 0x77}, {false, 1}, {true, 1}, {true, 1},
                                              {false, 1},   {true, 1},  {false, 0}, {true, 0},
                                              {true, 0},    {true, 0},  {false, 0}, {true, 0}};

// The HUD's countdown through a run of passes with the title's translated
// update and hold over a recording movie: the movie counts its own updates,
// answers 1 until its third and gives the beats' times by that count. Only
// logic passes advance it, store its answer at the panel's +436 and sound a
// beat; a render-only pass draws it held once and leaves +436 as it was. The
// second layout ends the panel's movie word at the top of the window.
TEST_F(PerTickWorkTest, TheCountdownAdvancesAndSoundsOnlyOnLogicPasses) {
    namespace p = race_hud::panel;
    constexpr uint32_t kMovieUpdate = 0x8211E1B8, kAnimationTime = 0x8211BA00, kPlayUi = 0x821103F0;
    struct Layout {
        const char* what;
        uint32_t panel, movie;
    };
    const Layout layouts[] = {
        {"scratch", test_support::kScratch + 0x3000, test_support::kScratch + 0x4000},
        {"top of the window", 0xFFFFFFFCu - p::kMovie11, 0xFFFFFFF0u},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        test_support::FakeCallees fakes(image_);
        // The movie's update count in its first word.
        fakes.BindBody(kMovieUpdate, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t movie = static_cast<uint32_t>(ctx.r3);
            uint32_t count = guest::load_be<uint32_t>(base, movie);
            if (ctx.r4 == 0) guest::store_be<uint32_t>(base, movie, ++count);
            ctx.r3 = count < 3 ? 1 : 0;
        });
        fakes.BindBody(kAnimationTime, [](PPCContext& ctx, uint8_t* base) {
            ctx.f1 = 60.0 * guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3));
        });
        fakes.BindBody(kPlayUi);
        image_.Write<uint32_t>(l.panel + p::kMovie11, l.movie);
        image_.Write<uint32_t>(l.movie, 0);
        image_.Write<uint32_t>(l.panel + p::kCountdown, 0x77);  // as the countdown's start left it

        uint32_t logic = 0;
        for (size_t i = 0; i < std::size(kCountdownPasses); ++i) {
            const CountdownPass& step = kCountdownPasses[i];
            SCOPED_TRACE(testing::Message() << "pass " << i);
            Pass(step.render_only);
            const uint64_t updates = fakes.CallCount(kMovieUpdate);
            PPCContext ctx = Context();
            ctx.r3 = l.panel;
            const uint32_t stack = static_cast<uint32_t>(ctx.r1);
            sub_822129A8(ctx, image_.base());
            if (!step.render_only) ++logic;
            EXPECT_EQ(static_cast<uint32_t>(ctx.r1), stack);
            EXPECT_EQ(image_.Read<uint32_t>(l.panel + p::kCountdown), step.countdown);
            EXPECT_EQ(image_.Read<uint32_t>(l.movie), logic) << "the movie advances once a tick";
            ASSERT_EQ(fakes.CallCount(kMovieUpdate), updates + 1) << "drawn once on every pass";
            const PPCContext update = fakes.CallsTo(kMovieUpdate).back().at_entry;
            EXPECT_EQ(static_cast<uint32_t>(update.r3), l.movie);
            EXPECT_EQ(update.r4, step.render_only ? 1u : 0u);
        }
        std::vector<uint32_t> sounds;
        for (const auto& call : fakes.CallsTo(kPlayUi)) sounds.push_back(static_cast<uint32_t>(call.at_entry.r3));
        EXPECT_EQ(sounds, (std::vector<uint32_t>{8, 8, 8, 9})) << "one beat a tick, at 60, 120, 180 and 240";
    }
}

// The two-player HUD's countdown through a run of passes, its movie behind
// the UI movie replay (the title's UiMovie::Update over frame pacing's
// replay, with a recording body that counts the movie's own updates in its
// first word and answers 1 until its third) and its named animation's time
// 60 times that count. Only logic passes advance the movie, store its answer
// at +336 and sound a beat; a render-only pass draws movie 16 held once, so
// +336 and the beats stay as the last logic pass left them. The replay alone
// keeps the movie's count on the tick but sounds the logic pass's beat again
// on every render-only pass after it; and when the movie's block changed
// after its update (a movie laid behind it, drawn later in the pass) the
// replay advances a copy, whose answer ended the countdown a tick early. The
// last layout ends the HUD's +336 at the top of the window.
TEST_F(PerTickWorkTest, TheTwoPlayerCountdownAdvancesAndSoundsOnlyOnLogicPasses) {
    namespace h = race_hud::hud;
    constexpr uint32_t kFind = 0x8211B3F0, kUpdateBody = 0x8211D2F8, kNamedTime = 0x8211BB18, kPlayUi = 0x821103F0;
    constexpr uint32_t kNeighbour = 0x800;  // a word of the movie's block that the movie does not own
    struct Layout {
        const char* what;
        uint32_t hud, movie;
        bool neighbour;  // another movie's word in the block changes after every countdown draw
    };
    const Layout layouts[] = {
        {"a movie alone", test_support::kScratch + 0x3000, test_support::kScratch + 0x10000, false},
        {"a movie with a neighbour drawn after it", test_support::kScratch + 0x3000, test_support::kScratch + 0x10000,
         true},
        {"the HUD at the top of the window", 0xFFFFFFFCu - h::kCountdown, 0xFFFF0000u, true},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        ResetUiMovieReplayForTesting();
        test_support::FakeCallees fakes(image_);
        const uint32_t slot = test_support::kScratch + 0x2000;
        image_.Write<uint32_t>(slot, l.movie);
        fakes.BindBody(kFind, [slot](PPCContext& ctx, uint8_t* base) {
            EXPECT_EQ(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4)), h::kCountdownMovie);
            ctx.r3 = slot;
        });
        fakes.BindBody(kUpdateBody, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t movie = static_cast<uint32_t>(ctx.r3);
            uint32_t count = guest::load_be<uint32_t>(base, movie);
            if (ctx.r4 == 0) guest::store_be<uint32_t>(base, movie, ++count);
            ctx.r3 = ctx.r4 != 0 ? 1 : (count < 3 ? 1 : 0);
        });
        fakes.BindBody(kNamedTime, [](PPCContext& ctx, uint8_t* base) {
            ctx.f1 = 60.0 * guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3));
        });
        fakes.BindBody(kPlayUi);
        image_.Write<uint32_t>(l.movie, 0);
        image_.Write<uint32_t>(l.hud + h::kCountdown, 0x77);  // as the countdown's start left it

        uint32_t logic = 0;
        for (size_t i = 0; i < std::size(kCountdownPasses); ++i) {
            const CountdownPass& step = kCountdownPasses[i];
            SCOPED_TRACE(testing::Message() << "pass " << i);
            Pass(step.render_only);
            const uint64_t updates = fakes.CallCount(kUpdateBody);
            PPCContext ctx = Context();
            ctx.r3 = l.hud;
            ctx.r4 = 0;  // the countdown's draw: live
            ctx.lr = 0x8216C35C;
            const uint64_t stack = ctx.r1;
            sub_82215DA8(ctx, image_.base());
            if (!step.render_only) ++logic;
            if (l.neighbour) image_.Write<uint32_t>(l.movie + kNeighbour, static_cast<uint32_t>(i + 1));
            EXPECT_EQ(ctx.r1, stack);
            EXPECT_EQ(ctx.lr, 0x8216C35Cu);
            EXPECT_EQ(image_.Read<uint32_t>(l.hud + h::kCountdown), step.countdown);
            EXPECT_EQ(image_.Read<uint32_t>(l.movie), logic) << "the movie advances once a tick";
            ASSERT_EQ(fakes.CallCount(kUpdateBody), updates + 1) << "drawn once on every pass";
            const PPCContext update = fakes.CallsTo(kUpdateBody).back().at_entry;
            EXPECT_EQ(static_cast<uint32_t>(update.r3), l.movie);
            EXPECT_EQ(update.r4, step.render_only ? 1u : 0u) << "held on render-only passes";
        }
        std::vector<uint32_t> sounds;
        for (const auto& call : fakes.CallsTo(kPlayUi)) sounds.push_back(static_cast<uint32_t>(call.at_entry.r3));
        EXPECT_EQ(sounds, (std::vector<uint32_t>{8, 8, 8, 9})) << "one beat a tick, at 60, 120, 180 and 240";
    }
    ResetUiMovieReplayForTesting();
}

// The panel's live draw (HudPanel::Draw with hold 0, which the race menus'
// countdown and racing draws run on every pass) through a run of mixed
// passes, for each mode that updates a movie: the movie of the mode goes
// through the title's UiMovie::Update and frame pacing's replay (a recording
// body counting the movie's own updates in its first word), so it advances
// once a tick and is drawn on every pass; the draw keeps no answer and
// writes nothing of the panel, so a render-only pass leaves the panel and
// the movie as the logic pass left them. The last layout ends the panel at
// the top of the window.
TEST_F(PerTickWorkTest, ThePanelsLiveDrawAdvancesItsMovieOnlyOnLogicPassesAndKeepsNothing) {
    namespace p = race_hud::panel;
    constexpr uint32_t kUpdateBody = 0x8211D2F8;
    struct Mode {
        const char* what;
        uint32_t mode, movie_word;
    };
    const Mode modes[] = {
        {"mode 0: movie 10 while its draw flag is set", 0, p::kMovie10},
        {"mode 1: movie 13", 1, p::kMovie13},
        {"mode 2: movie 12", 2, p::kMovie12},
        {"mode 4: movie 12", 4, p::kMovie12},
    };
    const uint32_t panels[] = {test_support::kScratch + 0x3000, 0u - p::kBytes};
    const uint32_t movie = test_support::kScratch + 0x10000;
    for (const Mode& m : modes) {
        for (const uint32_t panel : panels) {
            SCOPED_TRACE(testing::Message() << m.what << ", the panel at 0x" << std::hex << panel);
            ResetUiMovieReplayForTesting();
            test_support::FakeCallees fakes(image_);
            fakes.BindBody(kUpdateBody, [](PPCContext& ctx, uint8_t* base) {
                const uint32_t at = static_cast<uint32_t>(ctx.r3);
                uint32_t count = guest::load_be<uint32_t>(base, at);
                if (ctx.r4 == 0) guest::store_be<uint32_t>(base, at, ++count);
                ctx.r3 = count < 3 ? 1 : 0;
            });
            for (uint32_t at = 0; at < p::kBytes; at += 4) image_.Write<uint32_t>(panel + at, 0xA5000000u + at);
            image_.Write<uint32_t>(panel + p::kMode, m.mode);
            image_.Write<uint32_t>(panel + p::kDrawMovie10, 1);
            image_.Write<uint32_t>(panel + m.movie_word, movie);
            image_.Write<uint32_t>(movie, 0);
            const auto bytes = [this, panel] {
                std::vector<uint32_t> words;
                for (uint32_t at = 0; at < p::kBytes; at += 4) words.push_back(image_.Read<uint32_t>(panel + at));
                return words;
            };
            const std::vector<uint32_t> kept = bytes();
            const bool render_only[] = {false, true, true, false, true, false, true, true, true, false, true};
            uint32_t logic = 0;
            for (size_t i = 0; i < std::size(render_only); ++i) {
                SCOPED_TRACE(testing::Message() << "pass " << i);
                Pass(render_only[i]);
                const uint64_t updates = fakes.CallCount(kUpdateBody);
                PPCContext ctx = Context();
                ctx.r3 = panel;
                ctx.r4 = 0;
                const uint64_t stack = ctx.r1;
                sub_822141E8(ctx, image_.base());
                if (!render_only[i]) ++logic;
                EXPECT_EQ(ctx.r1, stack);
                EXPECT_TRUE(bytes() == kept) << "the panel is left as it was";
                EXPECT_EQ(image_.Read<uint32_t>(movie), logic) << "the movie advances once a tick";
                ASSERT_EQ(fakes.CallCount(kUpdateBody), updates + 1) << "drawn once on every pass";
                EXPECT_EQ(static_cast<uint32_t>(fakes.CallsTo(kUpdateBody).back().at_entry.r3), movie);
            }
        }
    }
    ResetUiMovieReplayForTesting();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
