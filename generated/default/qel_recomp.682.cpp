// Translated functions: the camera passes' render targets.
// sub_8209F7A8 CameraPasses::RenderTarget answers the texture word of a
// render-target index through a jump table (index 0 in its own chunk,
// sub_8209F7DC; index 1 by the mode word); sub_8209FBF0
// CameraPasses::MakeRenderTarget locks the device through the video output,
// releases the index's old texture, creates the new one with the index's
// size and format, stores it and unlocks (index 0 and the unlock in the
// chunk sub_8209FC7C, which the other cases branch into); sub_8209FBC8
// CameraPasses::ReleaseAll runs CameraPass::Release on the 21 passes.
//
// RenderTarget and MakeRenderTarget have overrides (src/cameras/), so they
// get no forward here. MakeRenderTarget's frame: 112 bytes, r30 and r31
// saved below the caller's r1, the locked device at +80, whose address the
// unlock is given. No device result is checked: a failed creation stores 0.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "records/camera_pass.h"
#include "records/camera_surfaces.h"
#include "video_output_lookup.h"

using namespace ppc_ops;
using video_output_lookup::VideoOutputInto3;

namespace {

namespace cp = camera_pass;
namespace cps = camera_passes;
namespace cs = camera_surfaces;
namespace mr = camera_surfaces::make_returns;

// lis r11,-32148: the camera-pass globals and the pass array.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kModeLow = -21568;
constexpr int32_t kPassesLow = -21504;
constexpr int32_t GlobalLow(uint32_t address) { return static_cast<int32_t>(address - 0x826C0000u); }
static_assert(0x826C0000u + kModeLow == cps::kMode && 0x826C0000u + kPassesLow == cp::kPasses);
constexpr int32_t kTarget0Low = GlobalLow(cps::kTarget0);
constexpr int32_t kTarget1FlatLow = GlobalLow(cps::kTarget1Flat);
constexpr int32_t kTarget1CubeLow = GlobalLow(cps::kTarget1Cube);
static_assert(kTarget0Low == -21528 && kTarget1FlatLow == -21524 && kTarget1CubeLow == -21556);
// The cases' words, loaded and stored with their own offsets below.
static_assert(GlobalLow(cps::kTarget2) == -21540 && GlobalLow(cps::kTarget3) == -21560 &&
              GlobalLow(cps::kTarget4) == -21548 && GlobalLow(cps::kTarget5) == -21508 &&
              GlobalLow(cps::kTarget6) == -21512 && GlobalLow(cps::kTarget7) == -21516 &&
              GlobalLow(cps::kTarget8) == -21520 && GlobalLow(cps::kTarget9) == -21552 &&
              GlobalLow(cps::kTarget10) == -21544 && GlobalLow(cps::kTarget11) == -21536 &&
              GlobalLow(cps::kTarget12) == -21564);

// lis r10,-32256; lwz r30,7920(r10): target 1's side.
constexpr uint64_t kWordsHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kTarget1SizeLow = 7920;
static_assert(0x82000000u + kTarget1SizeLow == cs::kTarget1SizeWord);

constexpr int32_t kPassSize = static_cast<int32_t>(cp::kRecordSize);
constexpr unsigned kMakeSaved = 2;
constexpr unsigned kReleaseAllSaved = 2;

// lis r8,hi; ori r8,r8,lo: a format word.
void LoadFormat(PPCContext& ctx, uint32_t format) {
    ctx.r8 = SignWord(uint64_t{format & 0xFFFF0000u});  // lis r8,hi
    ctx.r8 = ctx.r8 | (format & 0xFFFFu);                 // ori r8,r8,lo
}

// The unlock every case ends in (0x8209FF6C): the video output looked up
// again, VideoOutput::UnlockDevice with the frame's device word, and the
// epilogue.
void UnlockAndReturn(PPCContext& ctx, uint8_t* base) {
    VideoOutputInto3(ctx, base, mr::kSecondLookup);
    ctx.r4 = U32(ctx.r1 + cs::kDeviceWord);      // addi r4,r1,80
    ctx.lr = mr::kUnlock;
    sub_8258D908(ctx, base);                     // VideoOutput::UnlockDevice
    guest_frames::Close(ctx, base, cs::kMakeFrame, kMakeSaved);
}

// li r10,type; lis/ori r8,format; li r7,1; li r6,1; li r5,r5word; r4 and r3
// as the case loaded them; bl Device::CreateTexture. r9 is 0 from before
// the dispatch.
void CreateTexture(PPCContext& ctx, uint8_t* base, uint32_t type, uint32_t format, uint32_t r5word,
                   uint32_t return_address) {
    ctx.r10 = type;
    LoadFormat(ctx, format);
    ctx.r7 = 1;
    ctx.r6 = 1;
    ctx.r5 = r5word;
    ctx.lr = return_address;
    sub_822A5D08(ctx, base);  // Device::CreateTexture
}

// stw r3,low(r11) after lis r11,-32148.
void StoreTarget(PPCContext& ctx, uint8_t* base, int32_t low) {
    ctx.r11 = kGlobalsHigh;
    PPC_STORE_U32(ctx.r11 + low, ctx.r3);
}

// A case of RenderTarget: lis r11,-32148; lwz r3,low(r11).
void LoadTarget(PPCContext& ctx, uint8_t* base, int32_t low) {
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + low);
}

