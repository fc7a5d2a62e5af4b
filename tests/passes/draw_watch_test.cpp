// Draw watching: each main-view draw's constants, used fetch words and
// pipeline key compared with the same draw (by shaders, index data and
// occurrence in the frame) of the previous frame, one line per changed draw.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/shader_cache/shader_cache.h"
#include "passes/kept_passes.h"

namespace {
namespace QEL_TEST_UNIT {

// What one draw hands the GPU apart from vertices and textures. The vertex
// shader reads float registers 3 and 10, the pixel shader register 0.
struct Inputs {
    std::array<uint32_t, 128> system{};
    // Registers are packed in ascending order, four words each: words 0 to 3 are c3 and words 4 to
    // 7 are c10, so word 5 is c10.y.
    std::array<uint32_t, 8> vertex_floats{};
    std::array<uint32_t, 4> pixel_floats{};
    std::array<uint32_t, 40> bool_loop{};
    // Texture and vertex fetch constants overlay the same words: texture constant n starts at word
    // 6n and takes six, vertex constant n starts at word 2n and takes two.
    std::array<uint32_t, 192> fetch{};
    std::array<uint8_t, 96> pipeline{};
};

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

class DrawWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        vertex_.hash = 0x0123456789ABCDEF;
        vertex_.float_constants[0] = (1ull << 3) | (1ull << 10);
        vertex_.vertex_fetch_constants[0] = 1u << 5;  // words 10 and 11
        pixel_.stage = native::ShaderStage::kPixel;
        pixel_.hash = 0xFEDCBA9876543210;
        pixel_.float_constants[0] = 1;
        pixel_.textures.push_back({});
        pixel_.textures.back().fetch_constant = 2;  // words 12 to 17
        passes_.set_watch_draws(true, 0);
        NextFrame();
    }

    native::Passes::State& state() { return passes_.state(); }
    // No frame end runs in these tests, so the count of ended frames is stepped by hand before the
    // next frame begins. Two calls in a row make a frame in which nothing was drawn.
    void NextFrame() {
        ++state().frames_ended;
        passes_.BeginFrame(0);
    }
    // Shaders, index address and index count identify a draw: repeating them gives a further
    // occurrence of the same draw, changing one gives another draw. A null pixel argument means
    // the fixture's own shader, so a draw without a pixel shader has to call WatchDraw itself.
    void Watch(const Inputs& in, uint32_t index_address = 0x1000, uint32_t index_count = 36,
               const native::TranslatedShader* pixel = nullptr) {
        if (pixel == nullptr) pixel = &pixel_;
        state().WatchDraw(&vertex_, pixel, index_address, index_count, in.pipeline.data(), in.pipeline.size(),
                          in.system.data(), in.vertex_floats.data(), in.pixel_floats.data(), in.bool_loop.data(),
                          in.fetch.data());
    }
    // Fills changed_ and watched_ with the counts since the previous take, so both are to be read
    // after this call.
    std::vector<std::string> Take() { return passes_.TakeWatchLines(changed_, watched_); }

    native::TranslatedShader vertex_, pixel_;
    native::Passes& passes_ = passes_test::KeptPasses();
    uint64_t changed_ = 0, watched_ = 0;
};

TEST_F(DrawWatchTest, ADrawWhoseInputsChangedGivesALineNamingTheWords) {
    Inputs in;
    in.vertex_floats[5] = Bits(1.0f);
    Watch(in);
    EXPECT_TRUE(Take().empty()) << "a draw first seen is never reported";

    NextFrame();
    in.system[5] = 7;
    in.vertex_floats[5] = Bits(2.5f);  // c10.y
    in.bool_loop[3] = 0x80000000;
    in.fetch[13] = 0x1234;
    in.pipeline[40] = 1;
    Watch(in);
    // Float words are named by register and component and printed as values, the other words by
    // index and in hex. A changed pipeline key is just named, without its bytes.
    EXPECT_EQ(Take(), std::vector<std::string>{
                          "vs 0123456789ABCDEF ps FEDCBA9876543210 indices 00001000 x36 #0; system (1 words): word 5 "
                          "00000000->00000007; vertex floats (1 words): c10.y 1->2.5; bool/loop (1 words): word 3 "
                          "00000000->80000000; fetch (used) (1 words): word 13 00000000->00001234; pipeline"});
    EXPECT_EQ(changed_, 1u);
    EXPECT_EQ(watched_, 1u) << "the counts start again with every take";

    NextFrame();
    // The same inputs again: had the second frame's snapshot not replaced the first's, the five
    // changes would be reported once more.
    Watch(in);
    EXPECT_TRUE(Take().empty()) << "unchanged";
    EXPECT_EQ(changed_, 0u);
    EXPECT_EQ(watched_, 1u);
}

