// Frame pacing's glow recorder around the real Glow::Record on the recording
// world: on a render-only pass between two logic passes the recording is
// the one of the blended parameters (the bright passes' c33 and the history
// quad's alpha among its words) and the glow's words are the title's again
// afterwards; on a logic pass with nothing to blend from the recording is
// the unwrapped translation's, slot for slot; on both title-word sets.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cameras/pass_update.h"
#include "command_list/checked_slots.h"
#include "frame_pacing/fake_clock.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/glow_recorder.h"
#include "frame_pacing/pass_facts.h"
#include "glow_record_world.h"
#include "interpolation/flags.h"
#include "post_effects/dropped_sequences.h"
#include "qel_pch.h"
#include "records/glow.h"
#include "records/post_effects.h"
#include "support/scoped_switch.h"

namespace glow_record_test {
namespace {
namespace QEL_TEST_UNIT {

namespace fx = ::post_effects::effect;
namespace gl = ::post_effects::glow;
namespace cam = test_support::camera;
namespace rv = ::post_effects::recording::vertex;
namespace fp = ::frame_pacing;

constexpr uint32_t kConstants = 0x82133D00u;
constexpr int64_t kPeriod = fp::kTickPeriod;

// The parameters of the two ticks: every blended one moves between them.
constexpr float kFirstTick[gl::kParameterCount] = {1.0625f, 0.53125f, 0.21875f, 0.71875f, 0.609375f, 0.4453125f,
                                                   0.46875f, 0.15625f, 1.0f,      0.8125f,  0.0390625f};
constexpr float kSecondTick[gl::kParameterCount] = {0.3125f, 1.40625f, 0.21875f, 0.71875f, 0.109375f, 0.9609375f,
                                                    0.84375f, 0.15625f, 1.0f,     0.8125f,  0.2890625f};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
uint32_t ParameterIndex(uint32_t offset) { return (offset - gl::kParameters) / 4; }

class PacedGlowRecord : public testing::TestWithParam<ConstantSet> {
protected:
    PacedGlowRecord() : glow_(GetParam()) {
        ResetPacing();
        ::command_list::ResetRecorderReportsForTest();
        ::post_effects::ResetDroppedSequenceReportsForTest();
        fp::GameMessages_SetInRace(true);
    }
    ~PacedGlowRecord() override { ResetPacing(); }

    // The recorders, pass facts and pacer as at start, and the native camera
    // pass update put back as the program installs it.
    static void ResetPacing() {
        fp::ResetRecordersForTesting();
        fp::SetCameraPassUpdate(&hooks::CameraPassUpdate);
        fp::ResetPassFactsForTesting();
        fp::ResetFramePacerForTesting();
    }

    const test_support::GuestImage& image() const { return glow_.image(); }
    uint32_t Word(uint32_t a) const { return image().Read<uint32_t>(a); }

    void Put(const float (&parameters)[gl::kParameterCount]) const {
        for (uint32_t k = 0; k < gl::kParameterCount; ++k)
            image().Write<float>(kGlow + gl::Parameter(k), parameters[k]);
        image().Write<uint32_t>(kGlow + fx::kVerticesUsed, 0);  // each recording from the bank's start
    }
    // A pass of the kind starting now; a logic pass releases its tick now.
    static void StartPass(bool render_only) {
        fp::GameMessages_SetRenderOnlyPass(render_only);
        if (!render_only) fp::GetFramePacer().tick_start = frame_pacing_test::FakeClock::Now();
    }
    // The glow recorded through frame pacing's override, from the list's
    // first slot.
    void RecordPaced() {
        glow_.ResetList();
        glow_.world().Run(&sub_821379D8, glow_.world().Context(kGlow));
    }

    std::vector<uint8_t> Bytes(uint32_t at, uint32_t size) const {
        std::vector<uint8_t> bytes(size);
        std::memcpy(bytes.data(), image().base() + at, size);
        return bytes;
    }
    std::vector<uint8_t> GlowBytes() const { return Bytes(kGlow, gl::kSize); }
    std::vector<uint8_t> ListBytes() const {
        return Bytes(cam::kRecordingStorage, kBufferSlots * ::command_list::kSlotSize);
    }
    void PutGlowBytes(const std::vector<uint8_t>& bytes) const {
        std::memcpy(image().base() + kGlow, bytes.data(), bytes.size());
    }

    static void ExpectNone(const std::vector<std::string>& differences) {
        EXPECT_TRUE(differences.empty()) << differences.size() << " differences, the first: " << differences.front();
    }

