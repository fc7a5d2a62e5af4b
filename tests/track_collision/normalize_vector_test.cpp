// The vector normalisation, native against the title's inline vector steps:
// vectors whose lanes or squared length reach where flush-to-zero and
// denormals-are-zero change a step (a denormal lane, w included; lanes below
// 2^-51; a squared length near the top of the range, where 1/d is denormal),
// and plain ones; in place and from one vector to another, at addresses
// taken down to 16, entered with the flush bits set and left with them clear.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "guest/fp_mode.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "track_collision/normalize_vector.h"
#include "vector_normalize.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kSource = test_support::kScratch + 0x3000u;
constexpr uint32_t kDestination = test_support::kScratch + 0x3040u;

struct Lanes {
    std::string name;
    uint32_t x, y, z, w;
};

void PrintTo(const Lanes& lanes, std::ostream* os) { *os << lanes.name; }

uint32_t B(float f) { return std::bit_cast<uint32_t>(f); }

class NormalizeVectorForms : public ::testing::TestWithParam<Lanes> {
protected:
    void Expect(uint32_t source, uint32_t destination) {
        const Lanes& v = GetParam();
        const uint32_t words[4] = {v.x, v.y, v.z, v.w};
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>((destination & ~15u) + 4 * k, 0xDDDD0000u + k);
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>((source & ~15u) + 4 * k, words[k]);
        PPCContext ctx = test_support::MakeContext();
        ctx.fp_control = 0x9FC0u;
        ctx.r3 = source, ctx.r4 = destination;
        const auto outcome = test_support::RunTwoForms(
            image_, ctx,
            [](PPCContext& c, uint8_t* base) {
                ppc_ops::EnterScalar(c);
                ppc_ops::NormalizeVectorAt(c, base, c.r3, c.r4);
            },
            [](PPCContext& c, uint8_t* base) {
                guest::ClearFlushMode(c);
                track_collision::NormalizeVector(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
            });
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
    test_support::GuestImage image_;
};

TEST_P(NormalizeVectorForms, InPlace) { Expect(kSource, kSource); }
TEST_P(NormalizeVectorForms, ToAnotherVectorAtUnalignedAddresses) { Expect(kSource + 7, kDestination + 12); }

INSTANTIATE_TEST_SUITE_P(
    Vectors, NormalizeVectorForms,
    ::testing::Values(Lanes{"Plain", B(3.0f), B(-4.0f), B(12.0f), B(1.0f)},
                      Lanes{"Zero", 0, 0x80000000u, 0, B(1.0f)},
                      Lanes{"DenormalW", B(0.6f), B(0.8f), B(0.0f), 0x00000005u},
                      Lanes{"DenormalX", 0x807FFFFFu, B(1.0f), B(2.0f), B(1.0f)},
                      Lanes{"OnlyDenormals", 0x00000001u, 0x00000002u, 0x80000003u, B(1.0f)},
                      Lanes{"LanesBelowTwoToTheMinus51", B(0x1p-60f), B(0x1p-61f), B(0x1p-62f), B(1.0f)},
                      Lanes{"SquareLengthNearTheTop", B(0x1.6p63f), B(1.0f), B(0.0f), B(1.0f)},
                      Lanes{"SquareLengthJustBelowTwoToThe100", B(0x1.fffffep49f), B(0.0f), B(0.0f), B(1.0f)},
                      Lanes{"SquareLengthOverflows", B(0x1p100f), B(1.0f), B(0.0f), B(1.0f)},
                      Lanes{"Infinity", 0x7F800000u, B(1.0f), B(0.0f), B(1.0f)},
                      Lanes{"NaNInZ", B(1.0f), B(2.0f), 0x7FC12345u, B(1.0f)},
                      Lanes{"SignallingNaNInW", B(1.0f), B(2.0f), B(3.0f), 0x7F800001u},
                      Lanes{"TinyButNormalProducts", B(0x1p-51f), B(0x1p-40f), B(0.0f), B(0x1p-51f)}),
    [](const ::testing::TestParamInfo<Lanes>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