TEST_F(DrawWatchTest, FetchWordsNoShaderUsesAreNotCompared) {
    Inputs in;
    Watch(in);
    NextFrame();
    in.fetch[0] = 1;   // fetch constant 0: no texture, vertex constants 0 and 1 unread
    in.fetch[12] = 2;  // fetch constant 2: the pixel shader's texture
    in.fetch[11] = 3;  // vertex fetch constant 5, second word
    in.fetch[191] = 4;
    Watch(in);
    const std::vector<std::string> lines = Take();
    ASSERT_EQ(lines.size(), 1u);
    // Four words changed but the count is 2, so words 0 and 191 were left out. The listing goes by
    // word index, across vertex and texture constants alike.
    EXPECT_NE(lines[0].find("; fetch (used) (2 words): word 11 00000000->00000003 word 12 00000000->00000002"),
              std::string::npos)
        << lines[0];
}

TEST_F(DrawWatchTest, MoreThanFourChangedWordsGiveTheCountAndFourDetails) {
    Inputs in;
    Watch(in);
    NextFrame();
    for (uint32_t w = 0; w < 6; ++w) in.system[w] = w + 1;
    Watch(in);
    const std::vector<std::string> lines = Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("; system (6 words): word 0 00000000->00000001 word 1 00000000->00000002 word 2 "
                            "00000000->00000003 word 3 00000000->00000004"),
              std::string::npos)
        << lines[0];
    // Word 4 would be the fifth detail; the count of 6 still tells that more words changed than
    // are listed.
    EXPECT_EQ(lines[0].find("word 4"), std::string::npos) << lines[0];
}

struct FloatChange {
    const char* name;
    float before, after;
    bool reported;
};

class DrawWatchFloatTest : public DrawWatchTest, public ::testing::WithParamInterface<FloatChange> {};

