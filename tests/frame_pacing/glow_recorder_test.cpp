// The recorders that run on every pass: the glow recorder blends the glow's
// parameters between the last two ticks and writes its history every frame
// with a weight scaled to the frame's share of a tick, putting every guest
// word back afterwards; the camera pass update counts which camera passes
// each handler records and runs the native update or the translated one.
#include "frame_pacing/glow_recorder.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cameras/pass_update.h"
#include "interpolation/flags.h"
#include "pacing_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;

constexpr uint32_t kGlowRecord = 0x821379D8, kCameraPassUpdate = 0x820A3978;
constexpr uint32_t kGlow = test_support::kScratch + 0x4000;
// The parameter furthest into the object is the word at +8476, so 8480 bytes just cover it.
constexpr uint32_t kGlowSize = 8480;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The recorders emptied, and the native camera pass update put back as the
// program installs it before main (the reset takes it away), so that a test
// leaves the process as it found it.
void ResetRecorders() {
    ResetRecordersForTesting();
    SetCameraPassUpdate(&hooks::CameraPassUpdate);
}

using Parameters = std::array<float, 6>;  // +8436, +8440, +8452, +8456, +8476, +8460 (the weight)

// What the title's recorder saw when it ran.
struct Seen {
    // Copied during the call, since the recorder puts the guest's words back before it returns and
    // nothing of the override can be read afterwards.
    Parameters parameters;
    uint32_t history_flag;
};

class GlowRecorderTest : public PacingWorld {
protected:
    GlowRecorderTest() {
        ResetRecorders();
        // Blending and the added history writes happen in a race, so most tests here start in one;
        // the test of the untouched case switches it off again.
        GameMessages_SetInRace(true);
        fakes_.BindBody(kGlowRecord, [this](PPCContext&, uint8_t*) {
            Seen seen{};
            for (int k = 0; k < 6; ++k) seen.parameters[k] = image_.Read<float>(kGlow + kGlowParameters[k]);
            seen.history_flag = image_.Read<uint32_t>(kGlow + kGlowHistoryFlag);
            seen_.push_back(seen);
        });
    }
    ~GlowRecorderTest() override { ResetRecorders(); }

    void Put(const Parameters& p, uint32_t history_flag, uint32_t reset = 0) {
        for (int k = 0; k < 6; ++k) image_.Write<float>(kGlow + kGlowParameters[k], p[k]);
        image_.Write<uint32_t>(kGlow + kGlowHistoryFlag, history_flag);
        image_.Write<uint32_t>(kGlow + kGlowReset, reset);
    }
    // One call of the recorder on a pass of the kind, `progress` of a tick
    // after the tick's release.
    Seen Record(bool render_only, float progress = 0.0f) {
        // Besides setting the kind, this call counts a new pass. The recorder compares pass counts
        // to decide whether its last capture is fresh enough to blend from.
        GameMessages_SetRenderOnlyPass(render_only);
        // Progress is the time since the tick's release over kPeriod, so the release is moved back
        // rather than the clock forward: 0.25 puts it about 8.3 ms ago. The time between two
        // records stays as the test set it.
        GetFramePacer().tick_start = FakeClock::Now() - static_cast<int64_t>(progress * kPeriod);
        PPCContext ctx = Context();
        ctx.r3 = kGlow;
        const size_t before = seen_.size();
        sub_821379D8(ctx, image_.base());
        EXPECT_EQ(seen_.size(), before + 1) << "the title's recorder runs once";
        // The check above does not stop the function, so the empty case must be handled before
        // back() is called.
        return seen_.empty() ? Seen{} : seen_.back();
    }
    // Two logic passes a tick apart with the parameters of each.
    void TwoTicks(const Parameters& first, const Parameters& second, uint32_t history_flag = 0) {
        // The recorder captures the parameters when a logic pass records, so each set must be in
        // guest memory before its call.
        Put(first, history_flag);
        Record(false);
        FakeClock::Advance(kPeriod);
        Put(second, history_flag);
        Record(false);
    }
    // Raw bytes rather than floats, so a stray write anywhere in the object shows up and not just
    // one in a known parameter.
    std::vector<uint8_t> GlowBytes() const {
        std::vector<uint8_t> bytes(kGlowSize);
        std::memcpy(bytes.data(), image_.base() + kGlow, kGlowSize);
        return bytes;
    }

    std::vector<Seen> seen_;
    test_support::ScopedSwitch interpolate_{FLAGS_interpolate_draw_state_storage_(), true};
    test_support::ScopedSwitch blend_{FLAGS_blend_glow_storage_(), true};
    test_support::ScopedSwitch every_frame_{FLAGS_glow_history_every_frame_storage_(), true};
};

