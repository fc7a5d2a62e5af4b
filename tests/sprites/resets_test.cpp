// The sprite records' reset: both forms of the four-corner and the 500-quad
// resets on pattern-filled records, against a host model of the title's
// rule (C1 into the rows' w, the header words 0, the identity as literals,
// C1 into each corner's w, nothing else), also with a list that ends at the
// top of the guest window.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "sprites/flags.h"
#include "sprites/resets.h"
#include "sprites_fixture.h"
#include "support/differential.h"

namespace sprites_test {
namespace {
namespace QEL_TEST_UNIT {

namespace wl = ::overlay_sprites::world_sprites::list;
namespace sl = ::overlay_sprites::sprite_list;

using ResetsTest = SpritesTest;

void Fill(const GuestImage& image, uint32_t at, uint32_t size) {
    for (uint32_t o = 0; o < size; o += 4) image.Write<uint32_t>(at + o, 0xA0000000u ^ (o * 0x9E3779B1u));
}

void ResetModel(const GuestImage& m, uint32_t at, uint32_t corners) {
    const uint32_t one = m.Read<uint32_t>(0x82000A30u);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) m.Write<uint32_t>(at + 16 * r + 4 * c, r == c ? 0x3F800000u : 0u);
    for (const uint32_t w : {64u, 68u, 72u}) m.Write<uint32_t>(at + w, 0);
    for (uint32_t i = 0; i < corners; ++i) m.Write<uint32_t>(at + 92 + 16 * i, one);
}

struct ResetCase {
    const char* name;
    PPCFunc* function;
    uint32_t at, size, corners;
};

TEST_P(ResetsTest, BothFormsAsTheTitlesRule) {
    const ResetCase kCases[] = {
        {"FourCorners", &sub_8211EB60, 0x40240000u, sl::kRecordSize, sl::kCornerCount},
        {"TwoThousandCorners", &sub_821298C0, 0x40300000u, wl::kFullSize, wl::kCornerCount},
        {"TwoThousandCornersAtTheTop", &sub_821298C0, 0u - wl::kFullSize, wl::kFullSize, wl::kCornerCount},
        {"FourCornersAtTheTop", &sub_8211EB60, 0u - 240u, sl::kRecordSize, sl::kCornerCount},
    };
    for (const ResetCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Fill(image_, c.at, c.size);
        const PPCContext ctx = Context(c.at);
        EXPECT_SAME_FORMS(image_, ctx, c.function, FLAGS_native_sprites_storage_());
        GuestImage model = image_.Clone();
        ResetModel(model, c.at, c.corners);
        sprites::ResetSprites(image_.base(), c.at, c.corners);
        EXPECT_EQ(Differences(image_, model), std::vector<uint32_t>{});
    }
}

// The 500-quad reset leaves every corner's x, y and z, the colours, the
// per-quad words and the count and texture as they were.
TEST_P(ResetsTest, TheListResetKeepsTheQuads) {
    constexpr uint32_t kAt = 0x40300000u;
    Fill(image_, kAt, wl::kFullSize);
    const GuestImage before = image_.Clone();
    PPCContext ctx = Context(kAt);
    sub_821298C0(ctx, image_.base());
    for (uint32_t o = wl::kCorners; o < wl::kFullSize; o += 4) {
        const bool corner_w = o < wl::kColours && (o - wl::kCorners) % 16 == 12;
        if (!corner_w) { ASSERT_EQ(image_.Read<uint32_t>(kAt + o), before.Read<uint32_t>(kAt + o)) << o; }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ResetsTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace sprites_test
