// The viewport and the scissor in both forms: the viewport clamped to the
// surface drawn to or to the tiling limits, its six registers, the window
// scissor words with and without the test; GetViewport's copy and its
// declines; the viewport-enable bit; SetScreenScissor dropped.
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "c_runtime/flags.h"
#include "device_state/device_fixture.h"
#include "graphics/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"

namespace device_state_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kSetViewport = 0x822A3518u;
constexpr uint32_t kSetScissorRect = 0x822A3450u;
constexpr uint32_t kScissorTestEnable = 0x822A3D20u;
constexpr uint32_t kGetViewport = 0x822A3740u;
constexpr uint32_t kGetViewportEnable = 0x822A2470u;
constexpr uint32_t kMemcpy = 0x825A7410u;
// The depth surface lies 0x100 bytes past the colour target, so both size words can exist side by
// side in the image.
constexpr uint32_t kDepth = kSurface + 0x100;

// Packs both sizes minus one, the width from bit 18 and the height from bit 3. The 0x5 fills the
// three bits below the height, so a reader that fails to shift them out gets a wrong size. 1280 x
// 720 becomes 0x13FC167D.
constexpr uint32_t SurfaceSize(uint32_t width, uint32_t height) { return ((width - 1) << 18) | ((height - 1) << 3) | 0x5; }

// Mirrors the guest's 24-byte viewport, six 32-bit fields in this order.
struct Viewport {
    uint32_t x, y, width, height;
    float min_z, max_z;
};

// Stores field by field through the image, which takes care of the guest's byte order; copying the
// host struct whole would not. The address may be a caller's source or the viewport inside the
// device record.
void WriteViewport(const GuestImage& image, uint32_t at, const Viewport& v) {
    image.Write<uint32_t>(at, v.x);
    image.Write<uint32_t>(at + 4, v.y);
    image.Write<uint32_t>(at + 8, v.width);
    image.Write<uint32_t>(at + 12, v.height);
    image.Write<float>(at + 16, v.min_z);
    image.Write<float>(at + 20, v.max_z);
}

// Target 0 of 1280 x 720 or none, a depth surface of 640 x 480 or none, the
// tiling flags and the recorded tiling targets, the tiling limits 1000 x 600.
struct Surfaces {
    bool target;
    bool depth;
    // 0 limits by the bound surface, 0x10 applies the tiling limits whatever is bound, and 0x20
    // applies them only while the recorded targets equal the bound ones.
    uint8_t tiling_flags;
    bool recorded_match;  // the tiling copies hold the bound surfaces
};

void WriteSurfaces(const GuestImage& image, const Surfaces& s) {
    // Both size words are written even when a surface is not bound, so the pointers below alone
    // decide which one limits the viewport.
    image.Write<uint32_t>(kSurface + 0x24, SurfaceSize(1280, 720));
    image.Write<uint32_t>(kDepth + 0x24, SurfaceSize(640, 480));
    // Five slots: the colour targets, of which only slot 0 is ever bound here, then depth in slot
    // 4.
    const uint32_t bound[5] = {s.target ? kSurface : 0, 0, 0, 0, s.depth ? kDepth : 0};
    for (uint32_t i = 0; i < 5; ++i) {
        image.Write<uint32_t>(kDevice + ds::kRenderTargets + 4 * i, bound[i]);
        // The mismatching value is neither null nor a bound surface, so all five recorded slots
        // differ, the empty ones included.
        image.Write<uint32_t>(kDevice + ds::kTilingTargets + 4 * i, s.recorded_match ? bound[i] : kSurface + 0x200);
    }
    image.Write<uint8_t>(kDevice + ds::kTilingFlag, s.tiling_flags);
    // Smaller than the 1280 x 720 target, so the result tells which limit was used. A viewport at
    // x 900 with width 300 ends at 1200: it fits the target and stays 300, but is cut to 100 by
    // the tiling limit.
    image.Write<uint32_t>(kDevice + ds::kTilingWidthLimit, 1000);
    image.Write<uint32_t>(kDevice + ds::kTilingHeightLimit, 600);
}

struct ViewportCase {
    const char* name;
    Surfaces surfaces;
    Viewport viewport;
    // What the device must keep, which is the smaller of the requested size and limit minus
    // origin.
    uint32_t stored_width, stored_height;
};

