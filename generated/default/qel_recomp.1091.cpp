// Translated function: the glow's constructor. The base part first (its
// table, the descriptor's 36 bytes copied to +4 with memcpy, +40 = 1), then
// the glow's table, the glare definition, the texture and surface words
// cleared, the eleven parameters' defaults copied as words from the title's
// constants, the glare initialised with kind 4, the fifteen render textures
// and the six EDRAM surfaces in their order (records/glow.h). The surfaces
// take the parameter block {EDRAM base, 0, 0} kept at frame + 80.
#include <cstdint>

#include "effect_base_steps.h"
#include "guest_frames.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/glow.h"
#include "title_word_loads.h"

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace gl = post_effects::glow;
namespace gf = post_effects::glow_frames;
namespace gs = post_effects::glow_sites;

using namespace ppc_ops;
using effect_base_steps::ClearBaseWords;
using pool_record_steps::StoreTable;

namespace {
static_assert(pe::kClasses[0].constructor == gl::fn::kConstruct && pe::kClasses[0].table == gl::kClassTable);
static_assert(pe::kClasses[0].size == gl::kSize && pe::kEdramBase == 0x826C5DC0u);
static_assert(gl::fn::kCreateSurface == 0x822A5E28u && pe::fn::kRenderTexturesGet == 0x82133190u);


// A size word: `fixed` (li), the register (mr) or the register shifted
// right by `shift` (srwi).
uint64_t Size(uint64_t reg, uint32_t shift, uint32_t fixed) {
    if (fixed != 0) return fixed;
    if (shift == 0) return U32(reg);
    return U32(Rlwinm(reg, 32 - shift, shift, 31));
}
}  // namespace

// sub_82138610 Glow::Glow(r3 object, r4 descriptor, r5 device, not read) ->
// r3 the object. r31 the object, r30 width, r29 height, r28 the EDRAM base.
PPC_FUNC_IMPL(__imp__sub_82138610) {
    guest_frames::Open(ctx, base, gf::kConstruct, gf::kConstructSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    StoreTable(ctx, base, fx::kBaseClassTable);                         // lis r11,-32255; addi r11,r11,-30664; stw
    ctx.r5 = pe::descriptor::kSize;                                     // li r5,36
    ctx.r3 = U32(ctx.r31) + fx::kDescriptor;                            // addi r3,r31,4
    Call(ctx, base, &sub_825A7410, gs::kConstructMemcpy);               // bl memcpy
    StoreTable(ctx, base, gl::kClassTable);                             // lis r11,-32255; addi r11,r11,-30544; stw
    ctx.r11 = fx::kFirstRecordValue;                                    // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));       // stw r11,40(r31)
    ctx.r11 = 0;                                                        // li r11,0
    ClearBaseWords(ctx, base);

    ctx.r3 = U32(ctx.r31) + gl::kGlare;                                 // addi r3,r31,8064
    Call(ctx, base, &sub_8212ED78, gs::kConstructGlare);                // bl GlareDef::GlareDef
    ctx.r11 = 0;                                                        // li r11,0
    for (uint32_t i = 0; i < gl::kResourceWords; ++i)
        PPC_STORE_U32(U32(ctx.r31) + gl::kFullTexture + 4 * i, U32(ctx.r11));  // stw r11,8352+4i(r31)
    for (uint32_t k = 0; k < gl::kParameterCount; ++k) {
        ctx.r10 = title_word_loads::LoadWord(ctx, base, gl::kDefaultWords[k]);  // lis r11,hi; lwz r10,lo(r11)
        PPC_STORE_U32(U32(ctx.r31) + gl::Parameter(k), U32(ctx.r10));   // stw r10,8436+4k(r31)
    }
    ctx.r4 = pe::glare::kGlowKind;                                      // li r4,4
    ctx.r3 = U32(ctx.r31) + gl::kGlare;                                 // addi r3,r31,8064
    Call(ctx, base, &sub_8212EC90, gs::kConstructGlareInit);            // bl GlareDef::Init

    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth);                  // lwz r30,16(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight);                 // lwz r29,20(r31)
    for (uint32_t i = 0; i < gl::kTextureWords; ++i) {
        const gl::TextureRequest& t = gl::kTextureRequests[i];
        ctx.r8 = 0;                                                     // li r8,0
        ctx.r7 = 0;                                                     // li r7,0
        ctx.r6 = Size(ctx.r29, t.shift, t.fixed);                       // srwi r6,r29,shift | li r6,size | mr r6,r29
        ctx.r5 = Size(ctx.r30, t.shift, t.fixed);                       // srwi r5,r30,shift | li r5,size | mr r5,r30
        ctx.r4 = Lis(t.format & 0xFFFF0000u);                           // lis r4,hi
        ctx.r4 = U32(ctx.r4) | (t.format & 0xFFFFu);                    // ori r4,r4,lo
        ctx.r3 = t.index;                                               // li r3,index
        Call(ctx, base, &sub_82133190, gs::ConstructTexture(i));        // bl RenderTextures::Get
        PPC_STORE_U32(U32(ctx.r31) + t.field, U32(ctx.r3));             // stw r3,field(r31)
    }

    ctx.r28 = title_word_loads::LoadWord(ctx, base, pe::kEdramBase);    // lis r11,-32148; lwz r28,24000(r11)
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(U32(ctx.r1) + gf::kSurfaceParams, U32(ctx.r28));      // stw r28,80(r1)
    PPC_STORE_U32(U32(ctx.r1) + gf::kSurfaceParams + 4, U32(ctx.r11));  // stw r11,84(r1)
    PPC_STORE_U32(U32(ctx.r1) + gf::kSurfaceParams + 8, U32(ctx.r11));  // stw r11,88(r1)
    for (uint32_t i = 0; i < gl::kSurfaceWords; ++i) {
        const gl::SurfaceRequest& s = gl::kSurfaceRequests[i];
        ctx.r7 = U32(ctx.r1) + gf::kSurfaceParams;                      // addi r7,r1,80
        ctx.r6 = 0;                                                     // li r6,0
        ctx.r5 = Lis(s.format & 0xFFFF0000u);                           // lis r5,hi
        ctx.r5 = U32(ctx.r5) | (s.format & 0xFFFFu);                    // ori r5,r5,lo
        ctx.r4 = Size(ctx.r29, s.shift, s.fixed);                       // srwi r4,r29,shift | li r4,size
        ctx.r3 = Size(ctx.r30, s.shift, s.fixed);                       // srwi r3,r30,shift | li r3,size
        Call(ctx, base, &sub_822A5E28, gs::ConstructSurface(i));        // bl Device::CreateSurface
        PPC_STORE_U32(U32(ctx.r31) + s.field, U32(ctx.r3));             // stw r3,field(r31)
    }
    ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
    guest_frames::Close(ctx, base, gf::kConstruct, gf::kConstructSaved);
}
