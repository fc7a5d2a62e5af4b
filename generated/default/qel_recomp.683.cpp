// Translated functions: a camera pass's surfaces.
// sub_820A0C40 CameraPass::ReleaseSurfaces releases the colour and depth
// surfaces of a pass that owns them (3, 4, 10 to 20) and clears their words;
// sub_820A2F38 CameraPass::Release branches to it. sub_820A2F40
// CameraPass::SetUpSurfaces releases the pass's surfaces, then takes new
// ones by the pass number: passes 0-2 the device's render target and
// depth-stencil surface under the device lock (the chunk sub_820A2F94);
// passes 5-9 in mode 1 the cube target's faces and pass 4's surfaces, else
// none; passes 3, 4 and 10-20 their render target made again, its level 0
// fetched (and dropped), and two EDRAM surfaces created under the lock, the
// depth surface after the colour one in EDRAM, or from tile 0 without a
// hierarchical-Z area for the depth-only passes 10, 13, 16 and 20.
//
// Frames: ReleaseSurfaces 112 bytes (r30, r31 saved); SetUpSurfaces 544
// bytes (r26 to r31 saved: the pass, its number, colour, depth, the
// texture and the target index), the locked device at +80, the depth surface's
// parameter record at +120 and the colour surface's at +440. The chunk runs
// in SetUpSurfaces' frame and branches back into its unlock. ReleaseSurfaces
// and SetUpSurfaces have overrides (src/cameras/), so they get no forward
// here. No device result is checked: a colour surface that failed is read
// at guest address 44 for the depth surface's EDRAM base.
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
namespace cs = camera_surfaces;
namespace sr = camera_surfaces::set_up_returns;

// lis r11,-32148: pass 4's surface words and the mode word.
constexpr uint64_t kPass4High = 0xFFFFFFFF826C0000ull;
constexpr int32_t kPass4ColourLow = -18560;
constexpr int32_t kPass4DepthLow = -18556;
constexpr int32_t kModeLow = -21568;
static_assert(static_cast<uint32_t>(0x826C0000u + kModeLow) == camera_passes::kMode);
static_assert(static_cast<uint32_t>(0x826C0000u + kPass4ColourLow) == cs::kPass4Colour);
static_assert(static_cast<uint32_t>(0x826C0000u + kPass4DepthLow) == cs::kPass4Depth);

// lis r10,-13108; ori r10,r10,52429; mulhwu; rlwinm ...,20,12,31: the
// division by 5,120 as the title's compiler makes it.
constexpr uint64_t kTileReciprocal = 0xCCCCCCCDull;
constexpr uint32_t kTileShift = 12;

constexpr unsigned kReleaseSaved = 2;
constexpr unsigned kSetUpSaved = 6;

// The end every path of SetUpSurfaces reaches, r29 the colour surface and
// r28 the depth surface: the unlock (0x820A3940) when `unlock`, then both
// words stored and the epilogue.
void StoreAndReturn(PPCContext& ctx, uint8_t* base, bool unlock) {
    if (unlock) {
        VideoOutputInto3(ctx, base, sr::kSecondLookup);
        ctx.r4 = U32(ctx.r1 + cs::kDeviceWord);              // addi r4,r1,80
        ctx.lr = sr::kUnlock;
        sub_8258D908(ctx, base);                             // VideoOutput::UnlockDevice
    }
    PPC_STORE_U32(ctx.r31 + cp::kColourSurface, ctx.r29);    // stw r29,576(r31)
    PPC_STORE_U32(ctx.r31 + cp::kDepthSurface, ctx.r28);     // stw r28,580(r31)
    guest_frames::Close(ctx, base, cs::kSetUpFrame, kSetUpSaved);
}

// One of the three words of a parameter record at r1 + at.
void StoreParams(PPCContext& ctx, uint8_t* base, uint32_t at, uint64_t edram, uint64_t hierarchical_z,
                 uint64_t bias) {
    PPC_STORE_U32(ctx.r1 + at + cs::kParamEdramBase, edram);
    PPC_STORE_U32(ctx.r1 + at + cs::kParamHierarchicalZ, hierarchical_z);
    PPC_STORE_U32(ctx.r1 + at + cs::kParamExponentBias, bias);
}

