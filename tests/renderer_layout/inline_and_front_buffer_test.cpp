// An inline draw's place in the mirror's inline vertex area and its fetch
// constant words, and the front buffer's size from its texture.
#include <gtest/gtest.h>

#include "graphics/renderer_layout/front_buffer.h"
#include "graphics/renderer_layout/inline_vertices.h"
#include "renderer_layout/case_name.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using native::InlineMirrors;

struct PlacementCase {
    const char* name;
    uint32_t bump, vertices, stride;
    InlineMirrors mirrors;
    bool fits;
    // The mirror, address and size are compared only when the draw fits. The bump is compared
    // either way, since a draw that fails must leave it unchanged.
    uint32_t mirror, address, size, bump_after;
};

class InlinePlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(InlinePlacementTest, PlacesTheVertices) {
    const auto& c = GetParam();
    const native::InlinePlacement place = native::PlaceInlineVertices(c.bump, c.vertices, c.stride, c.mirrors);
    EXPECT_EQ(place.fits, c.fits);
    EXPECT_EQ(place.bump, c.bump_after);
    if (c.fits) {
        EXPECT_EQ(place.mirror, c.mirror);
        EXPECT_EQ(place.address, c.address);
        EXPECT_EQ(place.size, c.size);
    }
}

// The values are, in order: whether placement goes by tick, the frames in flight, the mirror being
// read, and the frame's slot.
constexpr InlineMirrors kByTickReadingMirror1 = {true, 2, 1, 0};
constexpr InlineMirrors kByTickReadingMirror0 = {true, 2, 0, 1};
constexpr InlineMirrors kPerFrameSlot1 = {false, 2, 0, 1};

// By tick, the vertices go into the mirror being read, and two frames in flight split its 32 MiB
// into halves of 0x1000000 bytes: slot 1 starts at 0x2102BFFC. Per frame, the slot picks the
// mirror and the draw may use the whole area. The bump is rounded up to 16 first, so 100 becomes
// 112 and 36 bytes end at 148. A draw of 0xFFFFF1 bytes from 0x10 ends at 0x1000001, one past its
// half. The size 0x10001 * 0x10000 would wrap to 0x10000 in 32 bits and seem to fit, so the
// product needs 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Draws, InlinePlacementTest,
    testing::Values(
        // Render-only lists read the mirror the last logic list read, and the
        // bump offset starts again each frame: consecutive frames in flight
        // must write apart, or a frame overwrites vertices the one before it
        // may still be drawing.
        PlacementCase{"ByTickFrameSlot0WritesTheFirstHalfOfTheReadMirror", 0, 4, 24, {true, 2, 1, 0}, true, 1,
                      0x2002BFFC, 96, 96},
        PlacementCase{"ByTickFrameSlot1WritesTheSecondHalfOfTheReadMirror", 0, 4, 24, {true, 2, 1, 1}, true, 1,
                      0x2102BFFC, 96, 96},
        PlacementCase{"TheStartIsRoundedUpTo16", 100, 3, 12, kByTickReadingMirror0, true, 0, 0x2102BFFC + 112, 36, 148},
        PlacementCase{"ByTickAPartIsFilledExactly", 0x10, 0x1000, 0xFF0, kByTickReadingMirror0, true, 0,
                      0x2102BFFC + 0x10, 0xFF0000, 0xFF0010},
        PlacementCase{"ByTickOneBytePastThePartFails", 0x10, 0xFFFFF1, 1, kByTickReadingMirror1, false, 0, 0, 0, 0x10},
        PlacementCase{"PerFrameTheFramesMirrorTakes32MiB", 0, 0x200000, 16, kPerFrameSlot1, true, 1, 0x2002BFFC,
                      0x2000000, 0x2000000},
        PlacementCase{"PerFrameOnePastTheAreaFails", 16, 0x200000, 16, kPerFrameSlot1, false, 0, 0, 0, 16},
        PlacementCase{"NoVerticesFail", 32, 0, 16, kByTickReadingMirror0, false, 0, 0, 0, 32},
        PlacementCase{"NoStrideFails", 32, 6, 0, kByTickReadingMirror0, false, 0, 0, 0, 32},
        PlacementCase{"ASizePast32BitsFails", 0, 0x10001, 0x10000, kPerFrameSlot1, false, 0, 0, 0, 0},
        PlacementCase{"NoFramesInFlightFail", 0, 4, 24, {true, 0, 0, 0}, false, 0, 0, 0, 0},
        PlacementCase{"AReadMirrorPastTheFramesFails", 0, 4, 24, {true, 2, 2, 0}, false, 0, 0, 0, 0},
        PlacementCase{"ByTickAFrameSlotPastTheFramesFails", 0, 4, 24, {true, 2, 0, 2}, false, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Six words hold three two-word vertex constants. As 95 = 31 * 3 + 2, it is the last pair of its
// group, and the first two pairs get filler words. The address has its two low bits set, turning
// 0x2002BFFC into 0x2002BFFF.
TEST(InlineFetchWords, PointFetchConstant95AtTheVertices) {
    EXPECT_EQ(native::InlineFetchWords(0x2002BFFC, 96), (std::array<uint32_t, 6>{1, 0, 1, 0, 0x2002BFFF, 0x10000062}));
    // Here 0x10000067 is masked to 0x64 and then gets the fixed bits 0x10000002, giving
    // 0x10000066. Without the mask, bit 0 of the size would leak into the word.
    EXPECT_EQ(native::InlineFetchWords(0x2102C00C, 0x10000067)[5], 0x10000066u)
        << "bits 0, 1 and 28 of the size cleared";
}

TEST(FrontBufferSize, ComesFromTheTexturesFetchConstant) {
    test_support::GuestImage image;
    constexpr uint32_t kTexture = test_support::kScratch + 0x200;
    image.Write<uint32_t>(kTexture + 32, 0xFFFFFFC0u | 0x06);  // format 6, other bits set
    // The word holds width - 1 in its low 13 bits and height - 1 in the next 13. The six bits
    // above are set to show that they are masked off.
    image.Write<uint32_t>(kTexture + 36, 0xFC000000u | 1279 | 719 << 13);
    EXPECT_EQ(native::FrontBufferSize(image.base(), kTexture), (native::Extent{1280, 720}));
    EXPECT_EQ(native::FrontBufferFormat(image.base(), kTexture), 6u);
    // With no texture the size is 1x1, so a caller does not get an empty extent.
    EXPECT_EQ(native::FrontBufferSize(image.base(), 0), (native::Extent{1, 1})) << "no texture";
    EXPECT_EQ(native::FrontBufferFormat(image.base(), 0), 0u);
    // The largest field value, 8191, stands for 8192, so adding the one must not be cut back to 13
    // bits.
    image.Write<uint32_t>(kTexture + 36, 0x1FFF | 0x1FFFu << 13);
    EXPECT_EQ(native::FrontBufferSize(image.base(), kTexture), (native::Extent{8192, 8192})) << "the largest";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
