// Translated functions: a colour's hue, saturation and value turned into a
// colour row, and the rotation-only matrix (the transpose of a matrix's
// upper-left 3x3 in an identity). Both are leaves.
#include <bit>
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "title_word_loads.h"

namespace hsv = colour;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

using title_word_loads::LoadK;

// UnpackBytes converts through the doubleword below the stack pointer (a
// leaf keeps no frame).
constexpr uint32_t kConversion = 16;

// The one-single word of the identity: lis r10,16256.
constexpr uint32_t kOneBits = 0x3F800000u;

}  // namespace

// sub_820D0D60 ModelDraw::UnpackBytes(r3 out, r4 in {h, s, v}): the colour
// row of the hue, saturation and value.
// s == K34 (fcmpu; bne: a NaN saturation is not): v's word three times at out
// +0, +4, +8 and nothing else. Otherwise hs = h x K(29E8); i = fctiwz(hs)
// (toward zero, saturating; a NaN 0x80000000); sector = i - (i / 6) x 6
// (divw, mullw, subf: the sign of i's); f = hs - float(sector). The brackets
// (K30 - s), (K30 - s x f) and (K30 - s x (K30 - f)), the last two each one
// fnmsubs, each times v: p, q, t. By sector 0 (v, t, p), 1 (q, v, p), 2 (p,
// v, t), 3 (p, q, v), 4 (t, p, v), 5 (v, p, q), and out +12 = K30; a
// negative sector writes nothing.
PPC_FUNC_IMPL(__imp__sub_820D0D60) {
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, model_part::k::kZero);           // lfs f0,K34(r11)
    ctx.f13 = Lfs(base, Low32(ctx.r4) + hsv::kSaturation);  // lfs f13,4(r4)
    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);                        // fcmpu cr6,f13,f0
    if (ctx.cr6.eq) {                                       // bne cr6
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r4) + hsv::kValue);  // lwz r11,8(r4)
        PPC_STORE_U32(Low32(ctx.r3) + 0, Low32(ctx.r11));     // stw r11,0(r3)
        PPC_STORE_U32(Low32(ctx.r3) + 4, Low32(ctx.r11));     // stw r11,4(r3)
        PPC_STORE_U32(Low32(ctx.r3) + 8, Low32(ctx.r11));     // stw r11,8(r3)
        return;
    }
    ctx.f12 = Lfs(base, Low32(ctx.r4) + hsv::kHue);  // lfs f12,0(r4)
    ctx.f11 = LoadK(ctx, base, hsv::kHueScale);          // lfs f11,K(29E8)(r11)
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);               // fmuls f12,f12,f11: hs
    ctx.f11 = Fctiwz(ctx.f12);                       // fctiwz f11,f12
    const uint32_t slot = Low32(ctx.r1) - kConversion;
    PPC_STORE_U64(slot, std::bit_cast<uint64_t>(ctx.f11));  // stfd f11,-16(r1)
    ctx.r11 = PPC_LOAD_U32(slot + 4);                       // lwz r11,-12(r1): i
    ctx.r10 = hsv::kSectors;                                              // li r10,6
    ctx.r9 = static_cast<uint32_t>(static_cast<int32_t>(Low32(ctx.r11)) /
                                   static_cast<int32_t>(Low32(ctx.r10)));  // divw r9,r11,r10
    ctx.r10 = Low32(ctx.r9) * Low32(ctx.r10);                              // mullw r10,r9,r10
    ctx.r8 = Low32(ctx.r11) - Low32(ctx.r10);                              // subf r8,r10,r11: sector
    ctx.f10 = WordToSingleThrough(base, slot, ctx.r8);   // extsw; std; lfd; fcfid; frsp
    ctx.f10 = Fsubs(ctx.f12, ctx.f10);                   // fsubs f10,f12,f10: f
    ctx.f9 = LoadK(ctx, base, model_part::k::kOne);          // lfs f9,K30(r11)
    ctx.f0 = Lfs(base, Low32(ctx.r4) + hsv::kValue);     // lfs f0,8(r4): v
    ctx.f8 = Fsubs(ctx.f9, ctx.f13);                     // fsubs f8,f9,f13
    ctx.f8 = Fmuls(ctx.f8, ctx.f0);                      // fmuls f8,f8,f0: p
    ctx.f7 = Fnmsubs(ctx.f13, ctx.f10, ctx.f9);          // fnmsubs f7,f13,f10,f9
    ctx.f7 = Fmuls(ctx.f7, ctx.f0);                      // fmuls f7,f7,f0: q
    ctx.f6 = Fsubs(ctx.f9, ctx.f10);                     // fsubs f6,f9,f10
    ctx.f6 = Fnmsubs(ctx.f13, ctx.f6, ctx.f9);           // fnmsubs f6,f13,f6,f9
    ctx.f6 = Fmuls(ctx.f6, ctx.f0);                      // fmuls f6,f6,f0: t
    const double p = ctx.f8, q = ctx.f7, t = ctx.f6, v = ctx.f0;
    const auto row = [&](double r, double g, double b) {
        Stfs(base, Low32(ctx.r3) + 0, r);
        Stfs(base, Low32(ctx.r3) + 4, g);
        Stfs(base, Low32(ctx.r3) + 8, b);
        Stfs(base, Low32(ctx.r3) + 12, ctx.f9);  // stfs f9,12(r3)
    };
    // cmplwi cr6,r8,5; bgt cr6 (a negative sector is above 5 unsigned);
    // then the six cases.
    switch (Low32(ctx.r8)) {
        case 0: row(v, t, p); break;
        case 1: row(q, v, p); break;
        case 2: row(p, v, t); break;
        case 3: row(p, q, v); break;
        case 4: row(t, p, v); break;
        case 5: row(v, p, q); break;
        default: break;
    }
}

// sub_820D1CB0 ModelDraw::CopyBlock(r3 destination, r4 source): the identity
// from immediate words, then destination[r][c] = source[c][r] for r, c in
// 0..2, word for word.
PPC_FUNC_IMPL(__imp__sub_820D1CB0) {
    ctx.r11 = 0;          // li r11,0
    ctx.r10 = kOneBits;   // lis r10,16256
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            PPC_STORE_U32(Low32(ctx.r3) + 16 * r + 4 * c, Low32(r == c ? ctx.r10 : ctx.r11));  // stw
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            ctx.r9 = PPC_LOAD_U32(Low32(ctx.r4) + 16 * c + 4 * r);  // lwz r9,(16c+4r)(r4)
            PPC_STORE_U32(Low32(ctx.r3) + 16 * r + 4 * c, Low32(ctx.r9));  // stw r9,(16r+4c)(r3)
        }
    }
}