// addi r7,r1,at; li r6,ms; lis/ori r5,format; lwz r4,508(r31); lwz
// r3,504(r31); bl Device::CreateSurface.
void CreateSurface(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t multisample, uint32_t format,
                   uint32_t return_address) {
    ctx.r7 = U32(ctx.r1 + at);
    ctx.r6 = multisample;
    ctx.r5 = SignWord(uint64_t{format & 0xFFFF0000u});
    ctx.r5 = ctx.r5 | (format & 0xFFFFu);
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + cp::kViewportHeight);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + cp::kViewportWidth);
    ctx.lr = return_address;
    sub_822A5E28(ctx, base);  // Device::CreateSurface
}

// The colour formats the blocks load (lis r5,hi; ori r5,r5,lo).
constexpr uint32_t kColour = 0x18280186u;
constexpr uint32_t kPass4ColourFormat = 0x1A2201BFu;
constexpr uint32_t kDepth = 0x1A220197u;
static_assert(kColour == cs::kColourFormat && kPass4ColourFormat == cs::kPass4ColourFormat && kDepth == cs::kDepthFormat);

// An own-surface pass's block, from its first lookup (whose return address
// `lookup` the block is laid out around) to the end: the lock, the colour
// surface with parameters {0, 0, 0}, the depth surface after it in EDRAM
// or, `depth_only`, from tile 0 without hierarchical Z.
void OwnBlock(PPCContext& ctx, uint8_t* base, uint32_t lookup, uint32_t multisample, uint32_t colour_format,
              bool depth_only) {
    VideoOutputInto3(ctx, base, lookup);
    ctx.lr = lookup + sr::kLockAfterLookup;
    sub_8258D8C8(ctx, base);                                  // VideoOutput::LockDevice
    PPC_STORE_U32(ctx.r1 + cs::kDeviceWord, ctx.r3);          // stw r3,80(r1)
    ctx.r11 = 0;                                              // li r11,0
    StoreParams(ctx, base, cs::kColourParams, ctx.r11, ctx.r11, ctx.r11);  // stw r11,440(r1) ... 448(r1)
    CreateSurface(ctx, base, cs::kColourParams, multisample, colour_format, lookup + sr::kColourAfterLookup);
    ctx.r29 = ctx.r3;                                         // mr r29,r3
    if (depth_only) {
        ctx.r11 = 0;                                          // li r11,0
        ctx.r10 = ~0ull;                                      // li r10,-1
        StoreParams(ctx, base, cs::kDepthParams, ctx.r11, ctx.r10, ctx.r11);
        CreateSurface(ctx, base, cs::kDepthParams, multisample, kDepth, lookup + sr::kDepthOnlyDepthAfterLookup);
    } else {
        ctx.r11 = PPC_LOAD_U32(ctx.r29 + cs::kSurfaceEdramSize);      // lwz r11,44(r29)
        ctx.r10 = SignWord(kTileReciprocal & 0xFFFF0000u);            // lis r10,-13108
        ctx.r10 = ctx.r10 | (kTileReciprocal & 0xFFFFu);              // ori r10,r10,52429
        ctx.r11 = (uint64_t{U32(ctx.r11)} * U32(ctx.r10)) >> 32;      // mulhwu r11,r11,r10
        ctx.r11 = Rlwinm(ctx.r11, 32 - kTileShift, kTileShift, 31);   // rlwinm r11,r11,20,12,31
        ctx.r10 = 0;                                                  // li r10,0
        StoreParams(ctx, base, cs::kDepthParams, ctx.r11, ctx.r10, ctx.r10);
        CreateSurface(ctx, base, cs::kDepthParams, multisample, kDepth, lookup + sr::kDepthAfterLookup);
    }
    ctx.r28 = ctx.r3;                                         // mr r28,r3
    StoreAndReturn(ctx, base, true);
}