void PrintTo(const ViewportCase& c, std::ostream* out) { *out << c.name; }

// The target wins over the depth surface when both are bound. At x 1200 and y 700 the 1280 x 720
// target leaves 80 x 20, and at y 720 it leaves a height of 0, which is accepted and not rejected.
const ViewportCase kViewportCases[] = {
    {"InsideTheTargetIsKept", {true, true, 0, true}, {10, 20, 100, 50, 0.25f, 0.75f}, 100, 50},
    {"WiderThanTheTargetEndsAtItsEdge", {true, false, 0, true}, {1200, 700, 200, 100, 0.0f, 1.0f}, 80, 20},
    {"WithoutATargetTheDepthSurfaceLimits", {false, true, 0, true}, {600, 0, 100, 900, 0.0f, 1.0f}, 40, 480},
    {"UnderTilingTheTilingLimitsHold", {true, true, 0x10, false}, {900, 500, 300, 300, 0.0f, 1.0f}, 100, 100},
    {"TilingIfUnchangedHoldsWithTheRecordedTargets", {true, true, 0x20, true}, {900, 500, 300, 300, 0.0f, 1.0f}, 100,
     100},
    {"TilingIfUnchangedFallsBackOnAChangedTarget", {true, true, 0x20, false}, {900, 500, 300, 300, 0.0f, 1.0f}, 300,
     220},
    {"AZeroHeightGivesANegativeZeroScale", {true, false, 0, true}, {0, 720, 64, 64, -1.0f, 3.0f}, 64, 0},
};

class SetViewportTest : public testing::TestWithParam<ViewportCase> {};

