// Translated functions: the glow's destructor and its deleting destructor.
// The destructor puts the glow's table back, releases the six surfaces from
// the last (+8432) to the first (+8412), then the fifteen texture words
// from +8408 down to +8352, and leaves the base's table; the deleting
// destructor frees the object after it when bit 0 of its flags is set.
#include <cstdint>

#include "effect_base_steps.h"
#include "guest_frames.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/glow.h"

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace gl = post_effects::glow;
namespace gf = post_effects::glow_frames;
namespace gs = post_effects::glow_sites;

using namespace ppc_ops;
using effect_base_steps::DestructThenFree;
using pool_record_steps::StoreTable;

namespace {
static_assert(pe::kClasses[0].deleting_destructor == gl::fn::kDelete);
static_assert(pe::fn::kReleaseSurface == 0x82133C60u && pe::fn::kRenderTexturesRelease == 0x821332F0u);
static_assert(pe::fn::kFree == 0x825A9B58u);
constexpr uint32_t kLastSurface = gl::kSurface1, kFirstSurface = gl::kQuarterSurface;
constexpr uint32_t kLastTexture = gl::kHistoryTexture, kFirstTexture = gl::kFullTexture;
static_assert(kLastSurface - kFirstSurface == 4 * (gl::kSurfaceWords - 1));
static_assert(kLastTexture - kFirstTexture == 4 * (gl::kTextureWords - 1));

// The words at r31 + last down to r31 + first, each handed to `release` in
// r3: r30 the word's address, r29 the first.
void ReleaseDown(PPCContext& ctx, uint8_t* base, uint32_t last, uint32_t first, PPCFunc* release, uint32_t site) {
    ctx.r30 = U32(ctx.r31) + last;                                      // addi r30,r31,last
    ctx.r29 = U32(ctx.r31) + first;                                     // addi r29,r31,first
    do {
        ctx.r3 = U32(ctx.r30);                                          // mr r3,r30
        Call(ctx, base, release, site);                                 // bl release
        ctx.r30 = U32(ctx.r30) - 4;                                     // addi r30,r30,-4
    } while (U32(ctx.r30) - U32(ctx.r29) < 0x80000000u);                // subf r11,r29,r30; cmpwi r11,0; bge
}

}  // namespace

// sub_82136E30 Glow::~Glow(r3 object). r31 the object, r30 the word's
// address, r29 the loop's last word.
PPC_FUNC_IMPL(__imp__sub_82136E30) {
    guest_frames::Open(ctx, base, gf::kDestruct, gf::kDestructSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    StoreTable(ctx, base, gl::kClassTable);                             // lis r11,-32255; addi r11,r11,-30544; stw
    ReleaseDown(ctx, base, kLastSurface, kFirstSurface, &sub_82133C60, gs::kDestructSurface);  // PostEffect::ReleaseSurface
    ReleaseDown(ctx, base, kLastTexture, kFirstTexture, &sub_821332F0, gs::kDestructTexture);  // RenderTextures::Release
    StoreTable(ctx, base, fx::kBaseClassTable);                         // lis r11,-32255; addi r11,r11,-30664; stw
    guest_frames::Close(ctx, base, gf::kDestruct, gf::kDestructSaved);
}

// sub_821389C8 Glow::~Glow (deleting)(r3 object, r4 flags) -> r3 the
// object. r31 the object, r30 the flags.
PPC_FUNC_IMPL(__imp__sub_821389C8) {
    guest_frames::Open(ctx, base, gf::kDelete, gf::kDeleteSaved);
    DestructThenFree(ctx, base, &sub_82136E30, gs::kDeleteDestruct, gs::kDeleteFree);  // bl Glow::~Glow; the free
    guest_frames::Close(ctx, base, gf::kDelete, gf::kDeleteSaved);
}
