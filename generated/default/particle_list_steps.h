// The steps both particle lists take alike, so that equal inputs give equal
// words in every caller: a vector's length in the vector unit's flushing
// mode, the reset vector (ZERO, ZERO, ZERO, ONE), a ring index's remainder
// through the guest's division, the camera-facing axes of an entry and the
// four corners of a quad in the draws' sprite list.
#pragma once

#include <cstdint>

#include "effect_length.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "ring_remainders.h"
#include "title_word_loads.h"

namespace particle_list_steps {

using namespace ppc_ops;
namespace pl = particle_lists;

// The length of the x, y and z lanes of the vec4 at `v`, in the vector
// unit with the flushing mode on (restored to scalar after): d = z z + (y y
// + x x); d itself when it equals ZERO, else r' d with r = 1 / sqrt(d) and
// r' = r - ((r r)(d / 2) - 1/2) r. Leaves ZERO's word in f0's lane order
// unread: ZERO is read from the title's word each call.
inline float Length(PPCContext& ctx, uint8_t* base, uint32_t v) {
    QEL_FP_FENCE();
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], v);                                               // lvx v0,0,rV
    const float zero = static_cast<float>(Lfs(base, pl::kZeroWord));          // lis r11,-32256; lfs f0,2612(r11)
    const float length = effect_length::Length(VLane(ctx.v[0], 0), VLane(ctx.v[0], 1), VLane(ctx.v[0], 2), zero);
    QEL_FP_FENCE();
    EnterScalar(ctx);
    return length;
}

// (ZERO, ZERO, ZERO, ONE) at `at` from f0 ZERO and f13 ONE.
inline void StoreResetVector(PPCContext& ctx, uint8_t* base, uint32_t at) {
    Stfs(base, at + 0, ctx.f0);                                               // stfs f0,0(rA)
    Stfs(base, at + 4, ctx.f0);                                               // stfs f0,4(rA)
    Stfs(base, at + 8, ctx.f0);                                               // stfs f0,8(rA)
    Stfs(base, at + 12, ctx.f13);                                             // stfs f13,12(rA)
}

// value mod count by the guest's quotient (ring_remainders.h).
using ring_remainders::SignedRemainder;
using ring_remainders::UnsignedRemainder;

// The camera pass record of index n as a 32-bit word.
inline uint32_t CameraPass(PPCContext& ctx, uint64_t n) {
    ctx.r11 = Mulli(n, pl::kCameraPassSize);                                  // mulli r11,rN,592
    ctx.r10 = Lis(pl::kCameraPasses);                                         // lis r10,-32149
    ctx.r10 = Join(ctx.r10, Low(pl::kCameraPasses));                          // addi r10,r10,-21504
    return U32(ctx.r11 + ctx.r10);                                            // add rD,r11,r10
}

// One axis of an entry from the lanes in `axis` (stored at the scratch
// vector): t = size / |axis| in scalar, then axis (t, t, t, ZERO) in the
// vector unit, stored at `out`. No divisor is checked.
inline void StoreScaledAxis(PPCContext& ctx, uint8_t* base, PPCVRegister& axis, uint32_t size_at, uint32_t scratch,
                            uint32_t out) {
    const uint32_t zero = PPC_LOAD_U32(pl::kZeroWord);
    PPC_STORE_V128(scratch, axis);                                            // stvx vA,0,rS
    QEL_FP_FENCE();
    EnterScalar(ctx);
    ctx.f0 = Fdivs(Lfs(base, size_at), Length(ctx, base, scratch));           // lfs f0,size(rE); fdivs f0,f0,fL
    Stfs(base, scratch, ctx.f0);                                              // stfs f0,0(rS)
    QEL_FP_FENCE();
    EnterVector(ctx);
    for (int k = 0; k < 4; ++k) VSetWord(ctx.v[7], k, k == 3 ? zero : PPC_LOAD_U32(scratch));  // (t, t, t, ZERO)
    Vmulfp(axis, axis, ctx.v[7]);                                             // vmulfp vA,vA,v7
    PPC_STORE_V128(out, axis);                                                // stvx vA,0,rO
}