TEST_P(SetViewportTest, BothFormsClampStoreAndSetTheRegisters) {
    const ViewportCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 41);
    WriteSurfaces(image, c.surfaces);
    WriteViewport(image, kSource, c.viewport);
    // The seed could leave the scissor test on, so it is switched off to make the scissor words
    // depend on the viewport alone.
    image.Write<uint32_t>(kDevice + ds::kScissorTestEnable, 0);
    const auto outcome = CallBoth(image, kSetViewport, {kSource});
    const GuestImage& after = outcome.native_image;
    const float k = 0.5f;
    // Scale and offset both come from the clamped size. A stored width of 80 at x 1200 gives a
    // scale of 40 and an offset of 1240, the centre of what is left.
    const float w = static_cast<float>(c.stored_width) * k, h = static_cast<float>(c.stored_height) * k;
    EXPECT_EQ(after.Read<uint32_t>(kDevice + ds::kViewport + 8), c.stored_width);
    EXPECT_EQ(after.Read<uint32_t>(kDevice + ds::kViewport + 12), c.stored_height);
    EXPECT_EQ(after.Read<float>(kDevice + ds::PlaceOf(0x210F).offset), w);
    EXPECT_EQ(after.Read<float>(kDevice + ds::PlaceOf(0x2110).offset), static_cast<float>(c.viewport.x) + w);
    // Compared as bits because -0.0f == 0.0f holds, so a float comparison would accept a zero
    // height with the wrong sign.
    EXPECT_EQ(after.Read<uint32_t>(kDevice + ds::PlaceOf(0x2111).offset), Bits(h) ^ 0x80000000u);
    EXPECT_EQ(after.Read<float>(kDevice + ds::PlaceOf(0x2112).offset), static_cast<float>(c.viewport.y) + h);
    // The depth range is not clamped to 0-1: the case from -1 to 3 expects a scale of 4.
    EXPECT_EQ(after.Read<float>(kDevice + ds::PlaceOf(0x2113).offset), c.viewport.max_z - c.viewport.min_z);
    EXPECT_EQ(after.Read<float>(kDevice + ds::PlaceOf(0x2114).offset), c.viewport.min_z);
    // 0xFC is bits 2 to 7, one for each register from 0x210F (bit 7) down to 0x2114 (bit 2). The
    // window scissor words are rewritten too but add no dirty bit.
    EXPECT_EQ(ReadDirtyWords(after), (DirtyWords{{0, 0, 0, 0xFC, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Viewports, SetViewportTest, testing::ValuesIn(kViewportCases),
                         [](const auto& info) { return info.param.name; });

// The y scale is the product with its sign flipped: a zero height gives
// 0x80000000 (negative zero), a height of 300 with K = 0.5 gives -150.
TEST(SetViewport, TheYScaleIsTheNegatedProduct) {
    // The sign has to be flipped on the product. Subtracting it from zero would agree for 300 but
    // give positive zero for a height of 0.
    for (const auto& [height, expected] : {std::pair{0u, 0x80000000u}, std::pair{300u, Bits(-150.0f)}}) {
        GuestImage image;
        PrepareDevice(image, 42);
        WriteSurfaces(image, {true, false, 0, true});
        WriteViewport(image, kSource, {0, 0, 64, height, 0.0f, 1.0f});
        const auto outcome = CallBoth(image, kSetViewport, {kSource});
        // Both forms are held to a literal, so a mistake they shared would show, which comparing
        // them with each other cannot do. 0x2890 is the word of register 0x2111.
        EXPECT_EQ(outcome.translated_image.Read<uint32_t>(kDevice + 0x2890), expected) << height;
        EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + 0x2890), expected) << height;
    }
}

// Without a target, a depth surface or tiling flags there is nothing to clamp to, and the setter
// must return before its first store. The loop starts at offset 0, so the dirty words are covered
// as well.
TEST(SetViewport, WithNoSurfaceChangesNothing) {
    GuestImage image;
    PrepareDevice(image, 43);
    WriteSurfaces(image, {false, false, 0, true});
    WriteViewport(image, kSource, {1, 2, 3, 4, 0.0f, 1.0f});
    const auto outcome = CallBoth(image, kSetViewport, {kSource});
    for (uint32_t offset = 0; offset < ds::kDeviceRecordSize; offset += 4) {
        ASSERT_EQ(outcome.native_image.Read<uint32_t>(kDevice + offset), image.Read<uint32_t>(kDevice + offset))
            << "device +0x" << std::hex << offset;
    }
}

TEST(SetViewport, WithTheScissorTestOnTheScissorWordsTakeTheIntersection) {
    GuestImage image;
    PrepareDevice(image, 44);
    WriteSurfaces(image, {true, false, 0, true});
    image.Write<uint32_t>(kDevice + ds::kScissorTestEnable, 1);
    // Left, top, right, bottom. The viewport spans x 10-110 and y 20-70, so each source supplies
    // two edges: left 50 and bottom 60 come from the rectangle, top 20 and right 110 from the
    // viewport.
    for (uint32_t i = 0; i < 4; ++i) image.Write<int32_t>(kDevice + ds::kScissorRect + 4 * i, std::array{50, 0, 400, 60}[i]);
    WriteViewport(image, kSource, {10, 20, 100, 50, 0.0f, 1.0f});
    const auto outcome = CallBoth(image, kSetViewport, {kSource});
    // Bits 15 and 31 keep whatever the seed put there, so they are masked off. The y edge is in
    // the high half and the x edge in the low half.
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + 0x2844) & 0x7FFF7FFFu, (20u << 16) | 50u);
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + 0x2848) & 0x7FFF7FFFu, (60u << 16) | 110u);
}

// The rectangle is signed: as an unsigned number a left edge of -5 would beat the viewport's 100
// in the maximum. The enable counts as on for any nonzero value tried here, 1 or 7. A rectangle
// that ends before the viewport starts is not reordered, so left 100 with right 50 is the expected
// result.
struct ScissorCase {
    const char* name;
    uint32_t enable;
    int32_t rect[4];
    uint32_t old_bits;  // bits 15 and 31 of the old words
    uint32_t top_left, bottom_right;
};

void PrintTo(const ScissorCase& c, std::ostream* out) { *out << c.name; }