// The two sets differ in every parameter and move both up and down; the fifth runs from -4 to 4,
// so halfway it must come out as exactly 0.
const Parameters kFirst{1.0f, 2.0f, 0.25f, 8.0f, -4.0f, 0.5f};
const Parameters kSecond{3.0f, 6.0f, 0.75f, 0.0f, 4.0f, 0.9f};

TEST_F(GlowRecorderTest, RenderOnlyPassSeesTheParametersBetweenTheLastTwoTicksAndTheGuestGetsThemBack) {
    TwoTicks(kFirst, kSecond);
    const std::vector<uint8_t> before = GlowBytes();
    const Seen seen = Record(true, 0.25f);
    for (int k = 0; k < 6; ++k) {
        // A quarter of the way the first parameter is 1.5, the fourth 6 and the weight 0.6. The
        // history flag is 0 here, so the weight is blended but not raised to a power.
        EXPECT_FLOAT_EQ(seen.parameters[k], kFirst[k] + (kSecond[k] - kFirst[k]) * 0.25f) << k;
    }
    EXPECT_EQ(GlowBytes(), before) << "every word the override changed is put back";
}

TEST_F(GlowRecorderTest, FirstLogicPassIsRecordedAsTheTitleHasIt) {
    Put(kSecond, 0);
    // There is no earlier capture to blend from, so the progress of 0.5 must have no effect.
    const Seen seen = Record(false, 0.5f);
    EXPECT_EQ(seen.parameters, kSecond);
}

TEST_F(GlowRecorderTest, LogicPassBlendsFromThePreviousTickByItsProgress) {
    Put(kFirst, 0);
    Record(false);
    FakeClock::Advance(kPeriod);
    Put(kSecond, 0);
    const Seen seen = Record(false, 0.0f);
    EXPECT_EQ(seen.parameters, kFirst) << "at the tick's release the previous tick is drawn";
    // Guest memory holds the tick's own values again, so the title's logic continues from them and
    // not from the blended ones.
    EXPECT_EQ(image_.Read<float>(kGlow + kGlowParameters[0]), kSecond[0]);
}

TEST_F(GlowRecorderTest, NonFiniteParameterInEitherTickIsLeftAndTheOthersBlend) {
    Parameters first = kFirst, second = kSecond;
    // One bad value in each tick, in different parameters: both must fall back to the second
    // tick's value while their neighbours still blend, such as 1 and 3 to 2.
    first[1] = kInf;
    second[3] = kNaN;
    TwoTicks(first, second);
    const Seen seen = Record(true, 0.5f);
    EXPECT_EQ(seen.parameters[1], second[1]) << "infinite in the first tick";
    EXPECT_TRUE(std::isnan(seen.parameters[3])) << "NaN in the second tick";
    EXPECT_FLOAT_EQ(seen.parameters[0], 2.0f);
    EXPECT_FLOAT_EQ(seen.parameters[4], 0.0f);
}

TEST_F(GlowRecorderTest, ResetGlowIsNotBlendedButItsWeightIsStillScaled) {
    TwoTicks(kFirst, kSecond, 0x2A);
    image_.Write<uint32_t>(kGlow + kGlowReset, 3);
    // The weight's power comes from the time since the last record, which is half a tick here; the
    // 0.5 passed below sets the progress used for blending. The two are measured separately. The
    // result is the square root of 0.9, about 0.949.
    FakeClock::Advance(kPeriod / 2);
    const Seen seen = Record(true, 0.5f);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(seen.parameters[k], kSecond[k]) << k;
    EXPECT_NEAR(seen.parameters[5], std::pow(0.9f, 0.5f), 1e-5f) << "the title's own weight, to the half tick";
}

TEST_F(GlowRecorderTest, BlendingOffRecordsTheTitlesParameters) {
    test_support::ScopedSwitch off(FLAGS_blend_glow_storage_(), false);
    TwoTicks(kFirst, kSecond);
    EXPECT_EQ(Record(true, 0.5f).parameters, kSecond);
}