// A case of MakeRenderTarget for targets 2 to 12: li r4,size; li r3,size;
// the flat texture's call; the result stored into the case's word.
void MakeCase(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t format, int32_t low, uint32_t return_address) {
    ctx.r4 = size;                               // li r4,size
    ctx.r3 = size;                               // li r3,size
    CreateTexture(ctx, base, cs::kFlatType, format, 1, return_address);
    StoreTarget(ctx, base, low);
}

}  // namespace

// sub_8209F7DC CameraPasses::RenderTarget, index 0: r3 = the word at
// 0x826BABE8.
PPC_FUNC_IMPL(__imp__sub_8209F7DC) {
    ctx.r11 = kGlobalsHigh;                        // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kTarget0Low);  // lwz r3,-21528(r11)
}

// sub_8209F7A8 CameraPasses::RenderTarget(r3 index) -> r3: the texture of
// the index, 0 above 12; index 1 the flat target in mode 0, the cube in
// mode 1, else 0.
PPC_FUNC_IMPL(__imp__sub_8209F7A8) {
    if (U32(ctx.r3) > 12) {                        // cmplwi cr6,r3,12; bgt cr6
        ctx.r3 = 0;                                // li r3,0
        return;
    }
    ctx.r0 = Rlwinm(ctx.r3, 2, 0, 29);             // rlwinm r0,r3,2,0,29; lwzx r0,r12,r0; mtctr r0; bctr
    switch (U32(ctx.r3)) {
    case 0:
        __imp__sub_8209F7DC(ctx, base);            // the case's chunk
        return;
    case 1:
        ctx.r11 = kGlobalsHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kModeLow);  // lwz r11,-21568(r11)
        if (S32(ctx.r11) == 0) {                   // cmpwi cr6,r11,0; beq cr6
            ctx.r11 = kGlobalsHigh;
            ctx.r3 = PPC_LOAD_U32(ctx.r11 + kTarget1FlatLow);
            return;
        }
        if (S32(ctx.r11) != 1) {                   // cmpwi cr6,r11,1; bne cr6
            ctx.r3 = 0;
            return;
        }
        ctx.r11 = kGlobalsHigh;
        ctx.r3 = PPC_LOAD_U32(ctx.r11 + kTarget1CubeLow);
        return;
    // Cases 2 to 12: lis r11,-32148; lwz r3,low(r11); blr.
    case 2: LoadTarget(ctx, base, -21540); return;
    case 3: LoadTarget(ctx, base, -21560); return;
    case 4: LoadTarget(ctx, base, -21548); return;
    case 5: LoadTarget(ctx, base, -21508); return;
    case 6: LoadTarget(ctx, base, -21512); return;
    case 7: LoadTarget(ctx, base, -21516); return;
    case 8: LoadTarget(ctx, base, -21520); return;
    case 9: LoadTarget(ctx, base, -21552); return;
    case 10: LoadTarget(ctx, base, -21544); return;
    case 11: LoadTarget(ctx, base, -21536); return;
    default: LoadTarget(ctx, base, -21564); return;  // case 12
    }
}

// sub_8209FBC8 CameraPasses::ReleaseAll(): CameraPass::Release of passes 0
// to 20 in order.
PPC_FUNC_IMPL(__imp__sub_8209FBC8) {
    guest_frames::Open(ctx, base, cs::kReleaseAllFrame, kReleaseAllSaved);
    ctx.r11 = kGlobalsHigh;                             // lis r11,-32148
    ctx.r30 = cp::kCount;                               // li r30,21
    ctx.r31 = U32(ctx.r11 + kPassesLow);                // addi r31,r11,-21504
    do {
        ctx.r3 = ctx.r31;                               // mr r3,r31
        ctx.lr = cs::kReleaseAllReturn;
        sub_820A2F38(ctx, base);                        // CameraPass::Release
        ctx.r30 = U32(ctx.r30 - 1);                     // addic. r30,r30,-1
        ctx.r31 = U32(ctx.r31 + kPassSize);             // addi r31,r31,592
    } while (U32(ctx.r30) != 0);                        // bne
    guest_frames::Close(ctx, base, cs::kReleaseAllFrame, kReleaseAllSaved);
}