// Viewport {100, 200, 300, 400}: x 100-400, y 200-600.
const ScissorCase kScissorCases[] = {
    {"TestOffTakesTheViewport", 0, {150, 250, 350, 450}, 0, (200u << 16) | 100u, (600u << 16) | 400u},
    {"TestOnTakesTheIntersection", 1, {150, 100, 350, 900}, 0, (200u << 16) | 150u, (600u << 16) | 350u},
    {"ANegativeLeftComparesSigned", 7, {-5, -5, 1000, 1000}, 0, (200u << 16) | 100u, (600u << 16) | 400u},
    {"TheOldBits15And31Stay", 0, {0, 0, 0, 0}, 0x80008000u, 0x80008000u | (200u << 16) | 100u,
     0x80008000u | (600u << 16) | 400u},
    {"ARectangleEndingBeforeTheViewportGivesItsEnd", 1, {0, 0, 50, 60}, 0, (200u << 16) | 100u, (60u << 16) | 50u},
};

class SetScissorRectTest : public testing::TestWithParam<ScissorCase> {};

TEST_P(SetScissorRectTest, BothFormsKeepTheRectangleAndWriteTheScissorWords) {
    const ScissorCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 45);
    WriteViewport(image, kDevice + ds::kViewport, {100, 200, 300, 400, 0.0f, 1.0f});
    image.Write<uint32_t>(kDevice + ds::kScissorTestEnable, c.enable);
    // The first word starts with ones in both 15-bit fields and the second with zeros. A setter
    // that merged its edges into the old fields instead of replacing them would leave ones behind
    // in the first.
    image.Write<uint32_t>(kDevice + 0x2844, c.old_bits | 0x7FFF7FFF);
    image.Write<uint32_t>(kDevice + 0x2848, c.old_bits);
    for (uint32_t i = 0; i < 4; ++i) image.Write<int32_t>(kSource + 4 * i, c.rect[i]);
    const auto outcome = CallBoth(image, kSetScissorRect, {kSource});
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + 0x2844), c.top_left);
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + 0x2848), c.bottom_right);
    // The rectangle is kept as given, negative edges included and with the test off too, because
    // turning the test on later recomputes from it.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(outcome.native_image.Read<int32_t>(kDevice + ds::kScissorRect + 4 * i), c.rect[i]);
    // The scissor words lie between two register blocks, after 0x200F and before 0x2100, and the
    // setter marks no dirty bit for them.
    EXPECT_EQ(ReadDirtyWords(outcome.native_image), DirtyWords{});
}

INSTANTIATE_TEST_SUITE_P(Scissors, SetScissorRectTest, testing::ValuesIn(kScissorCases),
                         [](const auto& info) { return info.param.name; });

TEST(ScissorTestEnable, StoresTheEnableAndRecomputesFromTheKeptRectangle) {
    GuestImage image;
    PrepareDevice(image, 46);
    WriteViewport(image, kDevice + ds::kViewport, {100, 200, 300, 400, 0.0f, 1.0f});
    // Both inputs are placed straight in the record, since this setter receives only the enable.
    // Left becomes max(100, 150) = 150 and top max(200, 100) = 200.
    for (uint32_t i = 0; i < 4; ++i) image.Write<int32_t>(kDevice + ds::kScissorRect + 4 * i, std::array{150, 100, 350, 900}[i]);
    const auto outcome = CallBoth(image, kScissorTestEnable, {1});
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + ds::kScissorTestEnable), 1u);
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + 0x2844) & 0x7FFF7FFFu, (200u << 16) | 150u);
}

struct GetViewportCase {
    const char* name;
    uint32_t device;
    uint32_t destination;
    bool native_copies;  // false: the native declines and the translated copy runs
};

void PrintTo(const GetViewportCase& c, std::ostream* out) { *out << c.name; }

// Each declining case breaks one condition of the native copy. The viewport takes 24 bytes, so a
// destination at 0x3FFFFFF0 has its last 8 bytes past 0x40000000, and one 8 bytes into the
// viewport overlaps its remaining 16. In the aliasing case the addresses differ, so a comparison
// of plain guest addresses would find no overlap.
const GetViewportCase kGetViewportCases[] = {
    {"APlainDestinationIsCopiedNatively", kDevice, kSource, true},
    {"ADestinationInAPhysicalViewDeclines", kDevice, 0xA0021000u, false},
    {"ADestinationOverlappingTheViewportDeclines", kDevice, kDevice + ds::kViewport + 8, false},
    {"ADestinationAliasingTheViewportDeclines", 0x80010000u, 0x90010000u + ds::kViewport + 12, false},
    {"ADestinationRunningIntoTheNextRegionDeclines", kDevice, 0x3FFFFFF0u, false},
};

