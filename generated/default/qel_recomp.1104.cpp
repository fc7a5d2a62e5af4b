// Translated functions: the motion blur's constructor, destructor and
// deleting destructor. The constructor builds the base (its table, the
// descriptor's 36 bytes copied to +4 with memcpy, +40 = 1, the base words
// 0), then its own table, the four resource words 0, both matrices the
// identity and the blur's constants, and asks for its two render textures
// and its two half-size surfaces (the parameter block {EDRAM base, 0, 0} at
// frame + 80).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place (records/post_effects.h).
#include <cstdint>

#include "effect_base_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace mb = post_effects::motion_blur;
namespace frames = post_effects::frames;
namespace sites = post_effects::effect_sites;

using namespace ppc_ops;
using effect_base_steps::BuildBase;
using effect_base_steps::ClearBaseWords;
using effect_base_steps::DestructThenFree;
using pool_record_steps::StoreTable;
using title_word_loads::LoadK;

namespace {
static_assert(pe::fn::kMemcpy == 0x825A7410u && pe::fn::kFree == 0x825A9B58u);
static_assert(pe::fn::kCreateSurface == 0x822A5E28u && pe::fn::kReleaseSurface == 0x82133C60u);
static_assert(pe::fn::kRenderTexturesGet == 0x82133190u && pe::fn::kRenderTexturesRelease == 0x821332F0u);
static_assert(pe::fn::kMotionBlurDestruct == 0x82136390u);

// The 16 words of a matrix at r31 + `at`: r10 (one) on the diagonal, r11
// (zero) elsewhere.
void StoreIdentity(PPCContext& ctx, uint8_t* base, uint32_t at) {
    for (uint32_t i = 0; i < 16; ++i)
        PPC_STORE_U32(U32(ctx.r31) + at + 4 * i, U32(i % 5 == 0 ? ctx.r10 : ctx.r11));  // stw r10|r11,at+4i(r31)
}

// r-register := a format word (lis rN,hi; ori rN,rN,lo).
uint64_t Format(uint32_t format) { return U32(Lis(format & 0xFFFF0000u)) | (format & 0xFFFFu); }

// field(r31) := Device::CreateSurface(width / 2, height / 2, format, 0,
// frame + 80), r30 the width and r29 the height.
void HalfSizeSurface(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t field, uint32_t site) {
    ctx.r7 = U32(ctx.r1) + frames::kSurfaceParams;                      // addi r7,r1,80
    ctx.r6 = 0;                                                         // li r6,0
    ctx.r5 = Format(format);                                            // lis r5,hi; ori r5,r5,lo
    ctx.r4 = U32(Rlwinm(ctx.r29, 31, 1, 31));                           // srwi r4,r29,1
    ctx.r3 = U32(Rlwinm(ctx.r30, 31, 1, 31));                           // srwi r3,r30,1
    Call(ctx, base, &sub_822A5E28, site);                               // bl Device::CreateSurface
    PPC_STORE_U32(U32(ctx.r31) + field, U32(ctx.r3));                   // stw r3,field(r31)
}
}  // namespace