TEST_F(GlowRecorderTest, OutsideARaceOrWithoutInterpolationTheTitleRecordsUntouched) {
    TwoTicks(kFirst, kSecond, 0x2A);
    for (const bool in_race : {false, true}) {
        // Each round turns off one of the two conditions: first the race with interpolation on,
        // then interpolation inside a race. Either one missing must be enough to leave the title's
        // values alone.
        test_support::ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), in_race ? false : true);
        GameMessages_SetInRace(in_race);
        image_.Write<uint32_t>(kGlow + kGlowHistoryFlag, 0);
        FakeClock::Advance(kPeriod / 2);
        const Seen seen = Record(true, 0.5f);
        EXPECT_EQ(seen.parameters, kSecond) << in_race;
        // The last logic pass asked for the history with 0x2A, so a 0 here shows that no write was
        // added on this pass.
        EXPECT_EQ(seen.history_flag, 0u) << in_race;
    }
}

// The history on a render-only pass half a tick after the logic pass that
// asked for it, with the weight the title has.
struct WeightCase {
    const char* name;
    float weight;
    // True for weights strictly between 0 and 1: half a tick turns 0.64 into 0.8 and 0.01 into
    // 0.1. The others must arrive unchanged, as a negative number to the power 0.5 would give NaN.
    bool scaled;  // to the power of the half tick
};

class HistoryWeight : public GlowRecorderTest, public testing::WithParamInterface<WeightCase> {};

TEST_P(HistoryWeight, IsScaledToTheFramesShareOnlyInsideZeroToOne) {
    const WeightCase& c = GetParam();
    // Without blending the weight seen differs from the title's by the scaling alone.
    test_support::ScopedSwitch no_blend(FLAGS_blend_glow_storage_(), false);
    Parameters p = kFirst;
    p[5] = c.weight;
    Put(p, 0x2A);
    Record(false);
    FakeClock::Advance(kPeriod / 2);
    // The render-only pass finds the flag clear, so a set flag in what the recorder saw must come
    // from the last logic pass.
    image_.Write<uint32_t>(kGlow + kGlowHistoryFlag, 0);
    const Seen seen = Record(true, 0.5f);
    EXPECT_EQ(seen.history_flag, 0x2Au) << "the history is written this frame too, with the logic pass's flag";
    if (c.scaled) {
        EXPECT_NEAR(seen.parameters[5], std::pow(c.weight, 0.5f), 1e-5f);
    } else if (std::isnan(c.weight)) {
        EXPECT_TRUE(std::isnan(seen.parameters[5]));
    } else {
        EXPECT_EQ(seen.parameters[5], c.weight);
    }
    EXPECT_EQ(image_.Read<uint32_t>(kGlow + kGlowHistoryFlag), 0u) << "put back";
    // Compared as bits because NaN is not equal to itself as a float.
    EXPECT_EQ(std::bit_cast<uint32_t>(image_.Read<float>(kGlow + kGlowHistoryWeight)), std::bit_cast<uint32_t>(c.weight));
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryWeight,
                         testing::Values(WeightCase{"Inside", 0.64f, true}, WeightCase{"Small", 0.01f, true},
                                         WeightCase{"Zero", 0.0f, false}, WeightCase{"One", 1.0f, false},
                                         WeightCase{"AboveOne", 1.5f, false}, WeightCase{"Negative", -0.5f, false},
                                         WeightCase{"Infinite", kInf, false}, WeightCase{"NaN", kNaN, false}),
                         [](const testing::TestParamInfo<WeightCase>& info) { return info.param.name; });

TEST_F(GlowRecorderTest, ShareIsOneOnTheFirstCallAndClampedToATick) {
    test_support::ScopedSwitch no_blend(FLAGS_blend_glow_storage_(), false);
    Parameters p = kFirst;
    p[5] = 0.25f;
    Put(p, 1);
    EXPECT_EQ(Record(false).parameters[5], 0.25f) << "first call: share 1";
    // Without the clamp the weight would be 0.25 to the fifth power, about 0.001; with it the
    // share is 1 and the weight stays 0.25.
    FakeClock::Advance(5 * kPeriod);
    EXPECT_EQ(Record(false).parameters[5], 0.25f) << "five ticks later: share clamped to 1";
    FakeClock::Advance(kPeriod / 4);
    // A quarter of a tick gives the fourth root of 0.25, about 0.707.
    EXPECT_NEAR(Record(true).parameters[5], std::pow(0.25f, 0.25f), 1e-5f);
}

