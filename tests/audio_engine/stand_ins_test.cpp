// The silent stand-ins of the console's audio libraries: the cue engine's
// creation answers a failure and leaves the engine word as it was, the voice
// library's start answers success (its info line is once per process), the 3D-audio start
// fills the instance, the 3D calculation answers silence, and the handle close answers success. With them the
// wrapper's start-up goes on silent.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "engine_fixture.h"
#include "qel_pch.h"
#include "support/once_log_child.h"

namespace audio_engine_test {
namespace {

class StandIns : public EngineTest {};

TEST_P(StandIns, The3DInstance) {
    struct Case {
        uint32_t mask;
        float speed;
        uint32_t channels, lfe;
    };
    for (const Case c : {Case{0x3F, 343.5f, 6, 3}, Case{0x7, 343.5f, 3, 0xFFFFFFFFu}, Case{0, 343.5f, 1, 0xFFFFFFFFu},
                         Case{0x8, 1.0f, 1, 0}, Case{0xB, 1.0f, 3, 2}, Case{0x3F, 1.0f, 6, 3}}) {
        Poison(kRecord, 20);
        const uint32_t r3 = Run(&sub_82480710, [&](PPCContext& ctx) {
            ctx.r3 = c.mask;
            ctx.f1 = static_cast<double>(c.speed);
            ctx.r5 = kRecord;
        });
        EXPECT_EQ(r3, 0u);
        const uint32_t bits = std::bit_cast<uint32_t>(c.speed);
        EXPECT_EQ(Word(kRecord + 0), c.channels) << c.mask;
        EXPECT_EQ(Word(kRecord + 4), c.lfe) << c.mask;
        EXPECT_EQ(Word(kRecord + 8), bits);
        EXPECT_EQ(Word(kRecord + 12), bits - 1);
        EXPECT_EQ(Word(kRecord + 16), kPoison);
    }
    // A speed of 1.0: 0x3F800000 and 0x3F7FFFFF.
    EXPECT_EQ(Word(kRecord + 12), 0x3F7FFFFFu);
}

TEST_P(StandIns, TheWrapperStartsSilentAndGoesOn) {
    Poison(kEngine, ae::engine::kBytes);
    Run(&sub_8259CD50, kEngine);
    Run(&sub_8259CE10, kEngine);
    ExpectOutputRecord(image_, kEngine);
    const uint32_t speed = K(ae::kSpeedOfSound);
    EXPECT_EQ(Word(kEngine + 12), 6u);
    EXPECT_EQ(Word(kEngine + 16), 3u);
    EXPECT_EQ(Word(kEngine + 20), speed);
    EXPECT_EQ(Word(kEngine + 24), speed - 1);
    EXPECT_TRUE(Prints().empty());

    // The engine's creation answers a failure: reported, and no engine.
    SetWord(kEngine + ae::engine::kEngine, 0);
    Run(&sub_8259D1F0, kEngine, 0);
    EXPECT_EQ(Word(kEngine + ae::engine::kEngine), 0u);
    EXPECT_EQ(Prints().size(), 2u);
    EXPECT_EQ(Word(0), kPoison);
    EXPECT_EQ(Run(&sub_8259D0C8, kEngine, kText), 0xFFFFu);

    // The handle close answers success; the 3D calculation answers silence:
    // the six gains and the reverb level 0, the Doppler factor the one word
    // at 0x82007FC8, nothing else of the output record.
    EXPECT_EQ(Run(&sub_82294E20, 0x1234u), 1u);
    Poison(kEngine + 44, 32);
    Poison(kEngine + 76, 28);
    Run(&sub_8259D160, kEngine, kRecord, kRecord + 0x400);
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t at = kEngine + 44 + 4 * k;
        const uint32_t expected = at == kEngine + 52 ? 0u : at == kEngine + 56 ? K(0x82007FC8u) : kPoison;
        EXPECT_EQ(Word(at), expected) << k;
    }
    for (uint32_t g = 0; g < 6; ++g) EXPECT_EQ(Word(kEngine + 76 + 4 * g), 0u) << g;
    EXPECT_EQ(Word(kEngine + 100), kPoison);
}

TEST_P(StandIns, OneInfoLineSaysTheSoundIsSilent) {
    const std::string text = test_support::LogOfAChild("QEL_AUDIO_ENGINE_STAND_IN_LOG", "audio_engine_stand_in", [&] {
        Run(&sub_8259CD50, kEngine);
        Run(&sub_8259CD50, kEngine);
        Run(&sub_825BF5C8, 0, kEngine + ae::engine::kEngine);
    });
    const std::string line = "the console's audio libraries are not present; the game runs silent";
    const size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
    EXPECT_NE(text.find("platform stand-in running: sub_8245A760"), std::string::npos);
    EXPECT_NE(text.find("platform stand-in running: sub_825BF5C8"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothSets, StandIns, BothSets(), ParamName);

}  // namespace
}  // namespace audio_engine_test
