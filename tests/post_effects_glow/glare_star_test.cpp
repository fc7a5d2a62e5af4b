// The glare and star definitions: the constructor's words and the ones it
// leaves, the initialisation from the title's glare and star tables, the
// star's line angles, the bound of six lines on a longer star, and the
// natives against the translations on the same image (every byte of guest
// memory, r3, f1, the flush bits and the kept registers), with the record
// in the middle of memory and ending at the top of the window.
#include <bit>
#include <cstdint>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "glow_fixture.h"
#include "post_effects/flags.h"
#include "post_effects/star_bounds.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/title_constants.h"

namespace glow_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace pi = test_support::post_effects_image;

constexpr uint32_t kGlare = 0x45500000u;
constexpr uint32_t kTopGlare = 0u - pe::glare::kSize;  // its last byte the window's last
constexpr uint32_t kGlareWords = pe::glare::kSize / 4;

uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

class GlareStar : public GlowTest {
protected:
    // The glow's star entry with n lines of `passes` passes.
    void WriteStar(uint32_t n, uint32_t passes) {
        pi::StarEntry star = pi::GlowStar();
        star.lines = n;
        star.passes = passes;
        pi::WriteStarEntry(image_, pi::kGlowStarIndex, star);
    }
    // Both forms from the same image, the stack below r1 masked (the
    // translated frames and the star's conversion doubleword).
    void ExpectSameForms(PPCFunc* function, uint32_t glare, uint32_t kind) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0xFFFFFFFF00000000ull | glare;  // the high half is not an address
        ctx.r4 = kind;
        ctx.f1 = 3.25;
        ctx.fp_control |= 0x8040u;  // flush bits on at entry
        const test_support::ScratchMask mask{{{U(ctx.r1) - 0x200u, 0x200u}}};
        EXPECT_SAME_FORMS(image_, ctx, function, FLAGS_native_post_effects_storage_(), mask);
    }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, set_); }
};

TEST_P(GlareStar, ConstructorWritesItsWordsAndLeavesPlus12AndTheColoursRgb) {
    for (const uint32_t at : {kGlare, kTopGlare}) {
        SCOPED_TRACE(fmt::format("glare at {:08X}", at));
        FillRecord(image_, at, pe::glare::kSize);
        Words want = ReadWords(image_, at, kGlareWords);
        ModelGlareConstruct(image_, want);
        Run(&__imp__sub_8212ED78, at);
        const Words got = ReadWords(image_, at, kGlareWords);
        EXPECT_EQ(got, want);
        EXPECT_EQ(got[3], Fill(at + 12)) << "+12 not written";
        EXPECT_EQ(got[10], Fill(at + 40));
        EXPECT_EQ(got[11], Fill(at + 44));
        for (uint32_t c = 0; c < 8; ++c) {
            EXPECT_EQ(got[(160 + 16 * c) / 4 + 3], image_.Read<uint32_t>(0x82000A30u)) << "tint alpha " << c;
            EXPECT_EQ(got[(160 + 16 * c) / 4], Fill(at + 160 + 16 * c)) << "tint red " << c;
        }
    }
}

TEST_P(GlareStar, InitCopiesItsKindsEntryAndTheStarItNames) {
    // Each kind the image holds names another star: the record shows which
    // entry was read.
    for (const uint32_t kind : {3u, 4u, 5u}) {
        SCOPED_TRACE(kind);
        FillRecord(image_, kGlare, pe::glare::kSize);
        Run(&__imp__sub_8212ED78, kGlare);
        Words want = ReadWords(image_, kGlare, kGlareWords);
        ModelGlareInit(image_, want, kind);
        const PPCContext after = Run(&__imp__sub_8212EC90, kGlare, kind);
        EXPECT_EQ(U(after.r3), 0u);
        const Words got = ReadWords(image_, kGlare, kGlareWords);
        EXPECT_EQ(got, want);
        const pi::GlareEntry& entry = pi::GlareEntries()[kind - pi::kFirstGlareKind];
        EXPECT_EQ(std::bit_cast<float>(got[5]), entry.star_angle);
        EXPECT_EQ(std::bit_cast<float>(got[6]), entry.tint);
        EXPECT_EQ(got[12], pi::StarEntries()[entry.star_index].lines);
        for (uint32_t c = 0; c < 8; ++c)
            EXPECT_EQ(got[(160 + 16 * c) / 4 + 3], image_.Read<uint32_t>(0x82000A34u)) << "tint alpha " << c;
    }
}

TEST_P(GlareStar, FourLinesTakeTheAnglesZeroToThreeStepsAndOnePassCount) {
    WriteStar(4, 2);
    FillRecord(image_, kGlare, pe::glare::kSize);
    Run(&__imp__sub_8212EC90, kGlare, 4);
    volatile float step = K(0x82002244u) / 4.0f;
    step = step * K(0x82002948u);
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t line = kGlare + 48 + 4 + 16 * i;
        EXPECT_EQ(image_.Read<uint32_t>(line), 2u) << i;
        EXPECT_EQ(image_.Read<float>(line + 12), static_cast<float>(i) * step) << i;
    }
    EXPECT_EQ(image_.Read<float>(kGlare + 48 + 4 + 12), 0.0f);
    if (set_ == ConstantSet::kPlausible) { EXPECT_FLOAT_EQ(image_.Read<float>(kGlare + 48 + 4 + 16 + 12), 1.5707964f); }
    EXPECT_EQ(image_.Read<uint32_t>(kGlare + 48 + 4 + 16 * 4), Fill(kGlare + 48 + 4 + 16 * 4)) << "no fifth line";
}