// sub_8209FC7C CameraPasses::MakeRenderTarget, index 0 and the unlock: the
// 512 x 128 texture into 0x826BABE8. Runs in the function's frame.
PPC_FUNC_IMPL(__imp__sub_8209FC7C) {
    ctx.r4 = cs::kTarget0Height;                   // li r4,128
    ctx.r3 = 512;                                  // li r3,512
    CreateTexture(ctx, base, cs::kFlatType, 0x182801B6u, 1, mr::kCreate0);
    StoreTarget(ctx, base, kTarget0Low);           // stw r3,-21528(r11)
    UnlockAndReturn(ctx, base);
}

// sub_8209FBF0 CameraPasses::MakeRenderTarget(r3 index): under the device
// lock, the index's old texture released (its word is not cleared) and a
// new one created into the word; index 1 a cube in mode 1, flat in mode 0,
// none in any other mode; nothing above 12.
PPC_FUNC_IMPL(__imp__sub_8209FBF0) {
    guest_frames::Open(ctx, base, cs::kMakeFrame, kMakeSaved);
    ctx.r31 = ctx.r3;                                   // mr r31,r3
    VideoOutputInto3(ctx, base, mr::kFirstLookup);
    ctx.lr = mr::kLock;
    sub_8258D8C8(ctx, base);                            // VideoOutput::LockDevice
    PPC_STORE_U32(ctx.r1 + cs::kDeviceWord, ctx.r3);    // stw r3,80(r1)
    ctx.r3 = ctx.r31;                                   // mr r3,r31
    ctx.lr = mr::kRenderTarget;
    sub_8209F7A8(ctx, base);                            // CameraPasses::RenderTarget
    if (U32(ctx.r3) != 0) {                             // cmplwi cr6,r3,0; beq cr6
        ctx.lr = mr::kReleaseOld;
        sub_822A67B0(ctx, base);                        // Resource::Release
    }
    ctx.r9 = 0;                                         // li r9,0
    if (U32(ctx.r31) > 12) {                            // cmplwi cr6,r31,12; bgt cr6
        UnlockAndReturn(ctx, base);
        return;
    }
    ctx.r0 = Rlwinm(ctx.r31, 2, 0, 29);                 // rlwinm r0,r31,2,0,29; lwzx; mtctr r0; bctr
    const uint32_t index = U32(ctx.r31);
    if (index == 0) {
        __imp__sub_8209FC7C(ctx, base);
        return;
    }
    if (index == 1) {
        ctx.r11 = kGlobalsHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kModeLow);     // lwz r11,-21568(r11)
        ctx.r10 = kWordsHigh;
        ctx.r30 = PPC_LOAD_U32(ctx.r10 + kTarget1SizeLow);  // lwz r30,7920(r10)
        if (S32(ctx.r11) == 0) {                        // cmpwi cr6,r11,0; beq cr6
            ctx.r4 = ctx.r30;                           // mr r4,r30
            ctx.r3 = ctx.r30;                           // mr r3,r30
            CreateTexture(ctx, base, cs::kFlatType, cs::kTarget1Format, 1, mr::kCreateFlat1);
            StoreTarget(ctx, base, kTarget1FlatLow);
        } else if (S32(ctx.r11) == 1) {                 // cmpwi cr6,r11,1; bne cr6
            ctx.r4 = ctx.r30;
            ctx.r3 = ctx.r30;
            CreateTexture(ctx, base, cs::kCubeType, cs::kTarget1Format, cs::kCubeFaces, mr::kCreateCube);
            StoreTarget(ctx, base, kTarget1CubeLow);
        }
        UnlockAndReturn(ctx, base);
        return;
    }
    // Cases 2 to 12, each its own block at 0x8209FD30 + 48 (i - 2).
    switch (index) {
    case 2: MakeCase(ctx, base, 1024, 0x1A220197u, -21540, 0x8209FD54u); break;
    case 3: MakeCase(ctx, base, 512, 0x18280186u, -21560, 0x8209FD84u); break;
    case 4: MakeCase(ctx, base, 1024, 0x18280186u, -21548, 0x8209FDB4u); break;
    case 5: MakeCase(ctx, base, 512, 0x1A220197u, -21508, 0x8209FDE4u); break;
    case 6: MakeCase(ctx, base, 256, 0x18280186u, -21512, 0x8209FE14u); break;
    case 7: MakeCase(ctx, base, 256, 0x18280186u, -21516, 0x8209FE44u); break;
    case 8: MakeCase(ctx, base, 512, 0x1A220197u, -21520, 0x8209FE74u); break;
    case 9: MakeCase(ctx, base, 256, 0x18280186u, -21552, 0x8209FEA4u); break;
    case 10: MakeCase(ctx, base, 256, 0x18280186u, -21544, 0x8209FED4u); break;
    case 11: MakeCase(ctx, base, 256, 0x18280186u, -21536, 0x8209FF04u); break;
    default: MakeCase(ctx, base, 1024, 0x1A220197u, -21564, 0x8209FF34u); break;  // case 12
    }
    UnlockAndReturn(ctx, base);
}
