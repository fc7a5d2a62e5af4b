// Matrix::Scale: the identity laid out in its frame, copied to the output
// through the title's memcpy, the three factors put on the diagonal bit for
// bit; on both title-constant sets (it reads none of them) and at the top of
// the guest window.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "marker_world.h"
#include "records/scenery_markers.h"
#include "support/title_constants.h"

extern "C" void sub_820F2EF8(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::marker_world;
using test_support::physics::ConstantSet;
namespace sm = ::scenery_markers;

constexpr uint32_t kOut = 0x46000000u;
constexpr uint32_t kVector = 0x46001000u;
constexpr uint32_t kOneBits = 0x3F800000u;

using Words = std::array<uint32_t, 16>;

// The host model: the identity, then out +0, +20, +40 = the factors' words.
Words Model(const std::array<uint32_t, 3>& s) {
    Words m{};
    for (uint32_t i = 0; i < 4; ++i) m[5 * i] = kOneBits;
    m[0] = s[0];
    m[5] = s[1];
    m[10] = s[2];
    return m;
}

struct ScaleRun {
    Words out{};
    PPCContext before{};
};

ScaleRun Scale(MarkerWorld& w, uint32_t out, uint32_t vector, const std::array<uint32_t, 3>& s) {
    for (uint32_t i = 0; i < 3; ++i) w.image.Write<uint32_t>(vector + 4 * i, s[i]);
    for (uint32_t i = 0; i < 16; ++i) w.image.Write<uint32_t>(out + 4 * i, 0xDEAD0000u + i);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = out | 0x5A5A5A5A00000000ull;
    ctx.r4 = vector | 0xC3C3C3C300000000ull;
    ctx.lr = kTestReturn;
    for (unsigned n = 14; n < 32; ++n) ctx.gpr(n) = 0x2222222200000000ull + n;
    ScaleRun run{.out = {}, .before = ctx};
    sub_820F2EF8(ctx, w.image.base());
    EXPECT_EQ(ctx.r1, run.before.r1);
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), kTestReturn);
    for (unsigned n = 14; n < 32; ++n) EXPECT_EQ(ctx.gpr(n), run.before.gpr(n)) << "r" << n;
    for (uint32_t i = 0; i < 16; ++i) run.out[i] = w.image.Read<uint32_t>(out + 4 * i);
    return run;
}

class ScaleOnBothSets : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(ScaleOnBothSets, PutsTheFactorsOnTheIdentitysDiagonal) {
    MarkerWorld w;
    test_support::physics::WriteTitleConstants(w.image, GetParam());
    const ScaleRun run = Scale(w, kOut, kVector, {0x40000000u, 0x40400000u, 0x40800000u});  // 2, 3, 4
    EXPECT_EQ(run.out, Model({0x40000000u, 0x40400000u, 0x40800000u}));
    EXPECT_EQ(run.out[15], kOneBits);  // the diagonal 2, 3, 4, 1
}

// Factors whose words a float conversion could change: signalling and quiet
// NaNs, infinities, a denormal, negative zero, the largest single.
TEST_P(ScaleOnBothSets, CopiesEachFactorWordForWord) {
    MarkerWorld w;
    test_support::physics::WriteTitleConstants(w.image, GetParam());
    const std::vector<std::array<uint32_t, 3>> vectors = {
        {0x7F800001u, 0xFFC00000u, 0x7F800000u},
        {0x00000001u, 0x80000000u, 0x807FFFFFu},
        {0x7F7FFFFFu, 0xFF800000u, 0x7FBFFFFFu},
    };
    for (const auto& s : vectors) EXPECT_EQ(Scale(w, kOut, kVector, s).out, Model(s));
}

INSTANTIATE_TEST_SUITE_P(Sets, ScaleOnBothSets, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// The identity lies in the frame's +80 to +143 and reaches the output
// through one memcpy of 64 bytes from the function's site.
TEST(Scale, CopiesTheIdentityFromItsFrameWithTheTitlesMemcpy) {
    MarkerWorld w;
    ScaleRun run = Scale(w, kOut, kVector, {0x3F000000u, 0x3F000000u, 0x3F000000u});
    const uint32_t frame = static_cast<uint32_t>(run.before.r1) - sm::frames::kScale;
    EXPECT_EQ(w.image.Read<uint32_t>(frame), static_cast<uint32_t>(run.before.r1));  // the back chain
    Words identity{};
    for (uint32_t i = 0; i < 16; ++i) identity[i] = w.image.Read<uint32_t>(frame + sm::frames::kScaleIdentity + 4 * i);
    EXPECT_EQ(identity, Model({kOneBits, kOneBits, kOneBits}));
    const auto copies = w.fakes.CallsTo(sm::fn::kMemcpy);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(copies[0].at_entry.r3), kOut);
    EXPECT_EQ(static_cast<uint32_t>(copies[0].at_entry.r4), frame + sm::frames::kScaleIdentity);
    EXPECT_EQ(static_cast<uint32_t>(copies[0].at_entry.r5), 64u);
    EXPECT_EQ(static_cast<uint32_t>(copies[0].at_entry.lr), sm::sites::kScaleCopy);
}

// The output matrix and the factors each ending at 2^32.
TEST(Scale, WritesAMatrixEndingAtTheTopOfTheWindow) {
    MarkerWorld w;
    constexpr uint32_t kTopOut = 0xFFFFFFC0u;
    constexpr uint32_t kTopVector = 0xFFFFFFB0u;  // 12 bytes below the matrix
    const std::array<uint32_t, 3> s = {0xC0000000u, 0x3E800000u, 0x41200000u};
    EXPECT_EQ(Scale(w, kTopOut, kTopVector + 4, s).out, Model(s));
    // The factors in the window's last 12 bytes.
    EXPECT_EQ(Scale(w, kOut, 0xFFFFFFF4u, s).out, Model(s));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