TEST_P(GlareStar, BothFormsLeaveTheSameRecordForEveryCountThatFits) {
    for (const uint32_t at : {kGlare, kTopGlare}) {
        for (const uint32_t n : {0u, 1u, 4u, 6u}) {
            SCOPED_TRACE(fmt::format("glare at {:08X}, {} lines", at, n));
            WriteStar(n, n == 0 ? 0 : 2);
            FillRecord(image_, at, pe::glare::kSize);
            ExpectSameForms(&sub_8212ED78, at, 0);
            ExpectSameForms(&sub_8212EC90, at, 4);
            Words want = ReadWords(image_, at, kGlareWords);
            ModelGlareConstruct(image_, want);
            ModelGlareInit(image_, want, 4);
            Run(&__imp__sub_8212ED78, at);
            Run(&__imp__sub_8212EC90, at, 4);
            EXPECT_EQ(ReadWords(image_, at, kGlareWords), want);
        }
    }
}

TEST_P(GlareStar, NoLinesWriteNoLineAndStillTheColours) {
    WriteStar(0, 3);
    FillRecord(image_, kGlare, pe::glare::kSize);
    Run(&__imp__sub_8212EC90, kGlare, 4);
    EXPECT_EQ(image_.Read<uint32_t>(kGlare + 48), 0u);
    for (uint32_t i = 4; i < 100; i += 4) EXPECT_EQ(image_.Read<uint32_t>(kGlare + 48 + i), Fill(kGlare + 48 + i));
    EXPECT_EQ(image_.Read<uint32_t>(kGlare + 48 + 112), image_.Read<uint32_t>(0x82001BE4u));
}

// A star entry longer than six lines keeps its count and writes six lines,
// in a glow whose words after the glare must stay as they are: every word
// from +8352 (the texture words) to +8479, in both forms, with one error
// line each.
TEST_P(GlareStar, ALongStarWritesSixLinesAndLeavesTheGlowsWordsAfterIt) {
    constexpr uint32_t kGlow = 0x45600000u;
    constexpr uint32_t at = kGlow + pe::glow::kGlare;
    for (const uint32_t n : {7u, 20u, 0xFFFFFFFFu}) {
        for (const bool native : {false, true}) {
            SCOPED_TRACE(fmt::format("{} lines, {}", n, native ? "native" : "translated"));
            WriteStar(n, 3);
            FillRecord(image_, kGlow, pe::glow::kSize);
            test_support::ScopedSwitch flag(FLAGS_native_post_effects_storage_(), native);
            pe::ResetStarBoundReportsForTest();
            test_support::LogFileCapture log;
            Run(&sub_8212EC90, at, 4);
            // The first six lines and the rest of the definition as for a
            // star of n lines, the count n itself.
            Words want(kGlareWords);
            for (uint32_t i = 0; i < kGlareWords; ++i) want[i] = Fill(at + 4 * i);
            ModelGlareInit(image_, want, 4);
            EXPECT_EQ(ReadWords(image_, at, kGlareWords), want);
            EXPECT_EQ(image_.Read<uint32_t>(at + 48), n);
            for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(image_.Read<uint32_t>(at + 48 + 4 + 16 * i), 3u) << i;
            for (uint32_t offset = 8352; offset < 8480; offset += 4)
                EXPECT_EQ(image_.Read<uint32_t>(kGlow + offset), Fill(kGlow + offset)) << "+" << offset;
            const std::string text = log.Text();
            size_t lines = 0;
            for (size_t p = text.find("StarDef::Init:"); p != std::string::npos; p = text.find("StarDef::Init:", p + 1))
                ++lines;
            EXPECT_EQ(lines, 1u) << text;
            EXPECT_NE(text.find(fmt::format("0x{:08X} is given {} lines", at + 48, n)), std::string::npos) << text;
        }
        WriteStar(n, 3);
        FillRecord(image_, kGlow, pe::glow::kSize);
        ExpectSameForms(&sub_8212EC90, at, 4);
    }
}

TEST_P(GlareStar, AStarWithinItsRoomLogsNothing) {
    WriteStar(6, 2);
    pe::ResetStarBoundReportsForTest();
    test_support::LogFileCapture log;
    for (const bool native : {false, true}) {
        test_support::ScopedSwitch flag(FLAGS_native_post_effects_storage_(), native);
        Run(&sub_8212EC90, kGlare, 4);
    }
    EXPECT_EQ(log.Text().find("StarDef::Init:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sets, GlareStar, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace glow_test
