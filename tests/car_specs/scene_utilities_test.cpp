// The scene utilities: the offset matrix with its normalised direction and
// negative zeros, the split-screen test, and the paint and texture-entry
// copies (the index is not checked against its group).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kScratch;
namespace physics = test_support::physics;

// The tests watch 256 bytes from here. The direction lies 0x1000 above, clear of both the garbage
// fill and the function's writes.
constexpr uint32_t kOutput = kScratch;              // 16-byte aligned
constexpr uint32_t kDirection = kScratch + 0x1000;  // 16-byte aligned
// Compared as a word, because as floats -0 and +0 are equal and a lost sign would go unnoticed.
constexpr uint32_t kNegativeZero = 0x80000000u;

// Runs the function on a direction in guest memory. The results lie at +96 (the scaled direction),
// +112, +128 and +144 (rows 0 to 2) and +160 (row 3).
class OffsetMatrix : public ::testing::Test {
protected:
    OffsetMatrix() {
        physics::WriteTitleConstants(image_, physics::ConstantSet::kScrambled);
        // Garbage where the function writes, so that every word it owes shows.
        for (uint32_t k = 0; k < 256; k += 4) image_.Write<uint32_t>(kOutput + k, 0xDEADBEEFu);
    }

    // Sets the three arguments anew on each call, so a test may call it repeatedly. It leaves
    // fp_control alone, so a test that needs a certain mode sets it beforehand.
    void Build(float x, float y, float z, float w, double distance) {
        image_.Write<float>(kDirection + 0, x);
        image_.Write<float>(kDirection + 4, y);
        image_.Write<float>(kDirection + 8, z);
        image_.Write<float>(kDirection + 12, w);
        ctx_.r3 = kOutput;
        ctx_.r4 = kDirection;
        ctx_.f1 = distance;
        sub_820C4EB8(ctx_, image_.base());
    }

    // Float serves for numeric checks, Word where the exact bits matter: signed zeros, denormals,
    // NaNs and untouched garbage.
    float Float(uint32_t offset) const { return image_.Read<float>(kOutput + offset); }
    uint32_t Word(uint32_t offset) const { return image_.Read<uint32_t>(kOutput + offset); }

    // Rows 0 to 2 the identity's, row 3 the translation, nothing outside
    // +96..+175 touched.
    void ExpectIdentityRowsAndUntouchedNeighbours() const {
        // 0x3F800000 is the word of 1.0f. The diagonal falls at +112, +132 and +152.
        for (uint32_t row = 0; row < 3; ++row)
            for (uint32_t column = 0; column < 4; ++column)
                EXPECT_EQ(Word(112 + 16 * row + 4 * column), row == column ? 0x3F800000u : 0u) << row << column;
        // These are the words directly below the direction and directly above row 3. Both must
        // still hold the garbage from the constructor.
        EXPECT_EQ(Word(92), 0xDEADBEEFu);
        EXPECT_EQ(Word(176), 0xDEADBEEFu);
        // Compared with the constant as it stands in the image, since a test may replace it.
        EXPECT_EQ(Word(172), image_.Read<uint32_t>(physics::kOneWord));
    }

    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
};

// Counts the representable floats between two values: neighbouring floats of one sign have
// neighbouring bit patterns. Both arguments must have the same sign, as they do in the calls here.
float Ulps(float a, float b) {
    return static_cast<float>(std::abs(std::bit_cast<int32_t>(a) - std::bit_cast<int32_t>(b)));
}

// The length comes from x, y and z alone: sqrt(9 + 0 + 16) = 5, which gives 0.6, 0 and 0.8, and 7
// / 5 = 1.4 for w. With distance 2 the translation is -1.2, -0 and -1.6.
TEST_F(OffsetMatrix, NormalisesTheDirectionAndTranslatesAgainstIt) {
    Build(3.0f, 0.0f, 4.0f, 7.0f, 2.0);
    // n within one unit in the last place of the refined reciprocal root.
    EXPECT_LE(Ulps(Float(96), 0.6f), 1.0f) << Float(96);
    EXPECT_EQ(Word(100), 0u);
    EXPECT_LE(Ulps(Float(104), 0.8f), 1.0f) << Float(104);
    EXPECT_LE(Ulps(Float(108), 1.4f), 2.0f) << Float(108);  // w scaled by the same factor
    // Row 3: -d times the stored n, each rounded once; y a negative zero.
    EXPECT_EQ(Float(160), static_cast<float>(-2.0 * static_cast<double>(Float(96))));
    // The exact check above starts from the stored n and would follow an error in it; this one
    // holds the result to the true value.
    EXPECT_NEAR(Float(160), -1.2f, 1e-6f);
    EXPECT_EQ(Word(164), kNegativeZero);
    EXPECT_EQ(Float(168), static_cast<float>(-2.0 * static_cast<double>(Float(104))));
    EXPECT_NEAR(Float(168), -1.6f, 1e-6f);
    ExpectIdentityRowsAndUntouchedNeighbours();
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), kOutput);
}

