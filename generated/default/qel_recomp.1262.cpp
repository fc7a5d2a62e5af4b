// Translated function: the smoke's draw: one camera-facing quad standing on
// each visible particle in front of the camera, puff by puff in ring order
// from the oldest, at most 500, into a sprite list in the draw's own frame,
// recorded for the pass's layer. In mode 2 the size is capped off pass 3.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/smoke.h).
#include <cstdint>

#include "guest_frames.h"
#include "particle_list_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "records/smoke.h"
#include "smoke_steps.h"
#include "title_word_loads.h"

namespace sm = smoke;
namespace em = smoke::emitter;
namespace pt = smoke::particle;
namespace sw = smoke::words;
namespace wl = overlay_sprites::world_sprites::list;
namespace cam = overlay_sprites::camera;
namespace frames = smoke::frames;
namespace sites = smoke::sites;
namespace pl = particle_lists;

using namespace ppc_ops;
using smoke_steps::PuffAt;
using title_word_loads::LoadK;

namespace {

static_assert(pl::fn::kLayerForPass == 0x82126630u && pl::fn::kRecordListIfShown == 0x821292B0u &&
              pl::fn::kSpriteListReset == 0x821298C0u);
static_assert(frames::kDrawList + wl::kRecordSize + 16 + 8 * frames::kDrawSaved <= frames::kDraw);
static_assert(frames::kDrawAxes + 16 <= frames::kDrawSize && frames::kDrawSize + 4 <= frames::kDrawList);
static_assert(cam::kDirection == pl::kCameraVector);

// The list at r1 + 208: reset, its texture the word the smoke's texture
// entry holds, mode 1, no quads (r27 0).
uint32_t OpenList(PPCContext& ctx, uint8_t* base) {
    const uint32_t list = U32(ctx.r1 + frames::kDrawList);
    ctx.r3 = list;                                                            // addi r3,r1,208
    Call(ctx, base, &sub_821298C0, sites::kDrawReset);                        // bl SpriteList::Reset2000
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kTexture);                      // lwz r11,108(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r11,0(r11)
    PPC_STORE_U32(list + wl::kTexture, U32(ctx.r11));                         // stw r11,68292(r1)
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U32(list + wl::kBlend, U32(ctx.r10));                           // stw r10,276(r1)
    ctx.r27 = 0;                                                              // li r27,0
    PPC_STORE_U32(list + wl::kCount, U32(ctx.r27));                           // stw r27,68288(r1)
    return list;
}

// Quad n standing on the particle at `p` of the puff at `e`: c0 = P - hR,
// c1 = P + hR, c2 = c0 + T, c3 = c1 + T, w ONE; the puff's colour on every
// corner; per-quad words A and B the turn and frame words.
void StoreQuad(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t n, uint32_t e, uint32_t p) {
    ctx.f13 = LoadK(ctx, base, sw::kHalfWidth);                               // lis r11,-32254; lfs f13,7140(r11)
    ctx.f12 = LoadK(ctx, base, sm::kOneWord);                                 // lis r11,-32256; lfs f12,2608(r11)
    for (uint32_t k = 0; k < 12; k += 4) {
        const double x = Lfs(base, p + pt::kPosition + k);                    // lfs f0,k(rP)
        const double hr = Fmuls(ctx.f13, Lfs(base, e + em::kSide + k));       // lfs f11,k(rE); fmuls f11,f13,f11
        const double t = Lfs(base, e + em::kUp + k);                          // lfs f10,16+k(rE)
        const double c0 = Fsubs(x, hr), c1 = Fadds(x, hr);                    // fsubs f9; fadds f8
        Stfs(base, list + wl::Corner(n, 0) + k, c0);                          // stfs f9,c0+k(rL)
        Stfs(base, list + wl::Corner(n, 1) + k, c1);                          // stfs f8,c1+k(rL)
        Stfs(base, list + wl::Corner(n, 2) + k, Fadds(c0, t));                // fadds f9,f9,f10; stfs
        Stfs(base, list + wl::Corner(n, 3) + k, Fadds(c1, t));                // fadds f8,f8,f10; stfs
    }
    for (uint32_t c = 0; c < wl::kCornersPerQuad; ++c) Stfs(base, list + wl::Corner(n, c) + sm::kW, ctx.f12);
    for (uint32_t c = 0; c < wl::kCornersPerQuad; ++c)
        for (uint32_t w = 0; w < 16; w += 4) PPC_STORE_U32(list + wl::Colour(n, c) + w, PPC_LOAD_U32(e + em::kRed + w));
    PPC_STORE_U32(list + wl::Mirror(n), PPC_LOAD_U32(p + pt::kTurn));         // lwz; stw 64080+4n(rL)
    PPC_STORE_U32(list + wl::Cell(n), PPC_LOAD_U32(p + pt::kFrame));          // lwz; stw 66080+4n(rL)
}