TEST_F(GlowRecorderTest, HistoryFlagAlreadySetOnARenderOnlyPassIsLeftAlone) {
    test_support::ScopedSwitch log_on(FLAGS_log_glow_recorder_storage_(), true);
    test_support::LogFileCapture log;
    TwoTicks(kFirst, kSecond, 0x2A);
    image_.Write<uint32_t>(kGlow + kGlowHistoryFlag, 7);
    FakeClock::Advance(kPeriod / 2);
    EXPECT_EQ(Record(true, 0.5f).history_flag, 7u);
    image_.Write<uint32_t>(kGlow + kGlowHistoryFlag, 0);
    // Two seconds on, the next log line is due. It covers both render-only passes, but just the
    // second needed the history write added, hence 2 and 1.
    FakeClock::Advance(2'000'000'000);
    EXPECT_EQ(Record(true, 0.5f).history_flag, 0x2Au);
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "render-only 2 (history write added 1)"), 1u) << text;
}

TEST_F(GlowRecorderTest, BlendsOnlyFromTheDirectlyPrecedingLogicPass) {
    // Recorded on logic pass 1, not on pass 2, again on pass 3: the first
    // capture is two ticks old and is not blended from.
    Put(kFirst, 0);
    Record(false);
    // A logic pass on which this glow is not recorded; the call alone is enough to count it.
    GameMessages_SetRenderOnlyPass(false);
    FakeClock::Advance(2 * kPeriod);
    Put(kSecond, 0);
    EXPECT_EQ(Record(false, 0.0f).parameters, kSecond);
    EXPECT_EQ(Record(true, 0.5f).parameters, kSecond);
}

TEST_F(GlowRecorderTest, RenderOnlyPassAfterALogicPassThatDidNotRecordTheGlowDoesNotBlend) {
    TwoTicks(kFirst, kSecond);
    GameMessages_SetRenderOnlyPass(false);  // a logic pass without this glow
    const Parameters third{9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 0.1f};
    Put(third, 0);
    // The captures of the two ticks are no longer the latest logic pass's, so blending would pull
    // the glow back to old values; the words in guest memory are used as they are.
    EXPECT_EQ(Record(true, 0.5f).parameters, third);
}

// A glow object per tick (the scenery's come and go): the glows kept stay a
// few, and one recorded on every tick still blends.
TEST_F(GlowRecorderTest, GlowsOfObjectsThatAreGoneAreDropped) {
    for (uint32_t k = 0; k < 200; ++k) {
        GameMessages_SetRenderOnlyPass(false);
        PPCContext ctx = Context();
        // The step of 0x3000 bytes is larger than a glow object, so the 200 short-lived glows do
        // not overlap.
        ctx.r3 = test_support::kScratch + 0x100000 + k * 0x3000;
        sub_821379D8(ctx, image_.base());
        Put(k % 2 == 0 ? kFirst : kSecond, 0);
        ctx = Context();
        ctx.r3 = kGlow;
        sub_821379D8(ctx, image_.base());
        // The clock stands still in this loop, so old glows have to be dropped by counting passes
        // and not by elapsed time. The bound does not grow with k.
        EXPECT_LE(GlowStatesForTesting(), kGlowStateTicks + 2) << k;
    }
    const Seen seen = Record(true, 0.5f);
    EXPECT_FLOAT_EQ(seen.parameters[0], (kFirst[0] + kSecond[0]) / 2) << "the live glow blends";
}

TEST_F(GlowRecorderTest, LogLineCountsThePassesAndTheWeightsUsed) {
    test_support::ScopedSwitch log_on(FLAGS_log_glow_recorder_storage_(), true);
    test_support::ScopedSwitch no_blend(FLAGS_blend_glow_storage_(), false);
    test_support::LogFileCapture log;
    Parameters p = kFirst;
    p[5] = 0.81f;
    Put(p, 5, 1);
    Record(false);  // the first line comes at once
    Put(p, 5);
    // Half a tick since the last record gives a share of 0.5, and 0.81 becomes 0.9. The logic pass
    // half a tick later gets the same share, as it too is measured from the previous record,
    // whatever its kind.
    FakeClock::Advance(kPeriod / 2);
    image_.Write<uint32_t>(kGlow + kGlowHistoryFlag, 0);
    Record(true);
    FakeClock::Advance(kPeriod / 2);
    Put(p, 5);
    Record(false);
    // Halving kPeriod drops a remainder if it is odd, so the two halves are subtracted as they
    // were advanced. The long gap is clamped to a share of 1, which gives the 0.8100 and 1.000
    // ends of the ranges.
    FakeClock::Advance(2'000'000'000 - 2 * (kPeriod / 2));  // 2 s after the first line
    image_.Write<uint32_t>(kGlow + kGlowHistoryFlag, 0);
    Record(true);
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "glow recorder: logic passes 1 (writing the history 1), render-only 0 "
                                              "(history write added 0), resets 1; tick weight 0.8100, weights used "
                                              "0.8100-0.8100, pass shares of a tick 1.000-1.000"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "glow recorder: logic passes 1 (writing the history 1), render-only 2 "
                                              "(history write added 2), resets 0; tick weight 0.8100, weights used "
                                              "0.8100-0.9000, pass shares of a tick 0.500-1.000"),
              1u)
        << text;
}

