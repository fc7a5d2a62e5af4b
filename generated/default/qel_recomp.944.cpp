// Translated functions: the software painter's leaves. The transform of a
// corner point (its distance from the pivot scaled, turned by the angle
// through the runtime's sine and cosine, moved by the pivot and the offset),
// the bilinear sample of a 32-bit source image at a fractional position (the
// neighbours clamped to the image, the weights out of the title's weight
// scale, unsigned lane arithmetic in two lane pairs), and the per-pixel step
// that samples the source and blends the sample into a destination pixel by
// its alpha.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/dynamic_texture.h).
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "title_word_loads.h"

namespace tp = texture_paint;
namespace fn = texture_paint_fn;
namespace k = dynamic_texture_k;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// TransformPoint's frame: r31 the output, r30 the pivot, r29 the scale, r28
// the offset; f31 X, f30 Y, f29 the angle, f28 the sine.
constexpr uint32_t kTransformFrame = 160;
constexpr unsigned kTransformGprs = 4, kTransformFprs = 4;
// BlendPixel's frame: r31 the destination pixel's address.
constexpr uint32_t kBlendFrame = 96;
constexpr unsigned kBlendGprs = 1;
// SampleBilinear is a leaf: its conversions go through the words below r1.
constexpr int32_t kConvert = -16;

// The two lane pairs of a pixel blend, as the title's code computes them in
// unsigned 32-bit words: red and blue truncate each product, alpha and green
// truncate the sum.
uint32_t BlendRb(uint32_t p, uint32_t q, uint32_t w) {
    const uint32_t left = ((p & 0x00FF00FFu) * (256u - w)) >> 8;  // rlwinm r9,p,0,8,23 ... mullw; srwi
    const uint32_t right = ((q & 0x00FF00FFu) * w) >> 8;          // mullw; srwi
    return (left + right) & 0x00FF00FFu;                          // add; and
}
uint32_t BlendAg(uint32_t p, uint32_t q, uint32_t w) {
    const uint32_t sum = ((p >> 8) & 0x00FF00FFu) * (256u - w) + ((q >> 8) & 0x00FF00FFu) * w;  // mullw; mullw; add
    return (sum >> 8) & 0x00FF00FFu;                                                            // srwi; and
}

// fctiwz f0,f; stfd f0,-16(r1); lwz r,-12(r1): the saturating truncation's
// low word.
uint32_t TruncateThrough(uint8_t* base, uint32_t r1, double f) {
    PPC_STORE_U64(r1 + kConvert, std::bit_cast<uint64_t>(Fctiwz(f)));
    return PPC_LOAD_U32(r1 + kConvert + 4);
}
// fctidz f0,f; stfd f0,-16(r1); lwz r,-12(r1): the 64-bit truncation's low
// word.
uint32_t Truncate64LowThrough(uint8_t* base, uint32_t r1, double f) {
    PPC_STORE_U64(r1 + kConvert, std::bit_cast<uint64_t>(Fctidz(f)));
    return PPC_LOAD_U32(r1 + kConvert + 4);
}

// The column (or row) pair of a truncated position: clamped to the image.
void NeighbourPair(int32_t at, int32_t size, uint32_t& first, uint32_t& second) {
    if (at < 0) {  // cmpwi r,0; bge
        first = second = 0;
    } else if (size > static_cast<int64_t>(at) + 1) {  // addi r9,r,1; cmpw size,r9; ble
        // qel-fix: the title adds 1 in 32 bits, so a position truncated to
        // 2^31 - 1 (2^31 and above, +infinity) wraps to -2^31, passes the
        // test and reads columns 2^31 - 1 and -2^31: words anywhere in guest
        // memory. Compared without the wrap, it reads the last column, as
        // every other position at or past it does.
        first = static_cast<uint32_t>(at);
        second = static_cast<uint32_t>(at + 1);
    } else {
        first = second = static_cast<uint32_t>(size - 1);  // addi r,size,-1
    }
}

}  // namespace

