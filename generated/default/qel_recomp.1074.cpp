// Translated functions: the depth blur's constructor and destructor, the
// target filter's constructor and deleting destructor. Each constructor
// first builds the base (its table, the descriptor's 36 bytes copied to +4
// with memcpy, +40 = 1), then its own table and fields; the surfaces take
// the parameter block {EDRAM base, 0, 0} kept at frame + 80.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place (records/post_effects.h).
#include <cstdint>

#include "effect_base_steps.h"
#include "guest_frames.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace db = post_effects::depth_blur;
namespace tf = post_effects::target_filter;
namespace frames = post_effects::frames;
namespace sites = post_effects::effect_sites;

using namespace ppc_ops;
using effect_base_steps::BuildBase;
using effect_base_steps::ClearBaseWords;
using pool_record_steps::FreeIfFlagged;
using pool_record_steps::StoreTable;

namespace {
static_assert(pe::kClasses[1].table == db::kTable && pe::kClasses[1].size == db::kSize);
static_assert(pe::kClasses[5].table == tf::kTable && pe::kClasses[5].size == tf::kSize);
static_assert(pe::fn::kMemcpy == 0x825A7410u && pe::fn::kFree == 0x825A9B58u);
static_assert(pe::fn::kCreateSurface == 0x822A5E28u && pe::fn::kReleaseSurface == 0x82133C60u);
static_assert(pe::fn::kRenderTexturesGet == 0x82133190u && pe::fn::kRenderTexturesRelease == 0x821332F0u);

// r4 := a format word (lis r4,hi; ori r4,r4,lo).
void LoadFormat(PPCContext& ctx, uint32_t format) {
    ctx.r4 = Lis(format & 0xFFFF0000u);                                 // lis r4,hi
    ctx.r4 = U32(ctx.r4) | (format & 0xFFFFu);                          // ori r4,r4,lo
}

// Device::CreateSurface(r3 width, r4 height, r5 format, r6 0, r7 frame + 80).
void CreateSurface(PPCContext& ctx, uint8_t* base, uint32_t format, uint32_t site) {
    ctx.r7 = U32(ctx.r1) + frames::kSurfaceParams;                      // addi r7,r1,80
    ctx.r6 = 0;                                                         // li r6,0
    ctx.r5 = Lis(format & 0xFFFF0000u);                                 // lis r5,hi
    ctx.r5 = U32(ctx.r5) | (format & 0xFFFFu);                          // ori r5,r5,lo
    Call(ctx, base, &sub_822A5E28, site);                               // bl Device::CreateSurface
}
}  // namespace

// sub_82134410 DepthBlur::DepthBlur(r3 object, r4 descriptor, r5 device,
// not read) -> r3 the object. r31 the object, r30 width, r29 height, r28
// the EDRAM base.
PPC_FUNC_IMPL(__imp__sub_82134410) {
    guest_frames::Open(ctx, base, frames::kDepthBlur, frames::kDepthBlurSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    BuildBase(ctx, base, sites::kDepthBlurMemcpy);
    ctx.r11 = 0;                                                        // li r11,0
    ClearBaseWords(ctx, base);
    StoreTable(ctx, base, db::kTable);                                  // lis r11,-32255; addi r11,r11,-30640; stw
    ctx.r11 = 0;                                                        // li r11,0
    for (uint32_t field = db::kFrameCopy; field <= db::kEighthSurface; field += 4)
        PPC_STORE_U32(U32(ctx.r31) + field, U32(ctx.r11));              // stw r11,8064..8092(r31)
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.f0 = title_word_loads::LoadK(ctx, base, db::kParamWords[i]);    // lis r11,hi; lfs f0,lo(r11)
        Stfs(base, U32(ctx.r31) + db::kDepthParams + 4 * i, ctx.f0);        // stfs f0,8096+4i(r31)
    }
    ctx.f0 = title_word_loads::LoadK(ctx, base, db::kSpareWord);        // lis r11,-32256; lfs f0,2612(r11)
    Stfs(base, U32(ctx.r31) + db::kSpare, ctx.f0);                      // stfs f0,8108(r31)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth);                  // lwz r30,16(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight);                 // lwz r29,20(r31)
    for (uint32_t i = 0; i < 5; ++i) {
        const db::TextureRequest& t = db::kTextures[i];
        ctx.r8 = 0;                                                     // li r8,0
        ctx.r7 = 0;                                                     // li r7,0
        ctx.r6 = U32(Rlwinm(ctx.r29, 32 - t.shift, t.shift, 31));       // srwi r6,r29,shift
        ctx.r5 = U32(Rlwinm(ctx.r30, 32 - t.shift, t.shift, 31));       // srwi r5,r30,shift
        LoadFormat(ctx, t.format);
        ctx.r3 = t.slot;                                                // li r3,slot
        Call(ctx, base, &sub_82133190, sites::kDepthBlurTextures[i]);   // bl RenderTextures::Get
        PPC_STORE_U32(U32(ctx.r31) + t.field, U32(ctx.r3));             // stw r3,field(r31)
    }
    ctx.r28 = title_word_loads::LoadWord(ctx, base, pe::kEdramBase);    // lis r11,-32148; lwz r28,24000(r11)
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(U32(ctx.r1) + frames::kSurfaceParams, U32(ctx.r28));      // stw r28,80(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kSurfaceParams + 4, U32(ctx.r11));  // stw r11,84(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kSurfaceParams + 8, U32(ctx.r11));  // stw r11,88(r1)
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t shift = i + 1;
        ctx.r4 = U32(Rlwinm(ctx.r29, 32 - shift, shift, 31));           // srwi r4,r29,shift
        ctx.r3 = U32(Rlwinm(ctx.r30, 32 - shift, shift, 31));           // srwi r3,r30,shift
        CreateSurface(ctx, base, db::kSurfaceFormat, sites::kDepthBlurSurfaces[i]);
        PPC_STORE_U32(U32(ctx.r31) + db::kSurfaces[i], U32(ctx.r3));    // stw r3,field(r31)
    }
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::Close(ctx, base, frames::kDepthBlur, frames::kDepthBlurSaved);
}

