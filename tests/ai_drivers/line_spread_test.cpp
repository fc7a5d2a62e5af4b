// The hard limits and the blend of an excess back over the planned entries:
// ClampOffset and SpreadOffset by direct call, both forms word for word.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ai_drivers/line.h"
#include "ai_drivers/records.h"
#include "line_fixture.h"

namespace line_test {
namespace {
namespace QEL_TEST_UNIT {

namespace en = ai_drivers::entry;
namespace lf = ai_drivers::line_frames;

// n + 1 entries at offset 0 within wide limits, the last one (path index n)
// set to `line` with the limits [low, high].
LineImage ClampImage(int n, float line, float low, float high, ConstantSet set = ConstantSet::kScrambled) {
    LineImage image(set, 77);
    std::vector<EntryWords> entries(static_cast<size_t>(n + 1));
    entries[static_cast<size_t>(n)] = {.line = line, .low_limit = low, .high_limit = high};
    image.SetEntries(entries, static_cast<int16_t>(n + 1));
    return image;
}

PPCContext ClampContext(const LineImage& image, int index, int spread_start) {
    PPCContext ctx = image.Context();
    image.image().Write<int32_t>(kIndexWord, index);
    image.image().Write<int32_t>(kSpreadWord, spread_start);
    ctx.r4 = 0x1234567800000000ull | image.Entry(index);
    ctx.r5 = kIndexWord;
    ctx.r6 = kSpreadWord;
    return ctx;
}

struct ClampCase {
    const char* name;
    float line, low, high;
    float limit;  // what the entry is set to
};

class ClampOffsetTest : public ::testing::TestWithParam<ClampCase> {};

// An entry beyond a limit takes it and the difference is blended into the
// entries from the spread start: j / (n + 1) of it at index j, for n = 4.
TEST_P(ClampOffsetTest, SetsTheLimitAndBlendsTheDifferenceIn) {
    const ClampCase& c = GetParam();
    constexpr int kIndex = 5;
    const LineImage image = ClampImage(kIndex, c.line, c.low, c.high);
    const PPCContext ctx = ClampContext(image, kIndex, 1);
    ExpectSame(image.Compare(Fn::kClampOffset, ctx));

    const auto run = image.RunNative(Fn::kClampOffset, ctx);
    EXPECT_EQ(image.LineIn(run.image, kIndex), c.limit);
    const float difference = c.limit - c.line;
    const bool clamped = difference != 0.0f;
    EXPECT_EQ(run.image.Read<float>(kEntryR1 - lf::kClampOffset + lf::kDifference),
              clamped ? difference : image.image().Read<float>(kEntryR1 - lf::kClampOffset + lf::kDifference));
    EXPECT_EQ(image.LineIn(run.image, 0), 0.0f) << "entry 0 never changes";
    for (int j = 1; j < kIndex; ++j)
        EXPECT_FLOAT_EQ(image.LineIn(run.image, j), difference * static_cast<float>(j) / kIndex) << "index " << j;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ClampOffsetTest,
    ::testing::Values(ClampCase{"AboveTheHighLimit", 7.0f, -2.0f, 2.0f, 2.0f},
                      ClampCase{"BelowTheLowLimit", -9.5f, -2.0f, 2.0f, -2.0f},
                      ClampCase{"WithinTheLimits", 1.5f, -2.0f, 2.0f, 1.5f},
                      ClampCase{"OnTheHighLimit", 2.0f, -2.0f, 2.0f, 2.0f},
                      ClampCase{"InvertedLimitsTakeTheLowOne", 0.0f, 1.0f, -1.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A spread start at or past the index changes no other entry.
TEST(ClampOffset, ASpreadStartAtTheIndexChangesOnlyTheEntry) {
    const LineImage image = ClampImage(3, 5.0f, -1.0f, 1.0f);
    for (int start : {3, 4, 60}) {
        const PPCContext ctx = ClampContext(image, 3, start);
        ExpectSame(image.Compare(Fn::kClampOffset, ctx));
        const auto run = image.RunNative(Fn::kClampOffset, ctx);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(image.LineIn(run.image, j), 0.0f);
        EXPECT_EQ(image.LineIn(run.image, 3), 1.0f);
    }
}

// The blend pushes entry j past its own hard limit: j takes the limit, the
// entries before it get a nested blend of what j lacked, and the corrections
// meant for j + 1 .. to - 1 all land on j; the later entries keep their blend.
TEST(SpreadOffset, ANestedClampLandsTheLaterCorrectionsOnEntryJ) {
    LineImage image(ConstantSet::kScrambled, 40);
    std::vector<EntryWords> entries(8);
    entries[3] = {.line = 0.5f, .low_limit = -1.0f, .high_limit = 1.0f};  // j = 3 crosses
    image.SetEntries(entries, 8);
    image.image().Write<int32_t>(kSpreadWord, 1);
    image.image().Write<int32_t>(kIndexWord, 7);
    image.image().Write<float>(kDifferenceWord, 8.0f);
    PPCContext ctx = image.Context();
    ctx.r4 = kSpreadWord;
    ctx.r5 = kIndexWord;
    ctx.r6 = kDifferenceWord;
    ExpectSame(image.Compare(Fn::kSpreadOffset, ctx));

    const auto run = image.RunNative(Fn::kSpreadOffset, ctx);
    // step = 8 / 7: index 6 gets 6 steps, 5 five, 4 four; 3 would reach 0.5 + 3 steps > 1.
    const float step = 8.0f / 7.0f;
    EXPECT_FLOAT_EQ(image.LineIn(run.image, 6), 6 * step);
    EXPECT_FLOAT_EQ(image.LineIn(run.image, 5), 5 * step);
    EXPECT_FLOAT_EQ(image.LineIn(run.image, 4), 4 * step);
    // Entry 3: the limit 1, then the corrections (1 - v)/(7 - 3) x (7 - k) for k = 4, 5, 6.
    const float v = 0.5f + 3 * step;
    const float c = (1.0f - v) / 4.0f;
    EXPECT_NEAR(image.LineIn(run.image, 3), 1.0f + c * (3 + 2 + 1), 1e-5f);
    // The nested blend of 1 - 0.5 over indices 1 .. 2: 1/3 and 2/3 of it.
    EXPECT_FLOAT_EQ(image.LineIn(run.image, 1), 0.5f / 3.0f);
    EXPECT_FLOAT_EQ(image.LineIn(run.image, 2), 1.0f / 3.0f);
    EXPECT_EQ(run.image.Read<int32_t>(kEntryR1 - lf::kSpreadOffset + lf::kRunningIndex), 3);
    EXPECT_EQ(run.image.Read<float>(kEntryR1 - lf::kSpreadOffset + lf::kNestedDifference), 0.5f);
}

// Every blend crosses its limit at the first entry it tries: the nest runs
// 79 levels deep (to = 80 down to 2), 128 bytes each, within the test stack,
// and every level's running index and difference agree.
TEST(SpreadOffset, ASeventyNineDeepNestStaysInsideTheStack) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        LineImage image(set, 79);
        std::vector<EntryWords> entries(80, EntryWords{.line = 1.0f, .low_limit = -4.0f, .high_limit = 0.5f});
        image.SetEntries(entries, 80);
        image.image().Write<int32_t>(kSpreadWord, 1);
        image.image().Write<int32_t>(kIndexWord, 80);
        image.image().Write<float>(kDifferenceWord, -0.5f);
        PPCContext ctx = image.Context();
        ctx.r4 = kSpreadWord;
        ctx.r5 = kIndexWord;
        ctx.r6 = kDifferenceWord;
        ExpectSame(image.Compare(Fn::kSpreadOffset, ctx));

        const auto run = image.RunNative(Fn::kSpreadOffset, ctx);
        const uint32_t deepest = kEntryR1 - 79 * lf::kSpreadOffset;
        EXPECT_GT(deepest, test_support::kStackTop - test_support::kStackSize);
        EXPECT_EQ(run.image.Read<int32_t>(deepest + lf::kRunningIndex), 1) << "the 79th level ran";
        const auto translated = image.RunTranslated(Fn::kSpreadOffset, ctx);
        EXPECT_EQ(translated.image.Read<uint32_t>(deepest), deepest + lf::kSpreadOffset) << "its frame opened";
        EXPECT_EQ(translated.image.Read<uint32_t>(deepest - lf::kSpreadOffset), 0u) << "and no 80th";
        for (int j = 1; j < 80; ++j) EXPECT_EQ(image.LineIn(run.image, j), 0.5f) << "index " << j;
        EXPECT_EQ(image.LineIn(run.image, 0), 1.0f);
    }
}

// The range is empty when to <= from: nothing is written, not even the frame.
TEST(SpreadOffset, AnEmptyRangeWritesNothing) {
    LineImage image;
    image.SetEntries(std::vector<EntryWords>(6), 6);
    for (auto [from, to] : {std::pair{3, 3}, {5, 2}, {1, -7}}) {
        image.image().Write<int32_t>(kSpreadWord, from);
        image.image().Write<int32_t>(kIndexWord, to);
        image.image().Write<float>(kDifferenceWord, 3.0f);
        PPCContext ctx = image.Context();
        ctx.r4 = kSpreadWord;
        ctx.r5 = kIndexWord;
        ctx.r6 = kDifferenceWord;
        const auto outcome = image.Compare(Fn::kSpreadOffset, ctx);
        ExpectSame(outcome);
        const auto run = image.RunTranslated(Fn::kSpreadOffset, ctx);
        for (uint32_t at = kEntryR1 - 256; at < kEntryR1; at += 4)
            EXPECT_EQ(run.image.Read<uint32_t>(at), image.image().Read<uint32_t>(at)) << std::hex << at;
    }
}

// NaN and infinite offsets and limits: a NaN blend counts as past the high
// limit; both forms agree in every word.
TEST(SpreadOffset, NonFiniteWordsAgreeInBothForms) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> cases = {
        {nan, -1.0f, 1.0f, 2.0f}, {0.0f, nan, 1.0f, 2.0f}, {0.0f, -1.0f, nan, 2.0f},
        {0.0f, -1.0f, 1.0f, nan}, {inf, -1.0f, 1.0f, 2.0f}, {0.0f, -inf, inf, -inf},
    };
    for (const auto& w : cases) {
        LineImage image;
        std::vector<EntryWords> entries(6, EntryWords{.line = w[0], .low_limit = w[1], .high_limit = w[2]});
        image.SetEntries(entries, 6);
        image.image().Write<int32_t>(kSpreadWord, 1);
        image.image().Write<int32_t>(kIndexWord, 5);
        image.image().Write<float>(kDifferenceWord, w[3]);
        PPCContext ctx = image.Context();
        ctx.r4 = kSpreadWord;
        ctx.r5 = kIndexWord;
        ctx.r6 = kDifferenceWord;
        ExpectSame(image.Compare(Fn::kSpreadOffset, ctx));
        ExpectSame(image.Compare(Fn::kClampOffset, [&] {
            PPCContext c = ctx;
            c.r4 = image.Entry(5);
            c.r5 = kIndexWord;
            c.r6 = kSpreadWord;
            return c;
        }()));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace line_test
