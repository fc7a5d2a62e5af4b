// The state executors over a device record with the real setters: each
// executor runs once with the translated setters and once with the native
// ones (native_device_state off and on, each on its own copy of the image),
// both must leave the same record, dirty words and guest bytes, and the words
// the command names must hold what it asks for. One row per command id
// whose executor calls device-state setters.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/device_state/register_shadow.h"
#include "qel_pch.h"
#include "records/command_replay.h"
#include "support/device_forms.h"
#include "support/render_recording.h"

namespace command_replay_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ds = graphics::device_state;
namespace cr = command_replay;
using test_support::DirtyWords;
using test_support::GuestImage;
using test_support::kDevice;
using test_support::kDeviceResources;
using test_support::SlotWords;

constexpr uint32_t kItems = kDeviceResources + 0x800;
constexpr uint32_t kTextureA = kDeviceResources;
constexpr uint32_t kTextureB = kDeviceResources + 0x100;
constexpr uint32_t kSurfaceB = kDeviceResources + 0x300;
constexpr uint32_t kCaptured = kDeviceResources + 0x600;
constexpr uint32_t kFenceList = kDeviceResources + 0x1000;
constexpr uint32_t kViewportScale = 0x82001BE4u;
// The window scissor words (between register blocks 0x2000 and 0x2100).
constexpr uint32_t kScissorTopLeft = 0x2844;
constexpr uint32_t kScissorBottomRight = 0x2848;

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// After the run, (device word & mask) == bits.
struct Expected {
    uint32_t offset;
    uint32_t mask;
    uint32_t bits;
};
Expected Word(uint32_t offset, uint32_t value) { return {offset, ~0u, value}; }

struct NativeRow {
    const char* name;
    uint32_t executor;  // the list form's guest address
    uint32_t n, w2;
    std::vector<SlotWords> items;  // from the slot after the header
    std::function<void(const GuestImage&)> arrange;
    std::vector<Expected> expected;
    // The dirty words from all zero, where the command fixes them (the
    // target bindings leave theirs to the setters' own rules, which both
    // forms must still agree on).
    std::optional<DirtyWords> dirty;
    // The slot form, where the command has one: its executor, its header
    // (the items follow it, as `slot_items` or else as `items`).
    uint32_t slot_executor = 0;
    SlotWords slot_header = {};
    std::vector<SlotWords> slot_items = {};
};

void PrintTo(const NativeRow& row, std::ostream* out) { *out << row.name; }

void Nothing(const GuestImage&) {}

void Set(const GuestImage& image, uint32_t offset, uint32_t value) { image.Write<uint32_t>(kDevice + offset, value); }

// A resource with its fence word, and the device's fences such that the one
// a binding replaces takes the current fence.
void Resources(const GuestImage& image) {
    image.Write<uint32_t>(kTextureA, 0x12345603u);
    image.Write<uint32_t>(kTextureB, 0x0000000Fu);
    for (uint32_t resource : {kTextureA, kTextureB}) image.Write<uint32_t>(resource + 8, 0x0BADF00Du);
    Set(image, ds::kCurrentFence, 0x77);
    Set(image, ds::kFenceMask, 0x0F);
    Set(image, ds::kPendingFenceWrite, kFenceList);
    Set(image, ds::kPendingFenceEnd, kFenceList + 64);
}

// A colour surface for target 1: its info and colour words and a size of
// 640 x 360.
void SurfaceForTargetOne(const GuestImage& image) {
    image.Write<uint32_t>(kSurfaceB + 0x18, 0x10u);
    image.Write<uint32_t>(kSurfaceB + 0x1C, 0x00050000u);
    image.Write<uint32_t>(kSurfaceB + 0x24, (639u << 18) | (359u << 3));
    for (uint32_t i = 0; i < 5; ++i) Set(image, ds::kRenderTargets + 4 * i, 0);
    image.Write<uint8_t>(kDevice + ds::kTilingFlag, 0);
    Set(image, ds::kColorWriteEnableValues + 4, 0x1234567Cu);
    ds::StoreRegister(image.base(), kDevice, 0x2104, 0xFFFFFF0Fu);
}