// sub_82134618 DepthBlur::~DepthBlur(r3 object): its table back, the
// surfaces released from the last, the textures from the last, the base's
// table. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82134618) {
    guest_frames::Open(ctx, base, frames::kDepthBlurDestruct, frames::kDepthBlurDestructSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    StoreTable(ctx, base, db::kTable);                                  // lis; addi; stw r11,0(r31)
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.r3 = U32(ctx.r31) + db::kSurfaces[2 - i];                   // addi r3,r31,field
        Call(ctx, base, &sub_82133C60, sites::kDepthBlurReleaseSurfaces[i]);  // bl PostEffect::ReleaseSurface
    }
    for (uint32_t i = 0; i < 5; ++i) {
        ctx.r3 = U32(ctx.r31) + db::kTextures[4 - i].field;             // addi r3,r31,field
        Call(ctx, base, &sub_821332F0, sites::kDepthBlurReleaseTextures[i]);  // bl RenderTextures::Release
    }
    StoreTable(ctx, base, fx::kBaseClassTable);                         // lis; addi; stw r11,0(r31)
    guest_frames::Close(ctx, base, frames::kDepthBlurDestruct, frames::kDepthBlurDestructSaved);
}

// sub_82135AA8 TargetFilter::TargetFilter(r3 object, r4 descriptor, r5
// device, not read) -> r3 the object. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82135AA8) {
    guest_frames::Open(ctx, base, frames::kTargetFilter, frames::kTargetFilterSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    BuildBase(ctx, base, sites::kTargetFilterMemcpy);
    StoreTable(ctx, base, tf::kTable);                                  // lis r11,-32255; addi r11,r11,-30564; stw
    ctx.r11 = 0;                                                        // li r11,0
    ClearBaseWords(ctx, base);
    PPC_STORE_U32(U32(ctx.r31) + tf::kSurface, U32(ctx.r11));           // stw r11,8064(r31)
    PPC_STORE_U32(U32(ctx.r1) + frames::kSurfaceParams, U32(ctx.r11));      // stw r11,80(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kSurfaceParams + 4, U32(ctx.r11));  // stw r11,84(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kSurfaceParams + 8, U32(ctx.r11));  // stw r11,88(r1)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight);                  // lwz r4,20(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth);                   // lwz r3,16(r31)
    CreateSurface(ctx, base, tf::kSurfaceFormat, sites::kTargetFilterSurface);
    PPC_STORE_U32(U32(ctx.r31) + tf::kSurface, U32(ctx.r3));            // stw r3,8064(r31)
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::Close(ctx, base, frames::kTargetFilter, frames::kTargetFilterSaved);
}

// sub_82136DC8 TargetFilter::~TargetFilter (deleting)(r3 object, r4 flags)
// -> r3 the object: its table back, the surface released, the base's table,
// then the free when bit 0 of the flags is set. r31 object, r30 flags.
PPC_FUNC_IMPL(__imp__sub_82136DC8) {
    guest_frames::Open(ctx, base, frames::kTargetFilterDelete, frames::kTargetFilterDeleteSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    StoreTable(ctx, base, tf::kTable);                                  // lis; addi; stw r11,0(r31)
    ctx.r3 = U32(ctx.r31) + tf::kSurface;                               // addi r3,r31,8064
    Call(ctx, base, &sub_82133C60, sites::kTargetFilterRelease);        // bl PostEffect::ReleaseSurface
    StoreTable(ctx, base, fx::kBaseClassTable);                         // lis; addi; stw r11,0(r31)
    FreeIfFlagged(ctx, base, sites::kTargetFilterFree);                 // clrlwi. r11,r30,31; beq; mr r3,r31; bl free; mr r3,r31
    guest_frames::Close(ctx, base, frames::kTargetFilterDelete, frames::kTargetFilterDeleteSaved);
}
