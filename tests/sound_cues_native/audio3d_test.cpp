// The 3D-audio start: X3DAudioInitialize's four words for a table of speaker
// masks and speeds (NaNs, denormals, infinities, rounding to single), with
// the switch on (the native) and off (the stand-in of the platform's
// library); the native clears the flush bits before its rounding; and
// AudioEngine::Start3D's output record.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>

#include "guest/fp_mode.h"
#include "native_fixture.h"
#include "qel_pch.h"
#include "records/audio_engine.h"
#include "records/audio_manager.h"
#include "sound_cues/flags.h"
#include "support/constant_set_name.h"
#include "support/scoped_switch.h"

namespace sound_cues_test {
namespace {

constexpr uint32_t kInstance = kScratch + 0x8000;
constexpr uint32_t kPoison = 0xA5A5A5A5u;

class Audio3D : public NativeWorld {
protected:
    // X3DAudioInitialize on the image; r3 afterwards.
    uint64_t Initialize(uint32_t mask, uint64_t speed_bits, uint32_t fp_control) {
        for (uint32_t k = 0; k < 20; k += 4) SetWord(kInstance + k, kPoison);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | mask;
        ctx.r4 = kGarbage | 0x1234u;
        ctx.r5 = kGarbage | kInstance;
        ctx.f1 = std::bit_cast<double>(speed_bits);
        ctx.fp_control = fp_control;
        sub_82480710(ctx, image_.base());
        control_after_ = ctx.fp_control;
        return ctx.r3;
    }
    uint32_t control_after_ = 0;
};

TEST_P(Audio3D, TheInstanceFollowsTheMaskAndTheSpeed) {
    struct Case {
        const char* what;
        uint32_t mask;
        uint64_t speed;  // the double's bits
        uint32_t channels, low_frequency, speed_word, less_one;
    };
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    constexpr uint64_t kOne = 0x3FF0000000000000ull;
    const Case cases[] = {
        {"six speakers", 0x3F, kOne, 6, 3, 0x3F800000u, 0x3F7FFFFFu},
        {"three fronts", 0x7, 0x4075780000000000ull, 3, kNone, 0x43ABC000u, 0x43ABBFFFu},  // 343.5
        {"no speaker", 0x0, kOne, 1, kNone, 0x3F800000u, 0x3F7FFFFFu},
        {"low frequency alone", 0x8, kOne, 1, 0, 0x3F800000u, 0x3F7FFFFFu},
        {"two fronts and low frequency", 0xB, kOne, 3, 2, 0x3F800000u, 0x3F7FFFFFu},
        {"backs only", 0x30, kOne, 2, kNone, 0x3F800000u, 0x3F7FFFFFu},
        {"every bit", 0xFFFFFFFFu, kOne, 32, 3, 0x3F800000u, 0x3F7FFFFFu},
        {"a quiet NaN", 0x3F, 0x7FF8000000000001ull, 6, 3, 0x7FC00000u, 0x7FBFFFFFu},
        {"a signalling NaN, quieted", 0x3F, 0x7FF4000020000000ull, 6, 3, 0x7FE00001u, 0x7FE00000u},
        {"a negative NaN", 0x3F, 0xFFF8000000000000ull, 6, 3, 0xFFC00000u, 0xFFBFFFFFu},
        {"a double denormal", 0x3F, 0x0000000000000001ull, 6, 3, 0x00000000u, 0xFFFFFFFFu},
        {"a single denormal", 0x3F, 0x36A0000000000000ull, 6, 3, 0x00000001u, 0x00000000u},  // 2^-149
        {"minus zero", 0x3F, 0x8000000000000000ull, 6, 3, 0x80000000u, 0x7FFFFFFFu},
        {"infinity", 0x3F, 0x7FF0000000000000ull, 6, 3, 0x7F800000u, 0x7F7FFFFFu},
        {"too large for a single", 0x3F, 0x7E37E43C8800759Cull, 6, 3, 0x7F800000u, 0x7F7FFFFFu},  // 1e300
        {"half way, to even", 0x3F, 0x3FF0000010000000ull, 6, 3, 0x3F800000u, 0x3F7FFFFFu},     // 1 + 2^-24
        {"above half way, up", 0x3F, 0x3FF0000018000000ull, 6, 3, 0x3F800001u, 0x3F800000u},    // 1 + 3 * 2^-25
    };
    for (const bool native : {true, false}) {
        test_support::ScopedSwitch form(FLAGS_native_sound_cues_storage_(), native);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (native ? " (native)" : " (stand-in)"));
            EXPECT_EQ(Initialize(c.mask, c.speed, test_support::kDefaultFpControl), 0u);
            EXPECT_EQ(Word(kInstance + 0), c.channels);
            EXPECT_EQ(Word(kInstance + 4), c.low_frequency);
            EXPECT_EQ(Word(kInstance + 8), c.speed_word);
            EXPECT_EQ(Word(kInstance + 12), c.less_one);
            EXPECT_EQ(Word(kInstance + 16), kPoison);
        }
    }
}

// The flush bits set in the context and in the host's control register: the
// native clears them before it rounds, so a single denormal keeps its bits.
TEST_P(Audio3D, TheNativeClearsTheFlushBitsBeforeItRounds) {
    test_support::ScopedSwitch native(FLAGS_native_sound_cues_storage_(), true);
    const uint32_t flushing = test_support::kDefaultFpControl | guest::kFlushBits;
    const uint32_t saved = _mm_getcsr();
    _mm_setcsr(flushing);
    Initialize(0x3F, 0x36A0000000000000ull, flushing);
    const uint32_t host_after = _mm_getcsr();
    _mm_setcsr(saved);
    EXPECT_EQ(Word(kInstance + 8), 0x00000001u);
    EXPECT_EQ(control_after_ & guest::kFlushBits, 0u);
    EXPECT_EQ(host_after & guest::kFlushBits, 0u);
}

// The engine wrapper's 3D start: the instance at +12 from the title's speed
// of sound, then +28 = the gains' address, +36 = 1, +40 = 6 and six 1.0
// words from +76; the words between are left.
TEST_P(Audio3D, StartingTheEngineSetsUpTheOutputRecord) {
    namespace en = audio_engine::engine;
    const uint32_t engine = kManager + audio_manager::kEngine;
    const uint32_t speed = test_support::physics::TitleWordValue(audio_engine::kSpeedOfSound, GetParam());
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "native" : "translated");
        Scribble(engine, en::kBytes, 0x33);
        const uint32_t word32 = Word(engine + en::kDelays);
        const uint32_t word44 = Word(engine + en::kResults);
        test_support::ScopedSwitch form(FLAGS_native_sound_cues_storage_(), native);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = engine;
        sub_8259CE10(ctx, image_.base());
        EXPECT_EQ(ctx.r3, 0u);
        EXPECT_EQ(Word(engine + 12), 6u);
        EXPECT_EQ(Word(engine + 16), 3u);
        EXPECT_EQ(Word(engine + 20), speed);
        EXPECT_EQ(Word(engine + 24), speed - 1);
        EXPECT_EQ(Word(engine + 28), engine + 76);
        EXPECT_EQ(Word(engine + 32), word32);
        EXPECT_EQ(Word(engine + 36), 1u);
        EXPECT_EQ(Word(engine + 40), 6u);
        EXPECT_EQ(Word(engine + 44), word44);
        for (uint32_t g = 0; g < 6; ++g) EXPECT_EQ(Word(engine + 76 + 4 * g), 0x3F800000u) << g;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Audio3D, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace sound_cues_test