// sub_820ED1E8 TexturePaint::TransformPoint(r3 out, r4 in, r5 pivot, r6
// scale, r8 offset, f1 angle): out = offset + pivot + the input's scaled
// distance from the pivot turned by the angle.
PPC_FUNC_IMPL(__imp__sub_820ED1E8) {
    guest_frames::Open(ctx, base, kTransformFrame, kTransformGprs, kTransformFprs);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                    // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                    // mr r30,r5
    ctx.r29 = U32(ctx.r6);                                    // mr r29,r6
    ctx.r28 = U32(ctx.r8);                                    // mr r28,r8
    ctx.f29 = ctx.f1;                                         // fmr f29,f1
    ctx.f0 = Lfs(base, U32(ctx.r4) + tp::kX);                 // lfs f0,0(r4)
    ctx.f13 = Lfs(base, U32(ctx.r30) + tp::kX);               // lfs f13,0(r30)
    ctx.f12 = Lfs(base, U32(ctx.r29) + tp::kX);               // lfs f12,0(r29)
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                          // fsubs f0,f0,f13
    ctx.f31 = Fmuls(ctx.f0, ctx.f12);                         // fmuls f31,f0,f12
    ctx.f0 = Lfs(base, U32(ctx.r4) + tp::kY);                 // lfs f0,4(r4)
    ctx.f13 = Lfs(base, U32(ctx.r30) + tp::kY);               // lfs f13,4(r30)
    ctx.f12 = Lfs(base, U32(ctx.r29) + tp::kY);               // lfs f12,4(r29)
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                          // fsubs f0,f0,f13
    ctx.f30 = Fmuls(ctx.f0, ctx.f12);                         // fmuls f30,f0,f12
    ctx.f1 = ctx.f29;                                         // fmr f1,f29
    Call(ctx, base, &sub_825A88A0, fn::kTransformAfterSin);   // bl sin
    EnterScalar(ctx);
    ctx.f28 = Frsp(ctx.f1);                                   // frsp f28,f1
    ctx.f1 = ctx.f29;                                         // fmr f1,f29
    Call(ctx, base, &sub_825A8978, fn::kTransformAfterCos);   // bl cos
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);                                    // frsp f0,f1
    ctx.f13 = Fmuls(ctx.f28, ctx.f30);                        // fmuls f13,f28,f30   t1 = s Y
    ctx.f12 = Fmuls(ctx.f28, ctx.f31);                        // fmuls f12,f28,f31   t2 = s X
    ctx.f13 = Fmsubs(ctx.f0, ctx.f31, ctx.f13);               // fmsubs f13,f0,f31,f13   x' = c X - t1
    ctx.f12 = Fmadds(ctx.f0, ctx.f30, ctx.f12);               // fmadds f12,f0,f30,f12   y' = c Y + t2
    ctx.f11 = Lfs(base, U32(ctx.r30) + tp::kX);               // lfs f11,0(r30)
    ctx.f10 = Lfs(base, U32(ctx.r28) + tp::kX);               // lfs f10,0(r28)
    ctx.f13 = Fadds(ctx.f13, ctx.f11);                        // fadds f13,f13,f11
    ctx.f13 = Fadds(ctx.f13, ctx.f10);                        // fadds f13,f13,f10
    Stfs(base, U32(ctx.r31) + tp::kX, ctx.f13);               // stfs f13,0(r31)
    ctx.f11 = Lfs(base, U32(ctx.r28) + tp::kY);               // lfs f11,4(r28)
    ctx.f10 = Lfs(base, U32(ctx.r30) + tp::kY);               // lfs f10,4(r30)
    ctx.f12 = Fadds(ctx.f11, ctx.f12);                        // fadds f12,f11,f12
    ctx.f12 = Fadds(ctx.f12, ctx.f10);                        // fadds f12,f12,f10
    Stfs(base, U32(ctx.r31) + tp::kY, ctx.f12);               // stfs f12,4(r31)
    guest_frames::Close(ctx, base, kTransformFrame, kTransformGprs, kTransformFprs);
}