// r3 := Texture::GetSurfaceLevel(r3, level 0) at a return address.
void LevelZero(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = 0;                                               // li r4,0
    ctx.lr = return_address;
    sub_822A5B80(ctx, base);                                  // Texture::GetSurfaceLevel
}

// r3 := CubeTexture::GetCubeMapSurface(r27, face r4, level 0).
void CubeFace(PPCContext& ctx, uint8_t* base) {
    ctx.r5 = 0;                                               // li r5,0
    ctx.r3 = ctx.r27;                                         // mr r3,r27
    ctx.lr = sr::kCubeFace;
    sub_822A5C50(ctx, base);                                  // CubeTexture::GetCubeMapSurface
}

}  // namespace

// sub_820A0C40 CameraPass::ReleaseSurfaces(r3 pass): for passes 3, 4 and
// 10-20, Resource::Release of each non-zero surface word and the word
// cleared; other passes untouched (r3 left the pass).
PPC_FUNC_IMPL(__imp__sub_820A0C40) {
    guest_frames::Open(ctx, base, cs::kReleaseFrame, kReleaseSaved);
    ctx.r31 = ctx.r3;                                         // mr r31,r3
    ctx.r30 = 0;                                              // li r30,0
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + cp::kNumber);             // lwz r11,584(r3)
    bool owns = false;
    if (U32(ctx.r11) >= 3) {                                  // cmplwi cr6,r11,3; blt cr6
        if (U32(ctx.r11) <= 4) {                              // cmplwi cr6,r11,4; ble cr6
            owns = true;
        } else {
            ctx.r11 = U32(ctx.r11 - 10);                      // addi r11,r11,-10
            owns = U32(ctx.r11) <= 10;                        // cmplwi cr6,r11,10; bgt cr6
        }
    }
    if (owns) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + cp::kColourSurface);  // lwz r3,576(r31)
        if (U32(ctx.r3) != 0) {                               // cmplwi cr6,r3,0; beq cr6
            ctx.lr = cs::kReleaseColourReturn;
            sub_822A67B0(ctx, base);                          // Resource::Release
            PPC_STORE_U32(ctx.r31 + cp::kColourSurface, ctx.r30);  // stw r30,576(r31)
        }
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + cp::kDepthSurface);   // lwz r3,580(r31)
        if (U32(ctx.r3) != 0) {
            ctx.lr = cs::kReleaseDepthReturn;
            sub_822A67B0(ctx, base);                          // Resource::Release
            PPC_STORE_U32(ctx.r31 + cp::kDepthSurface, ctx.r30);   // stw r30,580(r31)
        }
    }
    guest_frames::Close(ctx, base, cs::kReleaseFrame, kReleaseSaved);
}

// sub_820A2F38 CameraPass::Release(r3 pass): b CameraPass::ReleaseSurfaces.
PPC_FUNC_IMPL(__imp__sub_820A2F38) {
    sub_820A0C40(ctx, base);
}

// sub_820A2F94 CameraPass::SetUpSurfaces, passes 0-2: under the device
// lock, the device's render target 0 and its depth-stencil surface (each
// with a reference the pass never gives back). Runs in SetUpSurfaces' frame.
PPC_FUNC_IMPL(__imp__sub_820A2F94) {
    VideoOutputInto3(ctx, base, sr::kBackBufferLookup);
    ctx.lr = sr::kBackBufferLock;
    sub_8258D8C8(ctx, base);                                  // VideoOutput::LockDevice
    PPC_STORE_U32(ctx.r1 + cs::kDeviceWord, ctx.r3);          // stw r3,80(r1)
    ctx.r4 = 0;                                               // li r4,0
    ctx.lr = sr::kGetRenderTarget;
    sub_822A3998(ctx, base);                                  // Device::GetRenderTarget
    ctx.r29 = ctx.r3;                                         // mr r29,r3
    ctx.r3 = PPC_LOAD_U32(ctx.r1 + cs::kDeviceWord);          // lwz r3,80(r1)
    ctx.lr = sr::kGetDepthStencil;
    sub_822A39E0(ctx, base);                                  // Device::GetDepthStencilSurface
    ctx.r28 = ctx.r3;                                         // mr r28,r3
    StoreAndReturn(ctx, base, true);                          // b 0x820A3940
}