// d := -((a.pa b.pb) - (c.pc e.pe)) lane by lane, w included, each vpermwi
// selector naming the lanes taken, in the vector unit (v3, v4 and v6
// scratch).
inline void NegatedCross(PPCContext& ctx, PPCVRegister& d, const PPCVRegister& a, uint32_t pa, const PPCVRegister& b,
                         uint32_t pb, const PPCVRegister& c, uint32_t pc, const PPCVRegister& e, uint32_t pe) {
    Vpermwi(ctx.v[3], a, pa);                                                 // vpermwi128 v3,vA,pa
    Vpermwi(ctx.v[4], b, pb);                                                 // vpermwi128 v4,vB,pb
    Vmulfp(d, ctx.v[3], ctx.v[4]);                                            // vmulfp vD,v3,v4
    Vpermwi(ctx.v[3], c, pc);                                                 // vpermwi128 v3,vC,pc
    Vpermwi(ctx.v[4], e, pe);                                                 // vpermwi128 v4,vE,pe
    Vmulfp(ctx.v[6], ctx.v[3], ctx.v[4]);                                     // vmulfp v6,v3,v4
    Vsubfp(d, d, ctx.v[6]);                                                   // vsubfp vD,vD,v6
    for (int k = 0; k < 4; ++k) VSetLane(d, k, VNeg(VLane(d, k)));            // vxor vD,vD,sign
}

// The entry's camera-facing axes from the pass's camera vector (pass +464):
// kept when the vector's length equals ZERO; otherwise, with Y = (ZERO, ONE,
// ZERO, ZERO), H = -((V.zxy Y.yzx) - (V.yzx Y.zxy)), right = H (s, s, s,
// ZERO) with s = size / |H|, then G = -((R.zxy V.yzx) - (V.zxy R.yzx)) and
// up = G (t, t, t, ZERO), t = size / |G|. The lane steps in the flushing
// mode; the divisions scalar, no divisor checked.
inline void StoreAxes(PPCContext& ctx, uint8_t* base, uint32_t pass, uint32_t entry, uint32_t right, uint32_t up,
                      uint32_t size, uint32_t scratch) {
    if (Length(ctx, base, pass + pl::kCameraVector) == static_cast<float>(Lfs(base, pl::kZeroWord))) return;
    constexpr uint32_t kZxy = 0x87, kYzx = 0x63;                              // (2, 0, 1, 3), (1, 2, 0, 3)
    const uint32_t zero = PPC_LOAD_U32(pl::kZeroWord), one = PPC_LOAD_U32(pl::kOneWord);
    QEL_FP_FENCE();
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[1], pass + pl::kCameraVector);                        // lvx v1,0,rV
    for (int k = 0; k < 4; ++k) VSetWord(ctx.v[2], k, k == 1 ? one : zero);   // Y: lvx v2 of the constants
    NegatedCross(ctx, ctx.v[5], ctx.v[1], kZxy, ctx.v[2], kYzx, ctx.v[1], kYzx, ctx.v[2], kZxy);  // H
    StoreScaledAxis(ctx, base, ctx.v[5], entry + size, scratch, entry + right);
    NegatedCross(ctx, ctx.v[8], ctx.v[5], kZxy, ctx.v[1], kYzx, ctx.v[1], kZxy, ctx.v[5], kYzx);  // G
    StoreScaledAxis(ctx, base, ctx.v[8], entry + size, scratch, entry + up);
    QEL_FP_FENCE();
    EnterScalar(ctx);
}

// A draw's sprite list at r1 + 176: reset (SpriteList::Reset2000), its
// texture the word the entry at object + `texture` holds, its mode, no
// quads (r27 0).
inline uint32_t OpenDrawList(PPCContext& ctx, uint8_t* base, uint32_t texture, uint32_t mode, uint32_t reset_site) {
    namespace wl = overlay_sprites::world_sprites::list;
    const uint32_t list = U32(ctx.r1 + pl::frames::kDrawList);
    ctx.r3 = list;                                                            // addi r3,r1,176
    Call(ctx, base, &sub_821298C0, reset_site);                              // bl SpriteList::Reset2000
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + texture);                           // lwz r11,texture(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r11,0(r11)
    PPC_STORE_U32(list + wl::kTexture, U32(ctx.r11));                         // stw r11,68260(r1)
    ctx.r10 = mode;                                                           // li r10,mode
    PPC_STORE_U32(list + wl::kBlend, U32(ctx.r10));                           // stw r10,244(r1)
    ctx.r27 = 0;                                                              // li r27,0
    PPC_STORE_U32(list + wl::kCount, U32(ctx.r27));                           // stw r27,68256(r1)
    return list;
}