// The tolerance is a thousandth of the larger of 1 and the old value's magnitude: from 1000 it is
// 1, so 1000.5 passes as unchanged and 1001.5 does not; from 0 it is 0.001.
TEST_P(DrawWatchFloatTest, FloatsDifferByMoreThanAThousandthOfTheOldValueOrOfOne) {
    Inputs in;
    in.pixel_floats[3] = Bits(GetParam().before);  // c0.w
    Watch(in);
    NextFrame();
    in.pixel_floats[3] = Bits(GetParam().after);
    Watch(in);
    const std::vector<std::string> lines = Take();
    EXPECT_EQ(lines.size(), GetParam().reported ? 1u : 0u);
    // EXPECT_EQ lets the test go on after a failure, so the emptiness check keeps lines[0] from
    // being read out of an empty vector.
    if (GetParam().reported && !lines.empty()) {
        EXPECT_NE(lines[0].find("; pixel floats (1 words): c0.w "), std::string::npos) << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, DrawWatchFloatTest,
                         ::testing::Values(FloatChange{"ALargeValueMovingWithinItsThousandth", 1000.0f, 1000.5f, false},
                                           FloatChange{"ALargeValueMovingPastItsThousandth", 1000.0f, 1001.5f, true},
                                           FloatChange{"ZeroMovingPastAThousandthOfOne", 0.0f, 0.002f, true},
                                           FloatChange{"ZeroMovingWithinAThousandthOfOne", 0.0f, 0.0005f, false},
                                           FloatChange{"ANegativeValueChangingSign", -2.0f, 2.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawWatchTest, ADrawMissingAFrameIsNotComparedButItsSnapshotIsReplaced) {
    Inputs in;
    Watch(in);
    NextFrame();
    NextFrame();
    in.system[0] = 1;
    Watch(in);
    EXPECT_TRUE(Take().empty()) << "frame n + 2 is not compared with frame n";
    NextFrame();
    // The inputs still hold system word 0 as 1. Against frame n's snapshot, where it was 0, this
    // draw would give a line.
    Watch(in);
    EXPECT_TRUE(Take().empty()) << "compared with frame n + 2, whose snapshot replaced frame n's";
}

TEST_F(DrawWatchTest, TheThirdIdenticalDrawIsComparedWithThePreviousFramesThird) {
    Inputs in;
    for (uint32_t k = 1; k <= 3; ++k) {
        in.system[0] = k;
        Watch(in);
    }
    NextFrame();
    // The first two draws repeat the values 1 and 2 of their counterparts; only the third differs,
    // 3 against 9, and its zero-based occurrence is #2.
    for (uint32_t k : {1u, 2u, 9u}) {
        in.system[0] = k;
        Watch(in);
    }
    // Another index count is another draw, first seen now.
    Watch(in, 0x1000, 48);
    EXPECT_EQ(Take(), std::vector<std::string>{"vs 0123456789ABCDEF ps FEDCBA9876543210 indices 00001000 x36 #2; "
                                               "system (1 words): word 0 00000003->00000009"});
    // Three draws in the first frame and four in the second, the one with 48 indices included
    // though it had nothing to be compared with.
    EXPECT_EQ(watched_, 7u);
}

TEST_F(DrawWatchTest, ADrawWithoutAPixelShaderHasNoPixelFloats) {
    Inputs in;
    // Called directly because Watch would put the fixture's shader in place of the null. The line
    // then shows a pixel hash of zeros.
    state().WatchDraw(&vertex_, nullptr, 0x2000, 6, in.pipeline.data(), in.pipeline.size(), in.system.data(),
                      in.vertex_floats.data(), nullptr, in.bool_loop.data(), in.fetch.data());
    NextFrame();
    in.vertex_floats[0] = Bits(4.0f);
    state().WatchDraw(&vertex_, nullptr, 0x2000, 6, in.pipeline.data(), in.pipeline.size(), in.system.data(),
                      in.vertex_floats.data(), nullptr, in.bool_loop.data(), in.fetch.data());
    EXPECT_EQ(Take(), std::vector<std::string>{"vs 0123456789ABCDEF ps 0000000000000000 indices 00002000 x6 #0; "
                                               "vertex floats (1 words): c3.x 0->4"});
}

struct LineCap {
    const char* name;
    uint64_t filter;
    uint32_t draws;
    size_t lines;
};

class DrawWatchCapTest : public DrawWatchTest, public ::testing::WithParamInterface<LineCap> {};

TEST_P(DrawWatchCapTest, LinesAreCappedWhileTheCountsGoOn) {
    passes_.set_watch_draws(true, GetParam().filter);
    Inputs in;
    // Each draw gets its own index address, 0x10000, 0x10100 and so on, so they are separate draws
    // and not occurrences of one.
    for (uint32_t d = 0; d < GetParam().draws; ++d) Watch(in, 0x10000 + 0x100 * d);
    NextFrame();
    in.system[0] = 1;
    for (uint32_t d = 0; d < GetParam().draws; ++d) Watch(in, 0x10000 + 0x100 * d);
    EXPECT_EQ(Take().size(), GetParam().lines);
    EXPECT_EQ(changed_, GetParam().draws);
    // Both frames' draws count as watched, 100 for the case of 50 draws, whereas changed_ covers
    // the second frame alone.
    EXPECT_EQ(watched_, 2u * GetParam().draws);
}

// The second filter equals the pixel shader hash given in SetUp, so its draws pass. Each case
// draws more than its cap, 50 against 40 and 250 against 200.
INSTANTIATE_TEST_SUITE_P(Caps, DrawWatchCapTest,
                         ::testing::Values(LineCap{"FortyWithoutAFilter", 0, 50, 40},
                                           LineCap{"TwoHundredWithAFilter", 0xFEDCBA9876543210, 250, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawWatchTest, WithAFilterDrawsOfOtherPixelShadersAreNeitherCountedNorCompared) {
    passes_.set_watch_draws(true, 0x1111);
    Inputs in;
    Watch(in);
    NextFrame();
    in.system[0] = 1;
    Watch(in);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(watched_, 0u);
    // A filtered draw leaves no snapshot behind either.
    EXPECT_TRUE(state().watched_draws.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