// sub_820ED2A0 TexturePaint::SampleBilinear(r3 source record, f1 u, f2 v) ->
// r3 the sampled pixel.
PPC_FUNC_IMPL(__imp__sub_820ED2A0) {
    EnterScalar(ctx);
    const uint32_t r1 = U32(ctx.r1);
    ctx.r8 = TruncateThrough(base, r1, ctx.f1);                        // fctiwz; stfd; lwz r8   x0
    ctx.r7 = TruncateThrough(base, r1, ctx.f2);                        // fctiwz; stfd; lwz r7   y0
    ctx.f0 = WordToSingleThrough(base, r1 + kConvert, ctx.r8);         // extsw; std; lfd; fcfid; frsp
    ctx.f0 = Fsubs(ctx.f1, ctx.f0);                                    // fsubs f0,f1,f0   fu
    ctx.f13 = WordToSingleThrough(base, r1 + kConvert, ctx.r7);        // extsw; std; lfd; fcfid; frsp
    ctx.f13 = Fsubs(ctx.f2, ctx.f13);                                  // fsubs f13,f2,f13   fv
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + tp::kSourceWidth);            // lwz r11,4(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + tp::kSourceHeight);           // lwz r10,8(r3)
    uint32_t xa, xb, ya, yb;
    NeighbourPair(S32(ctx.r8), S32(ctx.r11), xa, xb);
    NeighbourPair(S32(ctx.r7), S32(ctx.r10), ya, yb);
    ctx.f12 = LoadK(ctx, base, k::kWeightScale);                       // lis r11; lfs f12,K(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f12);                                   // fmuls f0,f0,f12
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);                                 // fmuls f13,f13,f12
    const uint32_t wx = Truncate64LowThrough(base, r1, ctx.f0);        // fctidz; stfd; lwz r6
    const uint32_t wy = Truncate64LowThrough(base, r1, ctx.f13);       // fctidz; stfd; lwz r5
    const uint32_t pixels = PPC_LOAD_U32(U32(ctx.r3) + tp::kSourcePixels);  // lwz r9,0(r3)
    const uint32_t pitch = PPC_LOAD_U32(U32(ctx.r3) + tp::kSourcePitch);    // lwz r4,12(r3)
    const uint32_t row_a = U32(pixels + U32(Mullw(ya, pitch)));        // mullw; add
    const uint32_t row_b = U32(pixels + U32(Mullw(yb, pitch)));        // mullw; add
    const uint32_t p00 = PPC_LOAD_U32(U32(row_a + 4 * xa));            // rlwinm r,xa,2,0,29; lwzx
    const uint32_t p10 = PPC_LOAD_U32(U32(row_a + 4 * xb));            // lwzx
    const uint32_t p01 = PPC_LOAD_U32(U32(row_b + 4 * xa));            // lwzx
    const uint32_t p11 = PPC_LOAD_U32(U32(row_b + 4 * xb));            // lwzx
    const uint32_t rt = BlendRb(p00, p10, wx);
    const uint32_t gt = BlendAg(p00, p10, wx);
    const uint32_t rb = BlendRb(p01, p11, wx);
    const uint32_t gb = BlendAg(p01, p11, wx);
    const uint32_t low = (((rt * (256u - wy)) >> 8) + ((rb * wy) >> 8)) & 0x00FF00FFu;  // mullw; srwi; add; and
    const uint32_t high = (gt * (256u - wy) + gb * wy) & 0xFF00FF00u;                  // mullw; add; and
    ctx.r3 = low | high;                                               // or r3,r11,r10
}

// sub_820ED498 TexturePaint::BlendPixel(r3 source, r4 origin, r5 rectangle,
// r6 x, r7 y, r8 the (u, v) pair): the source sampled at (u, v) and blended
// into destination pixel (x, y) by the sample's alpha; alpha 0 leaves it.
PPC_FUNC_IMPL(__imp__sub_820ED498) {
    guest_frames::Open(ctx, base, kBlendFrame, kBlendGprs);
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + tp::kOriginPixels);      // lwz r11,0(r4)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r5) + tp::kRectPitch);         // lwz r10,8(r5)
    ctx.r10 = U32(Mullw(ctx.r7, ctx.r10));                        // mullw r10,r7,r10
    ctx.r9 = Rlwinm(ctx.r6, 2, 0, 29);                            // rlwinm r9,r6,2,0,29
    ctx.r11 = U32(U32(ctx.r11) + U32(ctx.r10));                   // add r11,r11,r10
    ctx.r31 = U32(U32(ctx.r11) + U32(ctx.r9));                    // add r31,r11,r9
    ctx.f1 = Lfs(base, U32(ctx.r8) + tp::kX);                     // lfs f1,0(r8)
    ctx.f2 = Lfs(base, U32(ctx.r8) + tp::kY);                     // lfs f2,4(r8)
    Call(ctx, base, &sub_820ED2A0, fn::kBlendAfterSample);        // bl TexturePaint::SampleBilinear
    const uint32_t c = U32(ctx.r3);
    const uint32_t a = c >> 24;                                   // srwi r10,r3,24
    if (a != 0) {                                                 // cmplwi r10,0; beq
        const uint32_t d = PPC_LOAD_U32(U32(ctx.r31));            // lwz r11,0(r31)
        const uint32_t rb = ((((d & 0x00FF00FFu) * (256u - a)) >> 8) + (((c & 0x00FF00FFu) * a) >> 8)) & 0x00FF00FFu;
        const uint32_t ag = (((d >> 8) & 0x00FF00FFu) * (256u - a) + ((c >> 8) & 0x00FF00FFu) * a) & 0xFF00FF00u;
        PPC_STORE_U32(U32(ctx.r31), rb | ag);                     // or; stw r11,0(r31)
    }
    guest_frames::Close(ctx, base, kBlendFrame, kBlendGprs);
}