    GlowWorld glow_;
    frame_pacing_test::FakeClock clock_{50'000'000'000};
    test_support::ScopedSwitch interpolate_{FLAGS_interpolate_draw_state_storage_(), true};
    test_support::ScopedSwitch blend_{FLAGS_blend_glow_storage_(), true};
    // The history weight is left as the blend makes it (no scaling to the
    // frame's share of a tick).
    test_support::ScopedSwitch every_frame_{FLAGS_glow_history_every_frame_storage_(), false};
};

// Two logic passes a tick apart, then a render-only pass a quarter of a tick
// on: the recording carries the blend of the six parameters, and the glow
// holds the second tick's words again after the call.
TEST_P(PacedGlowRecord, RenderOnlyPassRecordsTheBlendedParametersAndTheTitlesWordsComeBack) {
    GlowSetup setup;
    setup.first_record = 0;  // the history quad's alpha is the weight
    glow_.Write(setup);
    Put(kFirstTick);
    StartPass(false);
    RecordPaced();
    frame_pacing_test::FakeClock::Advance(kPeriod);
    Put(kSecondTick);
    StartPass(false);
    RecordPaced();
    frame_pacing_test::FakeClock::Advance(kPeriod / 4);
    StartPass(true);
    const float amount = fp::GetFramePacer().TickProgress();
    ASSERT_GT(amount, 0.0f);
    ASSERT_LT(amount, 1.0f);

    // The host writer's recording of the blended parameters.
    float blended[gl::kParameterCount];
    std::memcpy(blended, kSecondTick, sizeof(blended));
    for (const uint32_t offset : fp::kGlowParameters) {
        const uint32_t k = ParameterIndex(offset);
        blended[k] = kFirstTick[k] + (kSecondTick[k] - kFirstTick[k]) * amount;
        ASSERT_NE(Bits(blended[k]), Bits(kSecondTick[k])) << offset;
    }
    Put(blended);
    glow_.ResetList();
    const uint32_t head = glow_.world().SlotAt(0);
    const Expected want = glow_.Model(kGlow, head);
    Put(kSecondTick);
    const std::vector<uint8_t> title = GlowBytes();
    const size_t calls = glow_.HelperCallsSoFar();

    RecordPaced();
    ExpectNone(glow_.Check(want, head, calls));
    // The bright passes' c33, in recording order: the first reads +8440, the
    // second +8436; both then +8452, +8456 and +8476.
    std::vector<std::array<uint32_t, 4>> c33;
    for (const HelperCall& c : glow_.HelperCallsSince(calls))
        if (c.helper == kConstants && c.r6 == 33) c33.push_back({c.data[0], c.data[1], c.data[2], c.data[3]});
    const auto b = [&](uint32_t offset) { return Bits(blended[ParameterIndex(offset)]); };
    const std::array<uint32_t, 3> tail{b(gl::kStrength), b(gl::kParam8456), b(gl::kParam8476)};
    EXPECT_EQ(c33, (std::vector<std::array<uint32_t, 4>>{{b(gl::kParam8440), tail[0], tail[1], tail[2]},
                                                         {b(gl::kParam8436), tail[0], tail[1], tail[2]}}));
    for (uint32_t v = 0; v < 3; ++v)
        EXPECT_EQ(Word(want.history_quad + fx::kVertexSize * v + rv::kAlpha), b(gl::kHistoryWeight)) << v;

    // Afterwards the glow is the title's but for what the recording itself
    // writes: the vertex store and its count.
    std::vector<uint8_t> after = GlowBytes();
    const uint32_t store = fx::kVertices, store_end = fx::kVerticesUsed + 4;
    std::memcpy(after.data() + store, title.data() + store, store_end - store);
    EXPECT_EQ(after, title) << "the six parameters and the rest put back";
    for (const uint32_t offset : fp::kGlowParameters)
        EXPECT_EQ(Word(kGlow + offset), Bits(kSecondTick[ParameterIndex(offset)])) << offset;
}

// A logic pass with nothing to blend from records as the translation does
// on its own: every list slot, every glow word, every helper call.
struct LogicCase {
    const char* name;
    uint32_t first_record;  // +40, which also keeps the override from blending
    // Logic passes that record the glow (with the first tick's parameters)
    // or skip it, before the pass compared.
    std::vector<bool> before;
};

TEST_P(PacedGlowRecord, LogicPassWithNothingToBlendFromRecordsAsTheTranslation) {
    const LogicCase cases[] = {
        {"FirstLogicPass", 0, {}},
        {"AfterALogicPassWithoutTheGlow", 0, {true, false}},
        {"FirstRecordingAfterATick", 1, {true}},
    };
    for (const LogicCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPacing();
        fp::GameMessages_SetInRace(true);
        GlowSetup setup;
        setup.first_record = 0;
        glow_.Write(setup);
        for (const bool records : c.before) {
            frame_pacing_test::FakeClock::Advance(kPeriod);
            StartPass(false);
            if (!records) continue;
            Put(kFirstTick);
            RecordPaced();
        }
        frame_pacing_test::FakeClock::Advance(kPeriod);
        StartPass(false);
        Put(kSecondTick);
        image().Write<uint32_t>(kGlow + fx::kFirstRecord, c.first_record);
        const std::vector<uint8_t> start = GlowBytes();

        glow_.ResetList();
        const size_t plain_calls = glow_.HelperCallsSoFar(), plain_from = glow_.world().CallsSoFar();
        glow_.Record();
        const std::vector<uint8_t> plain_glow = GlowBytes(), plain_list = ListBytes();
        const std::vector<HelperCall> plain_helpers = glow_.HelperCallsSince(plain_calls);
        const auto plain_submits = glow_.world().SubmitsSince(plain_from);

        PutGlowBytes(start);
        const size_t paced_calls = glow_.HelperCallsSoFar(), paced_from = glow_.world().CallsSoFar();
        RecordPaced();
        EXPECT_EQ(ListBytes(), plain_list) << "the list's slots";
        EXPECT_EQ(GlowBytes(), plain_glow) << "the glow's words";
        EXPECT_EQ(glow_.HelperCallsSince(paced_calls), plain_helpers);
        EXPECT_EQ(glow_.world().SubmitsSince(paced_from), plain_submits);
        EXPECT_EQ(plain_submits.size(), 1u);
        EXPECT_EQ(Word(kGlow + gl::kHistoryWeight), Bits(kSecondTick[ParameterIndex(gl::kHistoryWeight)]));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, PacedGlowRecord, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const testing::TestParamInfo<ConstantSet>& info) {
                             return info.param == ConstantSet::kPlausible ? std::string("Plausible")
                                                                          : std::string("Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace glow_record_test