// Target 0 of 1280 x 720 for the viewport to clamp against.
void TargetForTheViewport(const GuestImage& image) {
    image.Write<uint32_t>(kSurfaceB + 0x24, (1279u << 18) | (719u << 3) | 0x5);
    Set(image, ds::kRenderTargets, kSurfaceB);
    Set(image, ds::kDepthStencilSurface, 0);
    image.Write<uint8_t>(kDevice + ds::kTilingFlag, 0);
    Set(image, ds::kScissorTestEnable, 0);
}

void ViewportForTheScissor(const GuestImage& image) {
    const uint32_t viewport[] = {100, 200, 300, 400, Bits(0.0f), Bits(1.0f)};
    for (uint32_t i = 0; i < 6; ++i) Set(image, ds::kViewport + 4 * i, viewport[i]);
    for (uint32_t i = 0; i < 4; ++i) Set(image, ds::kScissorRect + 4 * i, 0);
    Set(image, kScissorTopLeft, 0);
    Set(image, kScissorBottomRight, 0);
}

constexpr uint32_t kZWriteEnable = 0x822A1920u;  // a render-state setter
constexpr uint32_t kAddressU = 0x822A31A0u;      // a sampler-state setter
constexpr uint32_t kState = 0x20, kSamplerState = 0x14;

