// Translated functions: the 500-quad sprite list's reset, the trail's turn
// side of two vectors passed by value, and three operations of the title's
// tables that return at once.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "title_word_loads.h"

namespace os = overlay_sprites;
namespace wl = overlay_sprites::world_sprites::list;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

inline constexpr uint32_t kOneBits = 0x3F800000u;  // lis rN,16256: the identity's 1.0
static_assert(wl::kCornerCount == 2000);

// Where the leaf spills its arguments and its cross term, below r1.
inline constexpr uint32_t kSpillA = 32;  // a: x, y, z, w
inline constexpr uint32_t kSpillB = 16;  // b
inline constexpr uint32_t kSpillN = 48;  // the cross term's word

}  // namespace

// sub_821298C0 SpriteList::Reset2000(r3 list): ONE into the rows' w, hidden,
// blend and cull 0, the identity stored row by row with stvx (at the list's
// address with its low four bits cleared), then ONE into the w of all 2000
// corners. The corners' x, y, z, the colours and the per-quad words are
// left. A leaf.
PPC_FUNC_IMPL(__imp__sub_821298C0) {
    ctx.f0 = LoadK(ctx, base, os::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    for (uint32_t r = 0; r < 4; ++r) Stfs(base, U32(ctx.r3) + 16 * r + os::kW, ctx.f0);  // stfs f0,16r+12(r3)
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r3) + wl::kHidden, U32(ctx.r10));                   // stw r10,64(r3)
    PPC_STORE_U32(U32(ctx.r3) + wl::kBlend, U32(ctx.r10));                    // stw r10,68(r3)
    PPC_STORE_U32(U32(ctx.r3) + wl::kCull, U32(ctx.r10));                     // stw r10,72(r3)
    // The rows: vspltisw v0,0 and a 1.0 moved into lane r by the title's
    // permute of the splatted word (lis r11,16256; stw; lvewx; vsldoi).
    ctx.r11 = Lis(kOneBits);                                                  // lis r11,16256
    for (uint32_t r = 0; r < 4; ++r) {
        Vspltisw(ctx.v[0], 0);                                                // vspltisw v0,0
        VSetWord(ctx.v[0], static_cast<int>(r), U32(ctx.r11));                // the 1.0 into lane r
        PPC_STORE_V128(U32(ctx.r3) + 16 * r, ctx.v[0]);                       // addi r9,r3,16r; stvx v0,0,r9
    }
    ctx.r9 = U32(ctx.r3 + wl::kCorners + os::kW);                             // addi r9,r3,92
    ctx.ctr = wl::kCornerCount;                                               // li r10,2000; mtctr r10
    do {
        Stfs(base, U32(ctx.r9), ctx.f0);                                      // stfs f0,0(r9)
        ctx.r9 = U32(ctx.r9 + os::kVecSize);                                  // addi r9,r9,16
    } while (--ctx.ctr != 0);                                                 // bdnz
}

// sub_82129940 Trail::TurnSide(r3 a.x|a.y, r4 a.z|a.w, r5 b.x|b.y, r6
// b.z|b.w) -> r3: 0 when the vectors are equal lane by lane (scalar
// compares, a NaN equal to nothing), else 1 when n = -(a.x b.z - a.z b.x),
// formed on the vector unit, is above ZERO, -1 otherwise (a NaN n too). A
// leaf: the vectors go below r1 so that the floating-point and vector units
// can load them.
PPC_FUNC_IMPL(__imp__sub_82129940) {
    EnterScalar(ctx);
    const uint32_t a = U32(ctx.r1 - kSpillA), b = U32(ctx.r1 - kSpillB);
    PPC_STORE_U64(a + 0, ctx.r3);                                             // std r3,-32(r1)
    PPC_STORE_U64(a + 8, ctx.r4);                                             // std r4,-24(r1)
    PPC_STORE_U64(b + 0, ctx.r5);                                             // std r5,-16(r1)
    PPC_STORE_U64(b + 8, ctx.r6);                                             // std r6,-8(r1)
    bool equal = true;
    for (uint32_t k = 0; k < 16 && equal; k += 4) {
        ctx.f0 = Lfs(base, a + k);                                            // lfs f0,-32+k(r1)
        ctx.f13 = Lfs(base, b + k);                                           // lfs f13,-16+k(r1)
        equal = ctx.f0 == ctx.f13;                                            // fcmpu cr6,f0,f13; bne cr6
    }
    if (equal) {
        ctx.r3 = 0;                                                           // li r3,0
        return;                                                               // blr
    }
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], a);                                               // addi r11,r1,-32; lvx v0,0,r11
    PPC_LOAD_V128(ctx.v[1], b);                                               // addi r11,r1,-16; lvx v1,0,r11
    Vpermwi(ctx.v[2], ctx.v[1], 0x93);                                        // vpermwi v2,v1,(z,y,x,w)
    Vmulfp(ctx.v[3], ctx.v[0], ctx.v[2]);                                     // vmulfp v3,v0,v2: a.x b.z, ., a.z b.x
    Vpermwi(ctx.v[4], ctx.v[3], 0x93);                                        // vpermwi v4,v3: a.z b.x in lane 0
    Vsubfp(ctx.v[5], ctx.v[3], ctx.v[4]);                                     // vsubfp v5,v3,v4: c in lane 0
    Vspltisw(ctx.v[6], -1);                                                   // vspltisw v6,-1
    Vslw(ctx.v[6], ctx.v[6], ctx.v[6]);                                       // vslw v6,v6,v6: the sign bits
    Vxor(ctx.v[5], ctx.v[5], ctx.v[6]);                                       // vxor v5,v5,v6: n = -c
    const uint32_t n = U32(ctx.r1 - kSpillN);
    Stvewx(base, n, ctx.v[5]);                                                // addi r11,r1,-48; stvewx v5,0,r11
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, n);                                                    // lfs f0,-48(r1)
    ctx.f13 = LoadK(ctx, base, os::kZeroWord);                                // lis r11,-32256; lfs f13,2612(r11)
    ctx.r3 = ctx.f0 > ctx.f13 ? 1 : ~uint64_t{0};                             // fcmpu cr6,f0,f13; li r3,1 / li r3,-1
}

// sub_82129290, sub_821292A8, sub_821292C0: operations of the title's tables
// with nothing to do (blr).
PPC_FUNC_IMPL(__imp__sub_82129290) {}
PPC_FUNC_IMPL(__imp__sub_821292A8) {}
PPC_FUNC_IMPL(__imp__sub_821292C0) {}