struct ZeroCase {
    const char* name;
    float x, y, z, w;
    double distance;
    // Row 3 is -distance times +0, so a positive distance gives -0 and a negative one gives +0.
    uint32_t row_sign;  // the sign bit of row 3's x, y and z
};

class OffsetMatrixZero : public OffsetMatrix, public ::testing::WithParamInterface<ZeroCase> {};

// The cases reach zero length in different ways. 1e-39 is itself below the smallest normal float,
// about 1.18e-38, while 1e-20 is a normal float whose square, 1e-40, falls below it.
TEST_P(OffsetMatrixZero, AZeroLengthGivesAZeroDirectionAndSignedZeroRow) {
    const ZeroCase& c = GetParam();
    Build(c.x, c.y, c.z, c.w, c.distance);
    // The loop includes w, which must come out as +0 even where the input w was 5 or 1.
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Word(96 + 4 * k), 0u) << k;
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Word(160 + 4 * k), c.row_sign) << k;
    ExpectIdentityRowsAndUntouchedNeighbours();
}

// A direction whose squared length flushes to zero under the vector unit's
// rules counts as zero; w alone does not count.
INSTANTIATE_TEST_SUITE_P(
    Directions, OffsetMatrixZero,
    ::testing::Values(ZeroCase{"ZeroVectorPositiveDistance", 0.0f, 0.0f, 0.0f, 0.0f, 2.0, kNegativeZero},
                      ZeroCase{"ZeroVectorNegativeDistance", 0.0f, 0.0f, 0.0f, 0.0f, -2.0, 0u},
                      ZeroCase{"OnlyW", 0.0f, 0.0f, 0.0f, 5.0f, 3.0, kNegativeZero},
                      ZeroCase{"DenormalX", 1e-39f, 0.0f, 0.0f, 1.0f, 1.0, kNegativeZero},
                      ZeroCase{"SquaresUnderflow", 1e-20f, 1e-20f, -1e-20f, 0.0f, 1.0, kNegativeZero}),
    [](const ::testing::TestParamInfo<ZeroCase>& info) { return std::string(info.param.name); });

// Copying through a floating-point register could quiet the NaN, turning 0x7F800001 into
// 0x7FC00001. The finite results at +96 and +160 also show that this word takes no part in the
// arithmetic.
TEST_F(OffsetMatrix, TheRowsLastWordIsK30CopiedAsItsBits) {
    image_.Write<uint32_t>(physics::kOneWord, 0x7F800001u);  // a signalling NaN
    Build(1.0f, 0.0f, 0.0f, 0.0f, 1.0);
    EXPECT_EQ(Word(172), 0x7F800001u);
    EXPECT_EQ(Float(96), 1.0f);
    EXPECT_EQ(Float(160), -1.0f);
}

TEST_F(OffsetMatrix, TheTranslationRoundsTheDoubleProductOnce) {
    // This first run only fetches the stored x of the direction, which the search below needs. It
    // does not depend on the distance, as the later check against nx confirms.
    Build(3.0f, 0.0f, 4.0f, 0.0f, 1.0);
    const float nx = Float(96);
    // A distance that is no float, where rounding it to a float before the
    // product would give another result than the one rounding at the end.
    double distance = 0.0;
    // Floats just above 1 are 2^-23 apart and the steps here are 2^-34, so most candidates lie
    // between two floats. The search stops at the first distance for which the two ways of
    // rounding disagree.
    for (int k = 1; k < 4096 && distance == 0.0; ++k) {
        const double d = 1.0 + k * std::ldexp(1.0, -34);
        const float once = static_cast<float>(-d * static_cast<double>(nx));
        const float twice = static_cast<float>(static_cast<double>(static_cast<float>(-d)) * static_cast<double>(nx));
        if (once != twice) distance = d;
    }
    // Without such a distance the checks below could not tell one rounding from two.
    ASSERT_NE(distance, 0.0);
    Build(3.0f, 0.0f, 4.0f, 0.0f, distance);
    EXPECT_EQ(Float(96), nx);
    EXPECT_EQ(Float(160), static_cast<float>(-distance * static_cast<double>(nx)));
    EXPECT_EQ(Word(164), kNegativeZero);
}