const NativeRow kRows[] = {
    {"RenderStatesRunTheSetterTheDeviceTableNames", 0x8258FBD0u, 1, 0, {{kState, 1, 0, 0}},
     [](const GuestImage& image) {
         Set(image, ds::kRenderStateSetters + kState, kZWriteEnable);
         image.PlaceInLookupTable(kZWriteEnable, &sub_822A1920);
     },
     {{0x28B4, 0x4, 0x4}}, {{0, 0, 1ull << 11, 0, 0}}, 0x8258EF60u, {1, 1, 0, 0}},
    {"SamplerStatesRunTheSamplerSetterTheDeviceTableNames", 0x8258FC30u, 1, 0, {{5, kSamplerState, 0xF, 0}},
     [](const GuestImage& image) {
         Set(image, ds::kSamplerStateSetters + kSamplerState, kAddressU);
         image.PlaceInLookupTable(kAddressU, &sub_822A31A0);
     },
     {{ds::FetchConstantOffset(5), 0x1C00, 0x1C00}}, {{0, 0, 0x0000004000000000ull, 0, 0}}, 0x8258EFC0u, {2, 1, 0, 0}},
    {"BlendControlWritesTargetTwosRegister", 0x8258FC90u, 1, 0, {{2, 0xA1B2C3D4u, 0, 0}}, Nothing,
     {Word(0x28DC, 0xA1B2C3D4u)}, {{0, 0, (1ull << 1) | (1ull << 49), 0, 0}}, 0x8258F028u, {3, 1, 0, 0}},
    {"TextureBindsStageThreeWithItsFetchBit", 0x8258FCE0u, 1, 0, {{3, kTextureB, 0, 0}},
     [](const GuestImage& image) {
         Resources(image);
         Set(image, ds::kSamplerTextures + 12, kTextureA);
     },
     {Word(ds::kSamplerTextures + 12, kTextureB), Word(kTextureA + 8 - kDevice, 0x77)},
     {{0, 0, 0x0000010000000000ull, 0, 0}}, 0x8258F080u, {4, 1, 0, 0}},
    {"VertexFloatConstantsFillTheirRegistersAndMarkTheirBlock", 0x8258FD48u, 2, (1u << 16) | (4u << 8),
     {{Bits(1.0f), Bits(2.0f), Bits(3.0f), Bits(4.0f)}, {0x7FC00001u, 0x80000000u, 0x00000001u, Bits(-8.5f)}}, Nothing,
     {Word(ds::kVertexFloatConstants + 64, Bits(1.0f)), Word(ds::kVertexFloatConstants + 76, Bits(4.0f)),
      Word(ds::kVertexFloatConstants + 80, 0x7FC00001u), Word(ds::kVertexFloatConstants + 92, Bits(-8.5f))},
     {{0x4000000000000000ull, 0, 0, 0, 0}}, 0x8258F0F0u, {7, 0, 1, 0x04020000u}},
    {"PixelFloatConstantsAcrossTwoBlocksMarkBoth", 0x8258FD48u, 8, (1u << 24) | (1u << 16) | (8u << 8),
     {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}, {21, 22, 23, 24},
      {25, 26, 27, 28}, {29, 30, 31, 32}},
     Nothing, {Word(ds::kPixelFloatConstants + 128, 1), Word(ds::kPixelFloatConstants + 252, 32)},
     {{0, 0x3000000000000000ull, 0, 0, 0}}, 0x8258F0F0u, {7, 1, 1, 0x08080000u}},
    {"PixelBooleanConstantsSetTheirBits", 0x8258FD48u, 3, (1u << 24) | (2u << 16) | (3u << 8), {{1, 0, 3, 0}},
     Nothing, {{ds::kPixelBoolConstants, 0x38, 0x28}}, {{0, 0, 0, 2, 0}}, 0x8258F0F0u, {7, 1, 2, 0x03030000u}},
    {"StreamSourceBindsStreamTwoWithItsFetchBit", 0x82590040u, 1, 0, {{2, kTextureB, 0, 16}},
     [](const GuestImage& image) {
         Resources(image);
         Set(image, ds::kStreamBuffers + 8, kTextureA);
         image.Write<uint8_t>(kDevice + ds::kShaderStreamStrides + 2, 4);
     },
     {Word(ds::kStreamBuffers + 8, kTextureB)}, {{0, 0, 0x1000, 0, 0}}, 0x8258F4E8u, {11, 1, 0, 0}},
    {"IndicesBindTheIndexBuffer", 0x825900B8u, 1, 0, {{kTextureB, 0, 0, 0}},
     [](const GuestImage& image) {
         Resources(image);
         Set(image, ds::kIndexBuffer, kTextureA);
     },
     {Word(ds::kIndexBuffer, kTextureB)}, {}, 0x8258F568u, {12, 1, 0, 0}},
    {"RenderTargetBindsTargetOneAndItsColourWriteNibble", 0x82590428u, 1, 0, {{1, kSurfaceB, 0, 0}},
     SurfaceForTargetOne, {Word(ds::kRenderTargets + 4, kSurfaceB), Word(ds::PlaceOf(0x2104).offset, 0xFFFFFFCFu)},
     std::nullopt, 0x8258F8F0u, {23, 1, 0, 0}, {{0xEEEE, 1, kSurfaceB, 0}}},
    {"DepthStencilUnbindsTheDepthSurface", 0x82590478u, 1, 0, {{0, 0, 0, 0}},
     [](const GuestImage& image) { SurfaceForTargetOne(image); }, {Word(ds::kDepthStencilSurface, 0)}, std::nullopt, 0x8258F948u, {24, 1, 0, 0}, {{kSurfaceB, 0, 0, 0}}},
    {"TargetsPutBackTheCapturedTargetOne", 0x82590768u, 1, 0, {{0x02, 0, 0, 0}},
     [](const GuestImage& image) {
         SurfaceForTargetOne(image);
         image.Write<uint32_t>(kCaptured + 4, kSurfaceB);
     },
     {Word(ds::kRenderTargets + 4, kSurfaceB), Word(ds::PlaceOf(0x2104).offset, 0xFFFFFFCFu)}, std::nullopt},
    {"ViewportStoresTheWidenedRecord", 0x82590860u, 1, 0,
     {{(10u << 16) | 20u, (100u << 16) | 50u, Bits(0.25f), Bits(0.75f)}}, TargetForTheViewport,
     {Word(ds::kViewport, 10), Word(ds::kViewport + 4, 20), Word(ds::kViewport + 8, 100),
      Word(ds::kViewport + 12, 50), Word(ds::kViewport + 16, Bits(0.25f)), Word(ds::kViewport + 20, Bits(0.75f))},
     {{0, 0, 0, 0xFC, 0}}},
    {"ScissorEnablesTheTestAndIntersectsWithTheViewport", 0x825908E0u, 1, 0, {{(150u << 16) | 100u, (350u << 16) | 900u, 0, 0}},
     ViewportForTheScissor,
     {Word(ds::kScissorTestEnable, 1), Word(ds::kScissorRect, 150), Word(ds::kScissorRect + 4, 100),
      Word(ds::kScissorRect + 8, 350), Word(ds::kScissorRect + 12, 900),
      Word(kScissorTopLeft, (200u << 16) | 150u), Word(kScissorBottomRight, (600u << 16) | 350u)},
     {}},
    {"RestoreTargetsBindsTheSavedTargets", 0x82590AD0u, 1, 0, {},
     [](const GuestImage& image) {
         SurfaceForTargetOne(image);
         for (uint32_t i = 0; i < 4; ++i) image.Write<uint32_t>(cr::kSavedRenderTargets + 4 * i, i == 1 ? kSurfaceB : 0);
         image.Write<uint32_t>(cr::kSavedDepthStencil, 0);
         for (uint32_t i = 0; i < 6; ++i) image.Write<uint32_t>(cr::kSavedViewport + 4 * i, 0);
     },
     {Word(ds::kRenderTargets, 0), Word(ds::kRenderTargets + 4, kSurfaceB), Word(ds::kDepthStencilSurface, 0)}, std::nullopt},
};