// sub_820A2F40 CameraPass::SetUpSurfaces(r3 pass): the pass's surfaces
// released, then new ones into +576 and +580 by the pass number at +584.
// The own-surface passes go through two jump tables on the number: one
// loads the pass's render-target index before the shared MakeRenderTarget
// and RenderTarget calls, the other (at 0x820A2FF0) leads to the pass's
// level-0 fetch and its block with the pass's literal multisample type,
// colour format and depth placement.
PPC_FUNC_IMPL(__imp__sub_820A2F40) {
    guest_frames::Open(ctx, base, cs::kSetUpFrame, kSetUpSaved);
    ctx.r31 = ctx.r3;                                         // mr r31,r3
    ctx.r11 = 0;                                              // li r11,0
    PPC_STORE_U32(ctx.r1 + cs::kDeviceWord, ctx.r11);         // stw r11,80(r1)
    ctx.r30 = PPC_LOAD_U32(ctx.r3 + cp::kNumber);             // lwz r30,584(r3)
    ctx.lr = sr::kRelease;
    sub_820A0C40(ctx, base);                                  // CameraPass::ReleaseSurfaces
    ctx.r29 = 0;                                              // li r29,0
    ctx.r28 = 0;                                              // li r28,0
    if (U32(ctx.r30) <= 2) {                                  // cmplwi cr6,r30,2; ble cr6
        __imp__sub_820A2F94(ctx, base);
        return;
    }
    ctx.r11 = U32(ctx.r30 - 5);                               // addi r11,r30,-5
    if (U32(ctx.r11) <= 4) {                                  // cmplwi cr6,r11,4; bgt cr6
        ctx.r11 = kPass4High;                                 // lis r11,-32148
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kModeLow);           // lwz r11,-21568(r11): the mode word
        if (U32(ctx.r11) != 1) {                              // cmplwi cr6,r11,1; bne cr6: both stay 0
            StoreAndReturn(ctx, base, false);
            return;
        }
        ctx.r3 = 1;                                           // li r3,1
        ctx.lr = sr::kRenderTarget;                           // bl at 0x820A2FEC
        sub_8209F7A8(ctx, base);                              // CameraPasses::RenderTarget
        ctx.r27 = ctx.r3;                                     // mr r27,r3
        ctx.r4 = U32(ctx.r30 - 4);                            // addi r4,r30,-4
        CubeFace(ctx, base);                                  // bl at 0x820A30B8
        ctx.r29 = ctx.r3;                                     // mr r29,r3
        ctx.r11 = kPass4High;                                 // lis r11,-32148
        if (U32(ctx.r30) == 5) {                              // cmplwi cr6,r30,5; bne cr6
            ctx.r29 = PPC_LOAD_U32(ctx.r11 + kPass4ColourLow);  // lwz r29,-18560(r11)
        }
        ctx.r28 = PPC_LOAD_U32(ctx.r11 + kPass4DepthLow);     // lwz r28,-18556(r11)
        StoreAndReturn(ctx, base, false);
        return;
    }
    // cmplwi cr6,r30,20; bgt cr6; rlwinm r0,r30,2,0,29; lwzx; mtctr; bctr:
    // the render-target index of the pass.
    if (U32(ctx.r30) > 20) {                                  // above 20: both stay 0
        StoreAndReturn(ctx, base, false);
        return;
    }
    ctx.r0 = Rlwinm(ctx.r30, 2, 0, 29);
    switch (U32(ctx.r30)) {
    case 3: ctx.r26 = 0; break;                               // li r26,0
    case 4: ctx.r26 = 1; break;                               // li r26,1
    case 10: ctx.r26 = 2; break;                              // li r26,2
    case 11: ctx.r26 = 3; break;
    case 12: ctx.r26 = 4; break;
    case 13: ctx.r26 = 5; break;
    case 14: ctx.r26 = 6; break;
    case 15: ctx.r26 = 7; break;
    case 16: ctx.r26 = 8; break;
    case 17: ctx.r26 = 9; break;
    case 18: ctx.r26 = 10; break;
    case 19: ctx.r26 = 11; break;
    case 20: ctx.r26 = 12; break;
    default:                                                  // the table's entries for 0-2 and 5-9
        StoreAndReturn(ctx, base, false);
        return;
    }
    ctx.r3 = ctx.r26;                                         // mr r3,r26
    ctx.lr = sr::kMakeRenderTarget;
    sub_8209FBF0(ctx, base);                                  // CameraPasses::MakeRenderTarget
    ctx.r3 = ctx.r26;                                         // mr r3,r26
    ctx.lr = sr::kRenderTarget;
    sub_8209F7A8(ctx, base);                                  // CameraPasses::RenderTarget
    ctx.r27 = ctx.r3;                                         // mr r27,r3 (b to the second table)
    ctx.r0 = Rlwinm(ctx.r30, 2, 0, 29);                       // rlwinm r0,r30,2,0,29; lwzx; mtctr; bctr
    switch (U32(ctx.r30)) {
    case 3:
        LevelZero(ctx, base, 0x820A31ACu);
        OwnBlock(ctx, base, 0x820A3010u, 2, kColour, false);
        return;
    case 4:
        ctx.r11 = kPass4High;                                 // lis r11,-32148
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kModeLow);           // lwz r11,-21568(r11): the mode word
        if (U32(ctx.r11) == 1) {                              // cmplwi cr6,r11,1; bne cr6
            ctx.r4 = 0;                                       // li r4,0: face 0
            CubeFace(ctx, base);
        } else if (U32(ctx.r11) == 0) {                       // cmplwi cr6,r11,0; bne cr6
            ctx.r3 = ctx.r27;                                 // mr r3,r27
            LevelZero(ctx, base, 0x820A30C8u);
        }
        OwnBlock(ctx, base, 0x820A30E8u, 2, kPass4ColourFormat, false);
        return;
    case 10: LevelZero(ctx, base, 0x820A31B8u); OwnBlock(ctx, base, 0x820A324Cu, 0, kColour, true); return;
    case 11: LevelZero(ctx, base, 0x820A31C4u); OwnBlock(ctx, base, 0x820A3414u, 0, kColour, false); return;
    case 12: LevelZero(ctx, base, 0x820A31D0u); OwnBlock(ctx, base, 0x820A360Cu, 0, kColour, false); return;
    case 13: LevelZero(ctx, base, 0x820A31DCu); OwnBlock(ctx, base, 0x820A32E4u, 0, kColour, true); return;
    case 14: LevelZero(ctx, base, 0x820A31E8u); OwnBlock(ctx, base, 0x820A34BCu, 0, kColour, false); return;
    case 15: LevelZero(ctx, base, 0x820A31F4u); OwnBlock(ctx, base, 0x820A36B4u, 0, kColour, false); return;
    case 16: LevelZero(ctx, base, 0x820A3200u); OwnBlock(ctx, base, 0x820A337Cu, 0, kColour, true); return;
    case 17: LevelZero(ctx, base, 0x820A320Cu); OwnBlock(ctx, base, 0x820A3564u, 0, kColour, false); return;
    case 18: LevelZero(ctx, base, 0x820A3218u); OwnBlock(ctx, base, 0x820A375Cu, 0, kColour, false); return;
    case 19: LevelZero(ctx, base, 0x820A3224u); OwnBlock(ctx, base, 0x820A3804u, 2, kColour, false); return;
    case 20: LevelZero(ctx, base, 0x820A3230u); OwnBlock(ctx, base, 0x820A38B0u, 0, kColour, true); return;
    default:  // not reached: the first table let only these through
        StoreAndReturn(ctx, base, false);
        return;
    }
}