class GetViewportTest : public testing::TestWithParam<GetViewportCase> {};

TEST_P(GetViewportTest, CopiesTheViewportAndAnswersTheDestination) {
    const GetViewportCase& c = GetParam();
    GuestImage image;
    SeedDeviceRecord(image, 47, c.device);
    FakeCallees fakes(image);
    // Held off so that calls to memcpy arrive at the fake bound below, where they are counted.
    ScopedSwitch memcpy_switch(FLAGS_native_memcpy_storage_(), false);
    // The fake has to copy for real, because the destination is read back afterwards. It uses
    // memmove since some cases overlap source and destination, which std::memcpy does not allow.
    fakes.BindBody(kMemcpy, [](PPCContext& ctx, uint8_t* base) {
        std::memmove(base + static_cast<uint32_t>(ctx.r3), base + static_cast<uint32_t>(ctx.r4), ctx.r5);
    });
    PPCContext ctx = DeviceContext(c.device);
    ctx.r4 = c.destination;
    const auto outcome = RunDeviceForms(image, ctx, kGetViewport, {}, c.device);
    ExpectSameForms(outcome);
    EXPECT_EQ(outcome.native.r3, c.destination);
    // One call comes from the translated form in each case; a second one means the native form
    // declined and fell back to the translated copy.
    EXPECT_EQ(fakes.CallCount(kMemcpy), c.native_copies ? 1u : 2u);  // the translated form copies through memcpy
    for (uint32_t i = 0; i < 24; i += 4) {
        // The expected words come from the image as it was before the call. In the overlapping
        // cases the copy overwrites part of the record's own viewport, so the result image no
        // longer holds the source.
        EXPECT_EQ(outcome.native_image.Read<uint32_t>(c.destination + i), image.Read<uint32_t>(c.device + ds::kViewport + i));
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, GetViewportTest, testing::ValuesIn(kGetViewportCases),
                         [](const auto& info) { return info.param.name; });

TEST(GetViewportEnable, AnswersBitZeroOfRegister2206) {
    // 3 has bit 1 set as well, so the answer 1 shows that the word is masked; 0xFFFFFFFE has
    // everything but bit 0 and must give 0. Offset 0x28CC is 0x28B4, the word of register 0x2200,
    // plus 4 * 6.
    for (const auto& [word, expected] : {std::pair{0x00000003u, 1u}, std::pair{0xFFFFFFFEu, 0u}}) {
        GuestImage image;
        PrepareDevice(image, 48);
        image.Write<uint32_t>(kDevice + 0x28CC, word);
        const auto outcome = CallBoth(image, kGetViewportEnable, {});
        EXPECT_EQ(outcome.native.r3, expected);
    }
}

TEST(SetScreenScissor, IsDroppedUnderTheSwitchAndRunsItsBodyWithout) {
    GuestImage image;
    PrepareDevice(image, 49);
    FakeCallees fakes(image);
    fakes.BindBody(0x822A0F80u);
    PPCContext ctx = DeviceContext();
    {
        // The inner scope ends this switch before the other one is set up below, so the two
        // overrides of the flag do not nest.
        ScopedSwitch on(FLAGS_native_device_state_storage_(), true);
        sub_822A0F80(ctx, image.base());
        EXPECT_EQ(fakes.CallCount(0x822A0F80u), 0u);
    }
    ScopedSwitch off(FLAGS_native_device_state_storage_(), false);
    sub_822A0F80(ctx, image.base());
    // The count runs over both calls, so 1 means that only the call with the switch off reached
    // the body.
    EXPECT_EQ(fakes.CallCount(0x822A0F80u), 1u);
}

// With the switch off the screen scissor's own body runs, and it leaves what
// the dropped form leaves: the record, r3 and every other guest byte.
TEST(SetScreenScissor, ItsBodyWithTheSwitchOffLeavesWhatTheDroppedFormLeaves) {
    GuestImage image;
    PrepareDevice(image, 50);
    PPCContext ctx = DeviceContext();
    ctx.lr = 0x82105678u;
    EXPECT_SAME_DEVICE_FORMS(image, ctx, 0x822A0F80u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_test