class StateExecutorWithSetters : public testing::TestWithParam<NativeRow> {
protected:
    // Runs the executor at `executor` from r3, r4, r5 over the prepared image
    // with the setters in both forms and checks the row.
    void Check(uint32_t executor, uint32_t r3, uint32_t r4, uint32_t r5, const std::vector<SlotWords>& items,
               const SlotWords* header);
};

TEST_P(StateExecutorWithSetters, BothSetterFormsLeaveTheSameDeviceAndWhatTheCommandAsks) {
    const NativeRow& row = GetParam();
    Check(row.executor, kItems, row.n, row.w2, row.items, nullptr);
}

TEST_P(StateExecutorWithSetters, TheSlotFormDoesTheSameFromItsHeader) {
    const NativeRow& row = GetParam();
    if (row.slot_executor == 0) GTEST_SKIP() << "no slot form";
    Check(row.slot_executor, kItems - 16, 0, 0, row.slot_items.empty() ? row.items : row.slot_items,
          &row.slot_header);
}

void StateExecutorWithSetters::Check(uint32_t executor, uint32_t r3, uint32_t r4, uint32_t r5,
                                     const std::vector<SlotWords>& items, const SlotWords* header) {
    const NativeRow& row = GetParam();
    GuestImage image;
    test_support::SeedDeviceRecord(image, 31);
    image.Write<uint32_t>(kViewportScale, Bits(0.5f));
    image.Write<uint32_t>(cr::kReplayDevice, kDevice);
    image.Write<uint32_t>(cr::kCapturedTargets, kCaptured);
    for (uint32_t i = 0; i < 5; ++i) image.Write<uint32_t>(kCaptured + 4 * i, 0);
    row.arrange(image);
    test_support::WriteDirtyWords(image, {});
    if (header) {
        for (uint32_t w = 0; w < 4; ++w) image.Write<uint32_t>(kItems - 16 + 4 * w, (*header)[w]);
    }
    uint32_t at = kItems;
    for (const SlotWords& item : items) {
        for (uint32_t w = 0; w < 4; ++w) image.Write<uint32_t>(at + 4 * w, item[w]);
        at += 16;
    }
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    // Below the executor's own frame lie the setters' temporaries, which only
    // the translated setters write (their own tests compare them).
    const uint32_t callees_below = static_cast<uint32_t>(ctx.r1) - cr::kItemLoopFrame;
    const test_support::ScratchMask callee_frames{{{callees_below - 0x1000, 0x1000}}};
    const auto outcome = test_support::RunDeviceForms(image, ctx, executor, callee_frames);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, row.n);
    for (const Expected& e : row.expected) {
        EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + e.offset) & e.mask, e.bits)
            << "device +0x" << std::hex << e.offset;
    }
    if (row.dirty) { EXPECT_EQ(test_support::ReadDirtyWords(outcome.native_image), *row.dirty); }
}

INSTANTIATE_TEST_SUITE_P(Ids, StateExecutorWithSetters, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_replay_test
