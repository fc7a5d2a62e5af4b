// Translated functions: the 3D view's resolve targets, their creation under
// the device lock and their release. The record is reached through the word
// 0x8266D08C; the device lock through the component kept at 0x8266D088.
#include "base/log.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/render_targets.h"

namespace rt = render_targets;

using game_core::Call;
using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Frames: the parameter area, the device word at r1 + 0x50, the surface
// parameters at r1 + 0x60 and the largest tile at r1 + 0x70; the saved
// registers in the frame's top 40 bytes.
constexpr uint32_t kFrame = 176;
constexpr uint32_t kDeviceWord = 0x50;
constexpr uint32_t kSurfaceParams = 0x60;
constexpr uint32_t kTileSizeOut = 0x70;

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 27); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 27); }

// r3 = the engine's VideoOutput, through the component at 0x8266D088: its
// slot 7, then slot 3 of what that answers.
void ReachVideoOutput(PPCContext& ctx, uint8_t* base, uint32_t first_return) {
    ctx.r3 = PPC_LOAD_U32(rt::kResolveComponent);
    CallSlot(ctx, base, Low(ctx.r3), rt::kComponentVideoSlot, first_return);
    CallSlot(ctx, base, Low(ctx.r3), rt::kVideoOutputSlot, first_return + 16);
}

// The device locked; its word kept in the frame's device word.
void LockDevice(PPCContext& ctx, uint8_t* base, uint32_t first_return) {
    ReachVideoOutput(ctx, base, first_return);
    Call(ctx, base, &sub_8258D8C8, first_return + 24);
    PPC_STORE_U32(Low(ctx.r1) + kDeviceWord, Low(ctx.r3));
}

// The device unlocked; UnlockDevice clears the frame's device word.
void UnlockDevice(PPCContext& ctx, uint8_t* base, uint32_t first_return) {
    ReachVideoOutput(ctx, base, first_return);
    ctx.r4 = Low(ctx.r1) + kDeviceWord;
    Call(ctx, base, &sub_8258D908, first_return + 28);
}

// The surface parameters {base tile, 0, 0} on the guest stack; r7 = their address.
void SurfaceParams(PPCContext& ctx, uint8_t* base, uint32_t base_tile) {
    const uint32_t params = Low(ctx.r1) + kSurfaceParams;
    ctx.r11 = 0;
    PPC_STORE_U32(params + rt::kParamsBaseTile, base_tile);
    PPC_STORE_U32(params + rt::kParamsHiZBase, Low(ctx.r11));
    PPC_STORE_U32(params + rt::kParamsExpBias, Low(ctx.r11));
    ctx.r7 = params;
}

// Device::CreateSurface (r3 width, r4 height, r5 format, r6 multisample, r7
// parameters) stored at the record's `field` (r31).
void CreateSurface(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height, uint32_t format,
                   uint32_t multisample, uint32_t base_tile, uint32_t field, uint32_t return_address) {
    SurfaceParams(ctx, base, base_tile);
    ctx.r3 = width;
    ctx.r4 = height;
    ctx.r5 = format;
    ctx.r6 = multisample;
    Call(ctx, base, &sub_822A5E28, return_address);
    PPC_STORE_U32(Low(ctx.r31) + field, Low(ctx.r3));
}

// Surface::EdramTiles (width, height, format, multisample) -> r3.
void EdramTiles(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height, uint32_t format, uint32_t multisample,
                uint32_t return_address) {
    ctx.r3 = width;
    ctx.r4 = height;
    ctx.r5 = format;
    ctx.r6 = multisample;
    Call(ctx, base, &sub_8209AD68, return_address);
}

// Up to a multiple of `step`, in 32-bit unsigned arithmetic.
uint32_t RoundUp(uint32_t value, uint32_t step) { return (value + step - 1) / step * step; }

}  // namespace