// --- Camera pass update -------------------------------------------------------

constexpr uint32_t kPass = test_support::kScratch + 0x8000;

class CameraPassUpdateTest : public PacingWorld {
protected:
    CameraPassUpdateTest() {
        ResetRecorders();
        fakes_.BindBody(kCameraPassUpdate);
        image_.Write<uint32_t>(kPass + kCameraPassType, 5);
        image_.Write<uint32_t>(kPass + 0x1000 + kCameraPassType, 9);
    }
    ~CameraPassUpdateTest() override { ResetRecorders(); }

    void Update(uint32_t pass, bool render_only, uint32_t handler = 0x8212A000, uint32_t message = 3) {
        // Counts a pass as well as setting its kind, so each Update is a pass of its own in the
        // logged totals.
        GameMessages_SetRenderOnlyPass(render_only);
        GameMessages_SetCurrentHandler(handler, message);
        PPCContext ctx = Context();
        ctx.r3 = pass;
        sub_820A3978(ctx, image_.base());
    }

    // The native update is installed as a plain function pointer, so its counter and answer are
    // static. They outlive a test, and the counter is set to zero before use.
    static inline int native_calls_ = 0;
    static inline bool native_answer_ = false;
    static bool Native(PPCContext&, uint8_t*) {
        ++native_calls_;
        // True means the native update did the work and the translated one must be skipped; false
        // hands the call on to it.
        return native_answer_;
    }
};

TEST_F(CameraPassUpdateTest, NativeUpdateRunsFirstAndTheTranslationOnlyWhenItDeclines) {
    SetCameraPassUpdate(nullptr);
    Update(kPass, false);
    EXPECT_EQ(fakes_.CallCount(kCameraPassUpdate), 1u) << "with no native update installed";
    SetCameraPassUpdate(&Native);
    native_calls_ = 0;
    for (const bool answer : {true, false}) {
        native_answer_ = answer;
        const uint64_t before = fakes_.CallCount(kCameraPassUpdate);
        Update(kPass, true);
        EXPECT_EQ(fakes_.CallCount(kCameraPassUpdate) - before, answer ? 0u : 1u) << answer;
    }
    EXPECT_EQ(native_calls_, 2);
}

TEST_F(CameraPassUpdateTest, RecordsAreCountedInARaceAndLoggedInBatchesEveryTwoSeconds) {
    test_support::ScopedSwitch on(FLAGS_log_camera_pass_records_storage_(), true);
    test_support::LogFileCapture log;
    Update(kPass, false);  // outside a race: not counted
    GameMessages_SetInRace(true);
    Update(kPass, false);
    Update(kPass, true);
    Update(kPass, true);
    Update(kPass + 0x1000, false, 0x8212B000, 0);
    FakeClock::Advance(1'999'999'999);
    Update(kPass + 0x1000, false, 0x8212B000, 0);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "camera pass record"), 0u) << "before 2 s";
    // Completes the two seconds to the nanosecond. The update that finds the line due is itself
    // counted, which makes the third render-only record of the first pass.
    FakeClock::Advance(1);
    Update(kPass, true);
    // Passes since start: 4 logic (the one outside the race too), 3 render-only.
    std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "camera pass record: pass 40008000 (type 5) in handler 8212A000 "
                                              "message 3: 1 on 4 logic, 3 on 3 render-only passes"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "camera pass record: pass 40009000 (type 9) in handler 8212B000 "
                                              "message 0: 2 on 4 logic, 0 on 3 render-only passes"),
              1u)
        << text;
    EXPECT_LT(text.find("pass 40008000"), text.find("pass 40009000")) << "in the order of the passes";
    FakeClock::Advance(2'000'000'000);
    Update(kPass + 0x1000, false, 0x8212B000, 0);
    text = log.Text();
    // The captured text still holds the first batch, so two lines from it and one new line make
    // three. The pass totals restart too, as the next check shows with 1 on 1.
    EXPECT_EQ(test_support::Occurrences(text, "camera pass record"), 3u) << "the map was emptied: " << text;
    EXPECT_EQ(test_support::Occurrences(text, "message 0: 1 on 1 logic, 0 on 0 render-only passes"), 1u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