// The quads (r27) stored and the list recorded with the pass record (r30)
// and LayerForPass of the pass index (r29).
inline void RecordDrawList(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t layer_site, uint32_t record_site) {
    namespace wl = overlay_sprites::world_sprites::list;
    PPC_STORE_U32(list + wl::kCount, U32(ctx.r27));                           // stw r27,68256(r1)
    ctx.r4 = ctx.r29;                                                         // mr r4,r29
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_82126630, layer_site);                               // bl LayerForPass
    ctx.r5 = ctx.r3;                                                          // mr r5,r3
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r3 = list;                                                            // addi r3,r1,176
    Call(ctx, base, &sub_821292B0, record_site);                              // bl WorldSprites::RecordListIfShown
}

// Quad n of the sprite list at `list` around the point at `point`, with R
// and U the entry's axes at `right` and `up`, k the offset factor: c0 = (P
// - Rk) - Uk, c1 = (Rk + P) - Uk, c2 = c0 + U, c3 = c1 + U, w ONE; the
// entry's four colour words on every corner; per-quad words A and B.
inline void StoreQuad(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t n, uint32_t point, uint32_t right,
                      uint32_t up, uint32_t colour, uint32_t word_a, uint32_t word_b) {
    namespace wl = overlay_sprites::world_sprites::list;
    ctx.f13 = title_word_loads::LoadK(ctx, base, pl::kOffsetFactor);          // lis r11,-32254; lfs f13,7140(r11)
    ctx.f12 = title_word_loads::LoadK(ctx, base, pl::kOneWord);               // lis r11,-32256; lfs f12,2608(r11)
    for (uint32_t k = 0; k < 12; k += 4) {
        const double p = Lfs(base, point + k);                                // lfs f0,k(rP)
        const double r = Lfs(base, right + k);                                // lfs f11,k(rR)
        const double u = Lfs(base, up + k);                                   // lfs f10,k(rU)
        const double rk = Fmuls(r, ctx.f13);                                  // fmuls f9,f11,f13
        const double uk = Fmuls(u, ctx.f13);                                  // fmuls f8,f10,f13
        const double c0 = Fsubs(Fsubs(p, rk), uk);                            // fsubs f7,f0,f9; fsubs f7,f7,f8
        const double c1 = Fsubs(Fadds(rk, p), uk);                            // fadds f6,f9,f0; fsubs f6,f6,f8
        Stfs(base, list + wl::Corner(n, 0) + k, c0);                          // stfs f7,c0+k(rL)
        Stfs(base, list + wl::Corner(n, 1) + k, c1);                          // stfs f6,c1+k(rL)
        Stfs(base, list + wl::Corner(n, 2) + k, Fadds(c0, u));                // fadds f7,f7,f10; stfs
        Stfs(base, list + wl::Corner(n, 3) + k, Fadds(c1, u));                // fadds f6,f6,f10; stfs
    }
    for (uint32_t c = 0; c < wl::kCornersPerQuad; ++c) Stfs(base, list + wl::Corner(n, c) + pl::kW, ctx.f12);  // stfs f12,c+12(rL)
    ctx.r11 = PPC_LOAD_U32(colour + 0);                                       // lwz r11,80(rE)
    ctx.r10 = PPC_LOAD_U32(colour + 4);                                       // lwz r10,84(rE)
    ctx.r9 = PPC_LOAD_U32(colour + 8);                                        // lwz r9,88(rE)
    ctx.r8 = PPC_LOAD_U32(colour + 12);                                       // lwz r8,92(rE)
    for (uint32_t c = 0; c < wl::kCornersPerQuad; ++c) {
        PPC_STORE_U32(list + wl::Colour(n, c) + 0, U32(ctx.r11));             // stw r11,colour(c)(rL)
        PPC_STORE_U32(list + wl::Colour(n, c) + 4, U32(ctx.r10));             // stw r10,colour(c)+4(rL)
        PPC_STORE_U32(list + wl::Colour(n, c) + 8, U32(ctx.r9));              // stw r9,colour(c)+8(rL)
        PPC_STORE_U32(list + wl::Colour(n, c) + 12, U32(ctx.r8));             // stw r8,colour(c)+12(rL)
    }
    PPC_STORE_U32(list + wl::Mirror(n), word_a);                              // stw rA,64080+4n(rL)
    PPC_STORE_U32(list + wl::Cell(n), word_b);                                // stw rB,66080+4n(rL)
}

}  // namespace particle_list_steps