// ResolveTargets::ResolveTargets (0x8209B070): r3 = record -> r3 = record.
// Target set A and the screen texture at the view's size, then target set B
// at the size of the tiling layout's largest tile, all under the device lock.
PPC_FUNC_IMPL(__imp__sub_8209B070) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = rt::kViewWidthPixels;
    PPC_STORE_U32(Low(ctx.r31) + rt::kViewWidth, Low(ctx.r11));
    ctx.r10 = 0;
    PPC_STORE_U32(Low(ctx.r31) + rt::kPassMode, Low(ctx.r10));
    ctx.r11 = rt::kViewHeightPixels;
    PPC_STORE_U32(Low(ctx.r31) + rt::kViewHeight, Low(ctx.r11));
    LockDevice(ctx, base, 0x8209B0A4);

    // Target set A: colour, then depth from the EDRAM tile that a 1024 x 576
    // two-sample surface of the screen format ends at.
    CreateSurface(ctx, base, rt::kViewWidthPixels, rt::kViewHeightPixels, rt::kColourFormat, rt::kViewMultisample, 0,
                  rt::kColourA, 0x8209B0E0);
    EdramTiles(ctx, base, rt::kViewWidthPixels, rt::kViewHeightPixels, rt::kScreenFormat, rt::kViewMultisample,
               0x8209B0F8);
    ctx.r30 = Low(ctx.r3);
    CreateSurface(ctx, base, rt::kViewWidthPixels, rt::kViewHeightPixels, rt::kDepthFormat, rt::kViewMultisample,
                  Low(ctx.r30), rt::kDepthA, 0x8209B124);

    // The screen texture: 1280 x 720, one level, type 3 (r9 is not read).
    ctx.r3 = rt::kScreenWidthPixels;
    ctx.r4 = rt::kScreenHeightPixels;
    ctx.r5 = 1;
    ctx.r6 = 1;
    ctx.r7 = 0;
    ctx.r8 = rt::kScreenFormat;
    ctx.r9 = 0;
    ctx.r10 = rt::kTextureType;
    Call(ctx, base, &sub_822A5D08, 0x8209B150);
    PPC_STORE_U32(Low(ctx.r31) + rt::kScreenTexture, Low(ctx.r3));

    // Target set B's size: the largest tile, aligned for the multisample type,
    // then to 32.
    ctx.r29 = PPC_LOAD_U32(rt::kTilingLayoutWord);
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r29) + rt::kLayoutMultisample);
    ctx.r3 = ctx.r29;
    ctx.r4 = Low(ctx.r1) + kTileSizeOut;
    Call(ctx, base, &sub_8209ADD8, 0x8209B170);
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r1) + kTileSizeOut);
    ctx.r27 = PPC_LOAD_U32(Low(ctx.r1) + kTileSizeOut + 4);
    switch (Low(ctx.r30)) {
        case 0:
            ctx.r28 = RoundUp(Low(ctx.r28), 80);
            ctx.r27 = RoundUp(Low(ctx.r27), 16);
            break;
        case 1:
            ctx.r28 = RoundUp(Low(ctx.r28), 80);
            ctx.r27 = RoundUp(Low(ctx.r27), 8);
            break;
        case 2:
            ctx.r28 = RoundUp(Low(ctx.r28), 40);
            ctx.r27 = RoundUp(Low(ctx.r27), 8);
            break;
        default:
            ctx.r28 = 0;
            ctx.r27 = 0;
            break;
    }
    ctx.r28 = Low(ctx.r28 + 31) & ~31u;
    ctx.r27 = Low(ctx.r27 + 31) & ~31u;

    // Target set B: colour, then depth behind the colour's EDRAM tiles.
    CreateSurface(ctx, base, Low(ctx.r28), Low(ctx.r27), rt::kColourFormat, Low(ctx.r30), 0, rt::kColourB, 0x8209B214);
    EdramTiles(ctx, base, Low(ctx.r28), Low(ctx.r27), rt::kColourFormat, Low(ctx.r30), 0x8209B22C);
    ctx.r29 = Low(ctx.r3);
    CreateSurface(ctx, base, Low(ctx.r28), Low(ctx.r27), rt::kDepthFormat, Low(ctx.r30), Low(ctx.r29), rt::kDepthB,
                  0x8209B258);

    UnlockDevice(ctx, base, 0x8209B268);
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// ResolveTargets::~ResolveTargets (0x8209B2C0): r3 = record. Colour A, depth
// A, colour B, depth B and the screen texture released in that order under
// the device lock, each field cleared after its release.
PPC_FUNC_IMPL(__imp__sub_8209B2C0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    LockDevice(ctx, base, 0x8209B2E0);
    constexpr uint32_t kFields[5] = {rt::kColourA, rt::kDepthA, rt::kColourB, rt::kDepthB, rt::kScreenTexture};
    constexpr uint32_t kReturns[5] = {0x8209B304, 0x8209B314, 0x8209B324, 0x8209B334, 0x8209B344};
    for (int i = 0; i < 5; ++i) {
        ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + kFields[i]);
        // qel-fix: a resource whose creation answered 0 is not released: the
        // release would count down and destroy whatever lies at guest word 4.
        if (Low(ctx.r3) != 0) Call(ctx, base, &sub_822A67B0, kReturns[i]);
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r31) + kFields[i], Low(ctx.r11));
    }
    UnlockDevice(ctx, base, 0x8209B34C);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// ResolveTargets::Create (0x8209B378): r3 = the game component. The component
// kept at 0x8266D088, a 32-byte record made and published at 0x8266D08C (0
// when operator new answers 0).
PPC_FUNC_IMPL(__imp__sub_8209B378) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    PPC_STORE_U32(rt::kResolveComponent, Low(ctx.r3));
    ctx.r3 = rt::kRecordSize;
    Call(ctx, base, &sub_825A6880, 0x8209B398);
    if (Low(ctx.r3) == 0) {
        ctx.r11 = 0;
        PPC_STORE_U32(rt::kResolveTargets, Low(ctx.r11));
    } else {
        Call(ctx, base, &sub_8209B070, 0x8209B3A8);
        PPC_STORE_U32(rt::kResolveTargets, Low(ctx.r3));
    }
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// ResolveTargets::Destroy (0x8209BCB8): the record at 0x8266D08C, if any,
// destroyed (through the component, which is still kept) and freed; then
// both words cleared.
PPC_FUNC_IMPL(__imp__sub_8209BCB8) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    ctx.r31 = PPC_LOAD_U32(rt::kResolveTargets);
    if (Low(ctx.r31) != 0) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_8209B2C0, 0x8209BCD8);
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_825A70E8, 0x8209BCE0);
    }
    ctx.r11 = 0;
    PPC_STORE_U32(rt::kResolveComponent, Low(ctx.r11));
    PPC_STORE_U32(rt::kResolveTargets, Low(ctx.r11));
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}