// sub_82136130 MotionBlur::MotionBlur(r3 object, r4 descriptor, r5 device,
// not read) -> r3 the object, which PostEffects::Create stores in the slot
// as it does every constructor's. r31 the object, r30 width, r29 height.
PPC_FUNC_IMPL(__imp__sub_82136130) {
    guest_frames::Open(ctx, base, frames::kMotionBlur, frames::kMotionBlurSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    BuildBase(ctx, base, sites::kMotionBlurMemcpy);
    ctx.r11 = 0;                                                        // li r11,0
    ClearBaseWords(ctx, base);
    StoreTable(ctx, base, mb::kTable);                                  // lis r11,-32255; addi r11,r11,-30556; stw
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + mb::kVelocityTexture, U32(ctx.r11));   // stw r11,8064(r31)
    PPC_STORE_U32(U32(ctx.r31) + mb::kFrameCopy, U32(ctx.r11));         // stw r11,8068(r31)
    PPC_STORE_U32(U32(ctx.r31) + mb::kVelocitySurface, U32(ctx.r11));   // stw r11,8072(r31)
    PPC_STORE_U32(U32(ctx.r31) + mb::kVelocityDepthSurface, U32(ctx.r11));  // stw r11,8076(r31)

    // Both matrices the identity.
    ctx.r10 = Lis(mb::kIdentityOne);                                    // lis r10,16256
    StoreIdentity(ctx, base, mb::kViewProjection);
    StoreIdentity(ctx, base, mb::kPreviousViewProjection);

    // blurParams and blurScale; a split view's x, y and scale.
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.f0 = LoadK(ctx, base, mb::kParamWords[i]);                  // lis r11,hi; lfs f0,lo(r11)
        Stfs(base, U32(ctx.r31) + mb::kBlurParams + 4 * i, ctx.f0);     // stfs f0,8208+4i(r31)
    }
    ctx.f0 = LoadK(ctx, base, mb::kScaleWord);                          // lis r11,-32255; lfs f0,-30680(r11)
    Stfs(base, U32(ctx.r31) + mb::kBlurScale, ctx.f0);                  // stfs f0,8220(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fx::kCameraPass);             // lwz r11,36(r31)
    if (U32(ctx.r11) != 0) {                                            // cmplwi r11,0; beq
        ctx.f0 = LoadK(ctx, base, mb::kSplitXWord);                     // lis r11,-32255; lfs f0,-30668(r11)
        Stfs(base, U32(ctx.r31) + mb::kBlurParams, ctx.f0);             // stfs f0,8208(r31)
        ctx.f0 = LoadK(ctx, base, mb::kSplitYWord);                     // lis r11,-32256; lfs f0,11452(r11)
        Stfs(base, U32(ctx.r31) + mb::kBlurParams + 4, ctx.f0);         // stfs f0,8212(r31)
        ctx.f0 = LoadK(ctx, base, mb::kSplitScaleWord);                 // lis r11,-32256; lfs f0,8696(r11)
        Stfs(base, U32(ctx.r31) + mb::kBlurScale, ctx.f0);              // stfs f0,8220(r31)
    }

    // The velocity texture (private, half size, x offset 0; r8 is not set)
    // and the frame copy (shared slot 1, the effect's size and origin).
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth);                  // lwz r30,16(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight);                 // lwz r29,20(r31)
    ctx.r7 = 0;                                                         // li r7,0
    ctx.r6 = U32(Rlwinm(ctx.r29, 31, 1, 31));                           // srwi r6,r29,1
    ctx.r5 = U32(Rlwinm(ctx.r30, 31, 1, 31));                           // srwi r5,r30,1
    ctx.r4 = Format(mb::kVelocityFormat);                               // lis r4,11552; ori r4,r4,409
    ctx.r3 = mb::kVelocityRequest;                                      // li r3,20
    Call(ctx, base, &sub_82133190, sites::kMotionBlurTextures[0]);      // bl RenderTextures::Get
    PPC_STORE_U32(U32(ctx.r31) + mb::kVelocityTexture, U32(ctx.r3));    // stw r3,8064(r31)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + fx::kY);                       // lwz r8,28(r31)
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r31) + fx::kX);                       // lwz r7,24(r31)
    ctx.r6 = U32(ctx.r29);                                              // mr r6,r29
    ctx.r5 = U32(ctx.r30);                                              // mr r5,r30
    ctx.r4 = Format(mb::kFrameCopyFormat);                              // lis r4,6688; ori r4,r4,346
    ctx.r3 = mb::kFrameCopyRequest;                                     // li r3,1
    Call(ctx, base, &sub_82133190, sites::kMotionBlurTextures[1]);      // bl RenderTextures::Get
    PPC_STORE_U32(U32(ctx.r31) + mb::kFrameCopy, U32(ctx.r3));          // stw r3,8068(r31)

    // The two surfaces at half size: colour from EDRAM 0, then the
    // depth-stencil from the EDRAM base word.
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(U32(ctx.r1) + frames::kSurfaceParams, U32(ctx.r11));      // stw r11,80(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kSurfaceParams + 4, U32(ctx.r11));  // stw r11,84(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kSurfaceParams + 8, U32(ctx.r11));  // stw r11,88(r1)
    HalfSizeSurface(ctx, base, mb::kVelocitySurfaceFormat, mb::kVelocitySurface, sites::kMotionBlurSurfaces[0]);
    ctx.r11 = title_word_loads::LoadWord(ctx, base, pe::kEdramBase);    // lis r11,-32148; lwz r11,24000(r11)
    PPC_STORE_U32(U32(ctx.r1) + frames::kSurfaceParams, U32(ctx.r11));  // stw r11,80(r1)
    HalfSizeSurface(ctx, base, mb::kVelocityDepthFormat, mb::kVelocityDepthSurface, sites::kMotionBlurSurfaces[1]);
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::Close(ctx, base, frames::kMotionBlur, frames::kMotionBlurSaved);
}

// sub_82136390 MotionBlur::~MotionBlur(r3 object): its table back, the
// depth surface and the colour surface released, then the frame copy and
// the velocity texture, the base's table. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82136390) {
    guest_frames::Open(ctx, base, frames::kMotionBlurDestruct, frames::kMotionBlurDestructSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    StoreTable(ctx, base, mb::kTable);                                  // lis; addi; stw r11,0(r31)
    ctx.r3 = U32(ctx.r31) + mb::kVelocityDepthSurface;                  // addi r3,r31,8076
    Call(ctx, base, &sub_82133C60, sites::kMotionBlurReleases[0]);      // bl PostEffect::ReleaseSurface
    ctx.r3 = U32(ctx.r31) + mb::kVelocitySurface;                       // addi r3,r31,8072
    Call(ctx, base, &sub_82133C60, sites::kMotionBlurReleases[1]);      // bl PostEffect::ReleaseSurface
    ctx.r3 = U32(ctx.r31) + mb::kFrameCopy;                             // addi r3,r31,8068
    Call(ctx, base, &sub_821332F0, sites::kMotionBlurReleases[2]);      // bl RenderTextures::Release
    ctx.r3 = U32(ctx.r31) + mb::kVelocityTexture;                       // addi r3,r31,8064
    Call(ctx, base, &sub_821332F0, sites::kMotionBlurReleases[3]);      // bl RenderTextures::Release
    StoreTable(ctx, base, fx::kBaseClassTable);                         // lis; addi; stw r11,0(r31)
    guest_frames::Close(ctx, base, frames::kMotionBlurDestruct, frames::kMotionBlurDestructSaved);
}

// sub_821385C0 MotionBlur::~MotionBlur (deleting)(r3 object, r4 flags) ->
// r3 the object: the destructor, then the free when bit 0 of the flags is
// set. r31 object, r30 flags.
PPC_FUNC_IMPL(__imp__sub_821385C0) {
    guest_frames::Open(ctx, base, frames::kMotionBlurDelete, frames::kMotionBlurDeleteSaved);
    // bl MotionBlur::~MotionBlur; the free
    DestructThenFree(ctx, base, &sub_82136390, sites::kMotionBlurDestructCall, sites::kMotionBlurFree);
    guest_frames::Close(ctx, base, frames::kMotionBlurDelete, frames::kMotionBlurDeleteSaved);
}