// The puff at `e`'s quads for the pass record at r30: its drawn size (capped
// in mode 2 off pass 3), its axes, then one quad per visible particle in
// front of the camera. Returns true once more than 499 quads are drawn.
bool DrawPuff(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t e) {
    const uint32_t pass = U32(ctx.r30);
    ctx.f0 = Lfs(base, e + em::kSize);                                        // lfs f0,100(rE)
    ctx.f13 = Lfs(base, e + em::kBaseSize);                                   // lfs f13,124(rE)
    ctx.f12 = Fmadds(Lfs(base, e + em::kGrowth), ctx.f13, ctx.f13);           // lfs f12,116(rE); fmadds f12,f12,f13,f13
    ctx.f12 = Fmuls(ctx.f12, LoadK(ctx, base, sw::kCapFactor));               // lfs f11,11540(r11); fmuls f12,f12,f11
    if (PPC_LOAD_U32(U32(ctx.r31) + sm::kMode) == sm::kCappingMode && U32(ctx.r29) != sm::kUncappedPass &&
        ctx.f0 > ctx.f12)                                                     // cmpwi 2; cmpwi r29,3; fcmpu
        ctx.f0 = ctx.f12;                                                     // fmr f0,f12
    const uint32_t size = U32(ctx.r1 + frames::kDrawSize);
    Stfs(base, size, ctx.f0);                                                 // stfs f0,112(r1)
    // The axes read their size from entry + size offset: the drawn size's
    // slot, as an offset from the puff (32-bit, wrapping).
    particle_list_steps::StoreAxes(ctx, base, pass, e, em::kSide, em::kUp, U32(size - e),
                                   U32(ctx.r1 + frames::kDrawAxes));
    const double ox = Lfs(base, pass + cam::kEye), oy = Lfs(base, pass + cam::kEye + 4),
                 oz = Lfs(base, pass + cam::kEye + 8);                        // lfs f31,400; f30,404; f29,408(r30)
    const double dir[3] = {Lfs(base, pass + cam::kDirection), Lfs(base, pass + cam::kDirection + 4),
                           Lfs(base, pass + cam::kDirection + 8)};
    for (uint32_t k = 0; S32(k) < S32(PPC_LOAD_U32(e + em::kParticles)); ++k) {  // lwz r11,128(rE); cmpw
        const uint32_t p = e + em::Particle(k);
        const double rel[3] = {Fsubs(Lfs(base, p + 0), ox), Fsubs(Lfs(base, p + 4), oy),
                               Fsubs(Lfs(base, p + 8), oz)};                  // fsubs x3
        const double depth = smoke_steps::Dot3(ctx, rel, dir);                // vmsum3fp128
        if (depth < LoadK(ctx, base, sm::kZeroWord)) continue;                // fcmpu; blt
        if (PPC_LOAD_U32(p + pt::kVisible) == 0) continue;                    // lwz r11,40(rP); cmpwi; beq
        ctx.r27 = U32(ctx.r27 + 1);                                           // addi r27,r27,1
        StoreQuad(ctx, base, list, U32(ctx.r27 - 1), e, p);
        if (S32(ctx.r27) > static_cast<int32_t>(wl::kMostQuads - 1)) return true;  // cmpwi r27,499; bgt
    }
    return S32(ctx.r27) > static_cast<int32_t>(wl::kMostQuads - 1);           // cmpwi r27,499; bgt
}

}  // namespace

// sub_8212ACF0 Smoke::Draw(r3 smoke, r4 pass index): the sprite list reset
// (SpriteList::Reset2000), its texture the word the smoke's texture entry
// holds, mode 1, no quads; then for each live puff from first that is shown
// (live read each time; after N - 1 comes 0) its quads, stopping past 499;
// the count stored and the list recorded with the pass record and the
// pass's layer. r31 the smoke, r30 the pass record, r29 the pass index, r28
// the index, r27 the quads, r26 the puffs visited.
PPC_FUNC_IMPL(__imp__sub_8212ACF0) {
    guest_frames::Open(ctx, base, frames::kDraw, frames::kDrawSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r29 = ctx.r4;                                                         // mr r29,r4
    ctx.r30 = particle_list_steps::CameraPass(ctx, ctx.r29);                  // mulli; lis; addi; add r30
    const uint32_t list = OpenList(ctx, base);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + sm::kFirst);                        // lwz r28,32528(r31)
    ctx.r26 = 0;                                                              // li r26,0
    while (S32(ctx.r26) < S32(PPC_LOAD_U32(U32(ctx.r31) + sm::kLive))) {      // lwz r11,32536(r31); cmpw r26,r11; bge
        const uint32_t e = PuffAt(ctx, ctx.r28);                              // mulli; add; addi
        if (PPC_LOAD_U32(e + em::kShown) != 0 && DrawPuff(ctx, base, list, e)) break;  // lwz r11,96(rE); cmpwi
        ctx.r28 = U32(ctx.r28 + 1);                                           // addi r28,r28,1
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kCount);                    // lwz r11,104(r31)
        if (S32(ctx.r28) >= S32(ctx.r11)) ctx.r28 = 0;                        // cmpw r28,r11; blt; li r28,0
        ctx.r26 = U32(ctx.r26 + 1);                                           // addi r26,r26,1
    }
    particle_list_steps::RecordDrawList(ctx, base, list, sites::kDrawLayer, sites::kDrawRecord);
    guest_frames::Close(ctx, base, frames::kDraw, frames::kDrawSaved);
}