// The translation is computed with flush mode off: a product that is a
// denormal float stays one (a flush would give -0), whatever mode the call
// came with.
TEST_F(OffsetMatrix, TheTranslationKeepsADenormalProduct) {
    // 1e-39 is a normal double but a denormal float, so the product becomes denormal only when it
    // is rounded for storing.
    const uint32_t expected = std::bit_cast<uint32_t>(static_cast<float>(-1e-39));
    // Makes sure the host's own conversion did not flush the value; an expected word of -0 would
    // make the test accept the very result it is meant to exclude.
    ASSERT_NE(expected & 0x7FFFFFFFu, 0u);
    for (const uint64_t mode : {test_support::kDefaultFpControl, test_support::kDefaultFpControl | guest::kFlushBits}) {
        // Set on every pass, because the call itself returns with flush mode off and the second
        // pass needs it on at entry.
        ctx_.fp_control = mode;
        Build(1.0f, 0.0f, 0.0f, 0.0f, 1e-39);
        EXPECT_EQ(Float(96), 1.0f);
        EXPECT_EQ(Word(160), expected) << std::hex << mode;
        EXPECT_EQ(Word(164), kNegativeZero);
        EXPECT_EQ(Word(168), kNegativeZero);
    }
}

TEST_F(OffsetMatrix, LeavesFlushModeOffWhateverItCameWith) {
    ctx_.fp_control = test_support::kDefaultFpControl | guest::kFlushBits;
    Build(3.0f, 0.0f, 4.0f, 7.0f, 2.0);
    // The caller's mode is not restored: the flush bits were set on entry and must be clear on
    // return.
    EXPECT_EQ(ctx_.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(ctx_.r1, test_support::MakeContext().r1);
}

// Makes the same call twice, first with the step hidden by its address and then without. The
// second call shows that the hiding, and not the input, kept the 20 words from +96 to +172 as
// garbage.
TEST_F(OffsetMatrix, AHiddenDrawStepWritesNothing) {
    {
        test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820C4EB8");
        debug::ResetDrawStepsForTesting();
        Build(3.0f, 0.0f, 4.0f, 7.0f, 2.0);
        for (uint32_t k = 96; k < 176; k += 4) EXPECT_EQ(Word(k), 0xDEADBEEFu) << k;
    }
    // Comes after the inner scope has closed, so the draw steps are reset with the hiding text no
    // longer in force.
    debug::ResetDrawStepsForTesting();
    Build(3.0f, 0.0f, 4.0f, 7.0f, 2.0);
    EXPECT_EQ(Word(172), image_.Read<uint32_t>(physics::kOneWord));
}

// ---- The split-screen test ----

constexpr uint32_t kRaceDataPointer = 0x826C5B2Cu;
constexpr uint32_t kPeerSocketSwitch = 0x826C7824u;
// The record is large: its origin word lies at +670448. It therefore gets a region of its own far
// above the other scratch data.
constexpr uint32_t kRaceData = kScratch + 0x100000u;

struct SplitCase {
    const char* name;
    uint32_t origin, players, online;
    uint32_t expected;
};

class SplitScreen : public ::testing::TestWithParam<SplitCase> {
protected:
    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
};

// The answer is 1 for origin 6 with two players and an online word of 0. Each other case changes
// one of the three. 0x80000000 is there because a signed test for greater than 0 would take it for
// offline.
TEST_P(SplitScreen, SelectorZeroTestsOriginPlayersAndTheOnlineWord) {
    const SplitCase& c = GetParam();
    image_.Write<uint32_t>(kRaceDataPointer, kRaceData);
    image_.Write<uint32_t>(kRaceData + 670448, c.origin);
    image_.Write<uint32_t>(kRaceData + 366100, c.players);
    image_.Write<uint32_t>(kPeerSocketSwitch, c.online);
    ctx_.r3 = 0;
    sub_820C4FB8(ctx_, image_.base());
    EXPECT_EQ(ctx_.r3, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Races, SplitScreen,
                         ::testing::Values(SplitCase{"OriginSixTwoPlayersOffline", 6, 2, 0, 1},
                                           SplitCase{"OtherOrigin", 5, 2, 0, 0},
                                           SplitCase{"OnePlayer", 6, 1, 0, 0},
                                           SplitCase{"ThreePlayers", 6, 3, 0, 0},
                                           SplitCase{"PeerSocketOn", 6, 2, 1, 0},
                                           SplitCase{"PeerSocketSignBit", 6, 2, 0x80000000u, 0}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// The last selector has bits in its upper half. The comparison covers all 64 bits, so a result cut
// down to 32 bits would fail.
TEST(SplitScreenSelector, ANonZeroSelectorReturnsUnchangedWithoutReadingTheRaceData) {
    GuestImage image;
    // No race data at all: a read would find origin 0 and answer 0.
    PPCContext ctx = test_support::MakeContext();
    for (uint64_t selector : {uint64_t{2}, uint64_t{0xFFFFFFFFu}, uint64_t{0x1234567800000001ull}}) {
        ctx.r3 = selector;
        sub_820C4FB8(ctx, image.base());
        EXPECT_EQ(ctx.r3, selector);
    }
}

// ---- The paint and texture-entry copies ----

constexpr uint32_t kSource = kScratch + 0x2000u;
// The source record takes 5536 bytes and ends at kScratch + 0x35A0, well below both destinations.
constexpr uint32_t kDestination = kScratch + 0x9000u;
constexpr uint32_t kDestinationWord = kScratch + 0x9100u;

// Shared by the paint and the texture-entry copies, both of which move 20 bytes to one destination
// and a separate word to another.
class EntryCopy : public ::testing::Test {
protected:
    EntryCopy() {
        // Every byte of the source record distinct (mod 251), and guards
        // around the destinations.
        for (uint32_t k = 0; k < 5536; ++k) image_.Write<uint8_t>(kSource + k, static_cast<uint8_t>(k % 251 + 1));
        // Four guard bytes below the 20-byte entry and eight above it; the word's fill below
        // leaves four on each side of its four bytes.
        for (uint32_t k = 0; k < 32; ++k) image_.Write<uint8_t>(kDestination - 4 + k, 0xEE);
        for (uint32_t k = 0; k < 12; ++k) image_.Write<uint8_t>(kDestinationWord - 4 + k, 0xEE);
    }

    // Takes offsets into the source record. Besides the copied bytes it checks the words just
    // before and just after each destination, so a copy that is too long or starts too early
    // fails.
    void ExpectCopied(uint32_t entry_offset, uint32_t word_offset) const {
        for (uint32_t k = 0; k < 20; ++k)
            EXPECT_EQ(image_.Read<uint8_t>(kDestination + k), image_.Read<uint8_t>(kSource + entry_offset + k)) << k;
        EXPECT_EQ(image_.Read<uint32_t>(kDestinationWord), image_.Read<uint32_t>(kSource + word_offset));
        EXPECT_EQ(image_.Read<uint32_t>(kDestination - 4), 0xEEEEEEEEu);
        EXPECT_EQ(image_.Read<uint32_t>(kDestination + 20), 0xEEEEEEEEu);
        EXPECT_EQ(image_.Read<uint32_t>(kDestinationWord - 4), 0xEEEEEEEEu);
        EXPECT_EQ(image_.Read<uint32_t>(kDestinationWord + 4), 0xEEEEEEEEu);
    }

    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
};

TEST_F(EntryCopy, PaintCopiesTheCarsTwentyBytesAndItsWordAsTheyAre) {
    ctx_.r3 = kSource;
    ctx_.r4 = kDestination;
    ctx_.r5 = kDestinationWord;
    sub_820C4E68(ctx_, image_.base());
    // The paint's word at 1012 directly follows its 20 bytes at 992.
    ExpectCopied(992, 1012);
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), kDestination);
}

struct TextureCase {
    const char* name;
    uint32_t group, index;
    // The expected entry number counted across all groups, which is the group's base plus the
    // index. The cases give bases 0, 4, 7, 11 and 15 for groups 0 to 4, and 0 for a group outside
    // that range.
    uint32_t entry;
};

class TextureEntryCopy : public EntryCopy, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(TextureEntryCopy, CopiesTheEntryAtTheGroupsBasePlusTheIndex) {
    const TextureCase& c = GetParam();
    ctx_.r3 = kSource;
    ctx_.r4 = c.group;
    ctx_.r5 = c.index;
    ctx_.r6 = kDestination;
    ctx_.r7 = kDestinationWord;
    sub_820C4DD8(ctx_, image_.base());
    // Entries and words are two parallel arrays. Group 1 with index 2 is entry 6, at 3732 + 120 =
    // 3852, with its word at 3656 + 24 = 3680. Entry 21 lies past the 19 entries: it is read at
    // 4152, and its word at 3740 falls inside entry 0. Both are still within the filled source, so
    // the check holds there too.
    ExpectCopied(3732 + 20 * c.entry, 3656 + 4 * c.entry);
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), kDestination);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, TextureEntryCopy,
    ::testing::Values(TextureCase{"GroupZeroFirst", 0, 0, 0}, TextureCase{"GroupOne", 1, 2, 6},
                      TextureCase{"GroupTwo", 2, 3, 10}, TextureCase{"GroupThreeIndexTwo", 3, 2, 13},
                      TextureCase{"GroupFourLast", 4, 3, 18}, TextureCase{"GroupNineHasBaseZero", 9, 2, 2},
                      TextureCase{"NegativeGroupHasBaseZero", 0xFFFFFFFFu, 1, 1},
                      // The index is not checked against the group's size:
                      TextureCase{"IndexPastGroupZero", 0, 7, 7},
                      TextureCase{"IndexPastTheLastEntry", 4, 6, 21}),
    [](const ::testing::TestParamInfo<TextureCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
