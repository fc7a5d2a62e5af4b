// Translated functions: the software painter's image draw. DrawImage turns
// the source image's four corners about its centre by the angle, scales and
// offsets them into one of ten fixed rectangles of the destination, and
// fills the two triangles P0 P1 P2 and P1 P2 P3 row by row (FillTriangle),
// each row a span (FillSpan) clipped to the rectangle whose pixels are
// sampled from the source and blended into the destination. DrawImageRect9
// is the rest of DrawImage from its rectangle-9 case, entered inside
// DrawImage's frame (r31 the mirror flag, f28 the angle) and returning from
// it.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/dynamic_texture.h).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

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
using title_word_loads::LoadWord;

namespace {

// The conversion slot of FillSpan's and DrawImage's frames (fctiwz; stfd;
// lwz and extsw; std; lfd; fcfid); FillTriangle keeps its own at +88, past
// the mode word it hands FillSpan at +84.
constexpr uint32_t kConvert = 80;
constexpr uint32_t kTriangleConvert = 88;

uint32_t TruncateThrough(uint8_t* base, uint32_t slot, double f) {
    PPC_STORE_U64(slot, std::bit_cast<uint64_t>(Fctiwz(f)));  // fctiwz f0,f; stfd f0,slot
    return PPC_LOAD_U32(slot + 4);                            // lwz r,slot+4
}

// FillSpan's frame: the coordinate record at +96; r31 origin, r30 rectangle,
// r29 left, r28 right, r27 y, r26 source, r25 mode, r24 x; f31 uL, f30 vL,
// f29 uR, f28 vR, f27 du, f26 dv, f25 n.
constexpr uint32_t kSpanFrame = 240;
constexpr unsigned kSpanGprs = 8, kSpanFprs = 7;
constexpr uint32_t kSpanRecord = 96;
static_assert(kSpanRecord + 16 <= kSpanFrame - 8 - 8 * (kSpanGprs + kSpanFprs));

// FillTriangle's frame: the two row-end records at +96 and +112 (FillSpan's
// mode word at +84); r31 origin, r30 rectangle, r29 source, r28 mode, r27
// yT, r26 yM, r25 yB, r24 S; the vertices' and coordinates' values below.
constexpr uint32_t kTriangleFrame = 352;
constexpr unsigned kTriangleGprs = 8, kTriangleFprs = 18;
constexpr uint32_t kEndA = 96, kEndB = 112;
static_assert(tp::kArgSpanMode + 4 <= kTriangleConvert && kTriangleConvert + 8 <= kEndA);
static_assert(kEndB + 16 <= kTriangleFrame - 8 - 8 * (kTriangleGprs + kTriangleFprs));

// DrawImage's frame: the rectangle entry at +96, the pivot at +112, the
// offset at +120, the corners P0..P3 at +128, the coordinates Q0..Q3 at
// +192, the rectangle record at +256, the origin record at +272 and the
// source record at +288; r31 the mirror flag, r30 and r29 the source's
// width and height, f31 and f30 them as floats, f28 the angle.
constexpr uint32_t kDrawFrame = 368;
constexpr unsigned kDrawGprs = 3, kDrawFprs = 4;
constexpr uint32_t kEntry = 96, kPivot = 112, kOffset = 120, kCorners = 128, kCoords = 192;
constexpr uint32_t kRectRecord = 256, kOriginRecord = 272, kSourceRecord = 288;
static_assert(kSourceRecord + 16 <= kDrawFrame - 8 - 8 * (kDrawGprs + kDrawFprs));

// One row of a triangle half: the short edge from (sx, su, sv) by (dx, du,
// dv) and the long edge from (lx, lu, lv) by (ex, eu, ev), S rows below the
// half's first row of height h; the ends handed to FillSpan.
struct Edge {
    double x, u, v;     // the edge's start
    double dx, du, dv;  // its differences to the end
};

void SpanRow(PPCContext& ctx, uint8_t* base, const Edge& shrt, const Edge& lng, double h, uint32_t row,
             uint32_t return_address) {
    const uint32_t r1 = U32(ctx.r1);
    const double c = LoadK(ctx, base, k::kCentre);                           // lis r11; lfs f0,c(r11)
    ctx.f13 = WordToSingleThrough(base, r1 + kTriangleConvert, ctx.r24);             // extsw; std; lfd; fcfid; frsp   S
    ctx.f12 = Fdivs(ctx.f13, h);                                             // fdivs f12,f13,h   t
    ctx.f11 = Fdivs(Fadds(ctx.f13, c), h);                                   // fadds; fdivs f11   s
    const double t = ctx.f12, s = ctx.f11;
    const uint32_t xs = TruncateThrough(base, r1 + kTriangleConvert, Fmadds(shrt.dx, t, shrt.x));  // fmadds; fctiwz
    const double xsc = Fmadds(shrt.dx, s, shrt.x);                           // fmadds
    const double us = Fadds(Fmuls(shrt.du, s), shrt.u);                      // fmuls; fadds
    const double vs = Fadds(Fmuls(shrt.dv, s), shrt.v);                      // fmuls; fadds
    const uint32_t xl = TruncateThrough(base, r1 + kTriangleConvert, Fmadds(lng.dx, t, lng.x));   // fmadds; fctiwz
    const double xlc = Fmadds(lng.dx, s, lng.x);                             // fmadds
    const double ul = Fadds(Fmuls(lng.du, s), lng.u);                        // fmuls; fadds
    const double vl = Fadds(Fmuls(lng.dv, s), lng.v);                        // fmuls; fadds
    const double xlf = WordToSingleThrough(base, r1 + kTriangleConvert, xl);         // float(xL)
    const double xsf = WordToSingleThrough(base, r1 + kTriangleConvert, xs);         // float(xS)
    const double kl = Fdivs(Fadds(Fsubs(xlf, xlc), c), Fsubs(xsc, xlc));     // fsubs; fadds; fsubs; fdivs
    const double ks = Fdivs(Fadds(Fsubs(xsf, xsc), c), Fsubs(xlc, xsc));     // fsubs; fadds; fsubs; fdivs
    Stfs(base, r1 + kEndA + tp::kX, Fadds(us, Fmuls(ks, Fsubs(ul, us))));    // end A's u
    Stfs(base, r1 + kEndA + tp::kY, Fadds(vs, Fmuls(ks, Fsubs(vl, vs))));    // end A's v
    Stfs(base, r1 + kEndB + tp::kX, Fadds(ul, Fmuls(kl, Fsubs(us, ul))));    // end B's u
    Stfs(base, r1 + kEndB + tp::kY, Fadds(vl, Fmuls(kl, Fsubs(vs, vl))));    // end B's v
    PPC_STORE_U32(r1 + tp::kArgSpanMode, U32(ctx.r28));                      // stw r28,84(r1)
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    ctx.r4 = U32(ctx.r30);                                                   // mr r4,r30
    ctx.r5 = xs;                                                             // mr r5
    ctx.r6 = xl;                                                             // mr r6
    ctx.r7 = row;                                                            // add r7,r27,r24
    ctx.r8 = r1 + kEndA;                                                     // addi r8,r1,96
    ctx.r9 = r1 + kEndB;                                                     // addi r9,r1,112
    ctx.r10 = U32(ctx.r29);                                                  // mr r10,r29
    Call(ctx, base, &sub_820EDE00, return_address);                          // bl TexturePaint::FillSpan
    EnterScalar(ctx);
}

// The rows first .. end - 1 of one half, S counted from `first`.
// qel-fix: rows above the rectangle (y < 0) or below it (y >= H) are skipped
// instead of walked one by one: FillSpan draws nothing there, so the pixels
// are the same, but a vertex at NaN or infinity would make the title walk
// up to 2^32 rows.
template <class Row>
void WalkRows(PPCContext& ctx, uint8_t* base, int32_t first, int32_t end, Row&& row) {
    const int32_t height = S32(PPC_LOAD_U32(U32(ctx.r30) + tp::kRectHeight));
    int64_t start = 0;
    if (first < 0) start = -static_cast<int64_t>(first);
    const int64_t stop = std::min<int64_t>(end, height);
    for (int64_t y = first + start; y < stop; ++y) {
        ctx.r24 = static_cast<uint32_t>(y - first);  // addi r24,r24,1
        row(static_cast<uint32_t>(y));
    }
}

// DrawImage from the loaded rectangle entry (frame +96) to its return: the
// records built, the corners turned, the two triangles filled.
void DrawFromEntry(PPCContext& ctx, uint8_t* base) {
    const uint32_t r1 = U32(ctx.r1);
    const uint32_t entry_r1 = r1 + kDrawFrame;
    const double c = LoadK(ctx, base, k::kCentre);                                        // lfs c
    const double z = LoadK(ctx, base, k::kZero);                                          // lfs z
    ctx.r30 = PPC_LOAD_U16(entry_r1 + tp::kArgHeader + 14);                               // lhz r30,46(entry)  w
    ctx.r29 = PPC_LOAD_U16(entry_r1 + tp::kArgHeader + 16);                               // lhz r29,48(entry)  h
    const int32_t x0 = S32(PPC_LOAD_U32(r1 + kEntry + tp::kEntryX0));                     // lwz
    const int32_t y0 = S32(PPC_LOAD_U32(r1 + kEntry + tp::kEntryY0));                     // lwz
    const uint32_t w_rect = U32(PPC_LOAD_U32(r1 + kEntry + tp::kEntryX1) - static_cast<uint32_t>(x0));  // subf
    const uint32_t h_rect = U32(PPC_LOAD_U32(r1 + kEntry + tp::kEntryY1) - static_cast<uint32_t>(y0));  // subf
    const double wf = WordToSingleThrough(base, r1 + kConvert, ctx.r30);                  // float(w)
    const double hf = WordToSingleThrough(base, r1 + kConvert, ctx.r29);                  // float(h)
    const double wr = WordToSingleThrough(base, r1 + kConvert, w_rect);                   // float(W)
    const double hr = WordToSingleThrough(base, r1 + kConvert, h_rect);                   // float(H)
    ctx.f31 = wf;
    ctx.f30 = hf;
    const double kx = Fmuls(wf, c);                                                       // fmuls   K.x
    const double ky = Fmuls(c, hf);                                                       // fmuls   K.y
    Stfs(base, r1 + kPivot + tp::kX, kx);                                                 // stfs
    Stfs(base, r1 + kPivot + tp::kY, ky);                                                 // stfs
    const double px = Lfs(base, entry_r1 + tp::kArgOffset + tp::kX);                      // lfs px
    const double py = Lfs(base, entry_r1 + tp::kArgOffset + tp::kY);                      // lfs py
    Stfs(base, r1 + kOffset + tp::kX, Fmadds(wr, c, Fsubs(px, kx)));                      // fsubs; fmadds; stfs
    Stfs(base, r1 + kOffset + tp::kY, Fmadds(hr, c, Fsubs(py, ky)));                      // fsubs; fmadds; stfs
    const double corner[4][2] = {{z, z}, {wf, z}, {z, hf}, {wf, hf}};
    for (uint32_t i = 0; i < 4; ++i) {                                                    // the four corners
        Stfs(base, r1 + kCorners + tp::kVertexStride * i + tp::kX, corner[i][0]);
        Stfs(base, r1 + kCorners + tp::kVertexStride * i + tp::kY, corner[i][1]);
    }
    constexpr uint32_t kTransformSites[4] = {fn::kDrawAfterTransform0, fn::kDrawAfterTransform1,
                                             fn::kDrawAfterTransform2, fn::kDrawAfterTransform3};
    for (uint32_t i = 0; i < 4; ++i) {
        ctx.r3 = r1 + kCorners + tp::kVertexStride * i;                                   // addi r3,r1,128+16i
        ctx.r4 = U32(ctx.r3);                                                             // mr r4,r3
        ctx.r5 = r1 + kPivot;                                                             // addi r5,r1,112
        ctx.r6 = entry_r1 + tp::kArgScale;                                                // addi r6,r1,464
        ctx.r8 = r1 + kOffset;                                                            // addi r8,r1,120
        ctx.f1 = ctx.f28;                                                                 // fmr f1,f28
        Call(ctx, base, &sub_820ED1E8, kTransformSites[i]);                               // bl TransformPoint
    }
    EnterScalar(ctx);
    const double coord[4][2] = {{z, z}, {ctx.f31, z}, {z, ctx.f30}, {ctx.f31, ctx.f30}};
    for (uint32_t i = 0; i < 4; ++i) {
        Stfs(base, r1 + kCoords + tp::kVertexStride * i + tp::kX, coord[i][0]);
        Stfs(base, r1 + kCoords + tp::kVertexStride * i + tp::kY, coord[i][1]);
    }
    if (U32(ctx.r31) != 0) {                                                              // cmplwi r31,0; beq
        // Q0 with Q1 and Q2 with Q3, whole records.
        for (uint32_t pair = 0; pair < 4; pair += 2) {
            const uint32_t a = r1 + kCoords + tp::kVertexStride * pair;
            const uint32_t b = a + tp::kVertexStride;
            for (uint32_t word = 0; word < 16; word += 4) {
                ctx.r11 = PPC_LOAD_U32(a + word);                                         // lwz r11
                ctx.r10 = PPC_LOAD_U32(b + word);                                         // lwz r10
                PPC_STORE_U32(a + word, U32(ctx.r10));                                    // stw r10
                PPC_STORE_U32(b + word, U32(ctx.r11));                                    // stw r11
            }
        }
    }
    ctx.r11 = LoadWord(ctx, base, k::kRowLength);                                         // lwz r11,rows(r11)
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);                                                  // rlwinm r11,r11,2,0,29
    PPC_STORE_U32(r1 + kRectRecord + tp::kRectWidth, w_rect);                             // stw W
    PPC_STORE_U32(r1 + kRectRecord + tp::kRectHeight, h_rect);                            // stw H
    PPC_STORE_U32(r1 + kRectRecord + tp::kRectPitch, U32(ctx.r11));                       // stw pitch
    ctx.r8 = PPC_LOAD_U32(entry_r1 + tp::kArgSource);                                     // lwz r8,116(entry)
    PPC_STORE_U32(r1 + kSourceRecord + tp::kSourcePixels, U32(ctx.r8));                   // stw
    PPC_STORE_U32(r1 + kSourceRecord + tp::kSourceWidth, U32(ctx.r30));                   // stw w
    PPC_STORE_U32(r1 + kSourceRecord + tp::kSourceHeight, U32(ctx.r29));                  // stw h
    PPC_STORE_U32(r1 + kSourceRecord + tp::kSourcePitch, U32(Rlwinm(ctx.r30, 2, 0, 29))); // rlwinm; stw 4w
    ctx.r7 = PPC_LOAD_U32(entry_r1 + tp::kArgDestination);                                // lwz r7,132(entry)
    ctx.r7 = U32(U32(ctx.r7) + U32(Mullw(ctx.r11, static_cast<uint32_t>(y0))));           // mullw; add
    ctx.r7 = U32(U32(ctx.r7) + U32(Rlwinm(static_cast<uint32_t>(x0), 2, 0, 29)));         // rlwinm; add
    PPC_STORE_U32(r1 + kOriginRecord + tp::kOriginPixels, U32(ctx.r7));                   // stw
    PPC_STORE_U32(r1 + kOriginRecord + 4, 0);                                             // stw 0
    constexpr uint32_t kTriangleSites[2] = {fn::kDrawAfterTriangle0, fn::kDrawAfterTriangle1};
    for (uint32_t i = 0; i < 2; ++i) {
        ctx.r3 = r1 + kOriginRecord;                                                      // addi r3,r1,272
        ctx.r4 = r1 + kRectRecord;                                                        // addi r4,r1,256
        ctx.r5 = r1 + kCorners + tp::kVertexStride * i;                                   // addi r5 (P0, then P1)
        ctx.r6 = r1 + kCoords + tp::kVertexStride * i;                                    // addi r6 (Q0, then Q1)
        ctx.r7 = r1 + kSourceRecord;                                                      // addi r7,r1,288
        ctx.r8 = 0;                                                                       // li r8,0
        Call(ctx, base, &sub_820EE0C8, kTriangleSites[i]);                                // bl FillTriangle
    }
    ctx.r3 = entry_r1 + tp::kArgHeader;                                                   // addi r3,r1,400
    Call(ctx, base, &sub_82106540, fn::kDrawAfterDestructor);                             // bl EmptyDestructor
    guest_frames::Close(ctx, base, kDrawFrame, kDrawGprs, kDrawFprs);
}

// The 16 bytes of rectangle entry k into the frame's +96.
void LoadEntry(PPCContext& ctx, uint8_t* base, uint32_t index) {
    ctx.r11 = Lis(k::kRectangles);                                                        // lis r11
    ctx.r11 = Join(ctx.r11, Low(k::kRectangles));                                         // addi r11
    ctx.r11 = U32(U32(ctx.r11) + tp::kEntrySize * index);                                 // addi r11,r11,16k
    guest_frames::CopyWords(ctx, base, U32(ctx.r1) + kEntry, U32(ctx.r11));
}

}  // namespace

// sub_820EDE00 TexturePaint::FillSpan(r3 origin, r4 rectangle, r5 xA, r6 xB,
// r7 y, r8 end A's coordinates, r9 end B's, r10 source; the mode word at
// entry r1 + 84): the pixels left .. right - 1 of row y, clipped to the
// rectangle, each blended from the source at coordinates stepped along the
// row.
PPC_FUNC_IMPL(__imp__sub_820EDE00) {
    const uint32_t mode = PPC_LOAD_U32(U32(ctx.r1) + tp::kArgSpanMode);  // lwz r11,84(r1)
    guest_frames::Open(ctx, base, kSpanFrame, kSpanGprs, kSpanFprs);
    EnterScalar(ctx);
    const uint32_t r1 = U32(ctx.r1);
    ctx.r31 = U32(ctx.r3);    // mr r31,r3
    ctx.r30 = U32(ctx.r4);    // mr r30,r4
    ctx.r27 = U32(ctx.r7);    // mr r27,r7
    ctx.r26 = U32(ctx.r10);   // mr r26,r10
    ctx.r25 = mode;           // mr r25,r11
    const int32_t width = S32(PPC_LOAD_U32(U32(ctx.r30) + tp::kRectWidth));   // lwz r11,0(r30)
    const int32_t height = S32(PPC_LOAD_U32(U32(ctx.r30) + tp::kRectHeight)); // lwz r10,4(r30)
    if (S32(ctx.r27) < 0 || S32(ctx.r27) >= height || S32(ctx.r5) == S32(ctx.r6)) {  // cmpwi; blt; cmpw; bge; cmpw; beq
        guest_frames::Close(ctx, base, kSpanFrame, kSpanGprs, kSpanFprs);
        return;
    }
    ctx.r29 = U32(ctx.r5);    // mr r29,r5   left
    ctx.r28 = U32(ctx.r6);    // mr r28,r6   right
    uint32_t left_record = U32(ctx.r8), right_record = U32(ctx.r9);
    if (S32(ctx.r29) > S32(ctx.r28)) {  // cmpw r29,r28; ble
        ctx.r29 = U32(ctx.r6);
        ctx.r28 = U32(ctx.r5);
        left_record = U32(ctx.r9);
        right_record = U32(ctx.r8);
    }
    ctx.f31 = Lfs(base, left_record + tp::kX);    // lfs f31   uL
    ctx.f30 = Lfs(base, left_record + tp::kY);    // lfs f30   vL
    ctx.f29 = Lfs(base, right_record + tp::kX);   // lfs f29   uR
    ctx.f28 = Lfs(base, right_record + tp::kY);   // lfs f28   vR
    if ((U32(ctx.r25) & tp::kModeCentre) != 0) {  // rlwinm. r11,r25,0,0,0; beq
        const double c = LoadK(ctx, base, k::kCentre);
        ctx.f31 = Fsubs(ctx.f31, c);
        ctx.f30 = Fsubs(ctx.f30, c);
        ctx.f29 = Fsubs(ctx.f29, c);
        ctx.f28 = Fsubs(ctx.f28, c);
    }
    if (S32(ctx.r29) < 0) {  // cmpwi r29,0; bge
        const double num = WordToSingleThrough(base, r1 + kConvert, 0u - U32(ctx.r29));           // neg; float
        const double den = WordToSingleThrough(base, r1 + kConvert, U32(ctx.r28) - U32(ctx.r29));  // subf; float
        const double f = Fdivs(num, den);                                                          // fdivs
        ctx.f31 = Fadds(ctx.f31, Fmuls(Fsubs(ctx.f29, ctx.f31), f));                               // uL
        ctx.f30 = Fadds(ctx.f30, Fmuls(Fsubs(ctx.f28, ctx.f30), f));                               // vL
        ctx.r29 = 0;                                                                               // li r29,0
    }
    if (S32(ctx.r28) >= width) {  // cmpw r28,r11; blt
        const double num = WordToSingleThrough(base, r1 + kConvert, U32(ctx.r28) - static_cast<uint32_t>(width));
        const double den = WordToSingleThrough(base, r1 + kConvert, U32(ctx.r28) - U32(ctx.r29));
        const double g = Fdivs(num, den);                                                          // fdivs
        ctx.f29 = Fadds(ctx.f29, Fmuls(Fsubs(ctx.f31, ctx.f29), g));                               // uR
        ctx.f28 = Fadds(ctx.f28, Fmuls(Fsubs(ctx.f30, ctx.f28), g));                               // vR
        ctx.r28 = static_cast<uint32_t>(width);                                                    // mr r28,r11
    }
    if (S32(ctx.r29) < S32(ctx.r28)) {  // cmpw r29,r28; bge
        ctx.f27 = Fsubs(ctx.f29, ctx.f31);                                                         // du
        ctx.f26 = Fsubs(ctx.f28, ctx.f30);                                                         // dv
        ctx.f25 = WordToSingleThrough(base, r1 + kConvert, U32(ctx.r28) - U32(ctx.r29));           // n
        for (ctx.r24 = U32(ctx.r29); S32(ctx.r24) < S32(ctx.r28); ctx.r24 = U32(ctx.r24 + 1)) {
            const double i = WordToSingleThrough(base, r1 + kConvert, U32(ctx.r24) - U32(ctx.r29));
            const double t = Fdivs(i, ctx.f25);                                                    // fdivs
            Stfs(base, r1 + kSpanRecord + tp::kX, Fadds(Fmuls(t, ctx.f27), ctx.f31));              // u
            Stfs(base, r1 + kSpanRecord + tp::kY, Fadds(Fmuls(t, ctx.f26), ctx.f30));              // v
            ctx.r3 = U32(ctx.r26);                                 // mr r3,r26
            ctx.r4 = U32(ctx.r31);                                 // mr r4,r31
            ctx.r5 = U32(ctx.r30);                                 // mr r5,r30
            ctx.r6 = U32(ctx.r24);                                 // mr r6,r24
            ctx.r7 = U32(ctx.r27);                                 // mr r7,r27
            ctx.r8 = r1 + kSpanRecord;                             // addi r8,r1,96
            ctx.r9 = U32(ctx.r8);                                  // mr r9,r8
            ctx.r10 = U32(ctx.r25) & tp::kModeBits;                // clrlwi r10,r25,3
            ctx.f1 = LoadK(ctx, base, k::kPixelArg);               // lfs f1
            Call(ctx, base, &sub_820ED498, fn::kSpanAfterBlend);   // bl TexturePaint::BlendPixel
            EnterScalar(ctx);
        }
    }
    guest_frames::Close(ctx, base, kSpanFrame, kSpanGprs, kSpanFprs);
}

// sub_820EE0C8 TexturePaint::FillTriangle(r3 origin, r4 rectangle, r5 three
// vertices, r6 their three coordinate records, r7 source, r8 mode bits): the
// triangle ordered by y, its upper half (top to middle row) and lower half
// (middle to bottom row) filled span by span.
PPC_FUNC_IMPL(__imp__sub_820EE0C8) {
    guest_frames::Open(ctx, base, kTriangleFrame, kTriangleGprs, kTriangleFprs);
    EnterScalar(ctx);
    const uint32_t r1 = U32(ctx.r1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ctx.r30 = U32(ctx.r4);  // mr r30,r4
    ctx.r29 = U32(ctx.r7);  // mr r29,r7
    const uint32_t vertices = U32(ctx.r5), coords = U32(ctx.r6);
    auto vy = [&](uint32_t i) { return Lfs(base, vertices + tp::kVertexStride * i + tp::kY); };
    // Three strict comparisons: a NaN never exchanges.
    uint32_t a = 0, b = 1, m = 2;
    if (vy(0) > vy(1)) {  // fcmpu; ble
        a = 1;
        b = 0;
    }
    if (vy(a) > vy(2)) {  // fcmpu; ble
        m = a;
        a = 2;
    }
    if (vy(b) > vy(m)) std::swap(b, m);  // fcmpu; ble
    auto vx = [&](uint32_t i) { return Lfs(base, vertices + tp::kVertexStride * i + tp::kX); };
    auto cu = [&](uint32_t i) { return Lfs(base, coords + tp::kVertexStride * i + tp::kX); };
    auto cv = [&](uint32_t i) { return Lfs(base, coords + tp::kVertexStride * i + tp::kY); };
    const double c = LoadK(ctx, base, k::kCentre);
    ctx.f31 = vx(a), ctx.f30 = cu(a), ctx.f29 = cv(a);  // T, UT
    ctx.f27 = vx(b), ctx.f26 = cu(b), ctx.f25 = cv(b);  // M, UM
    ctx.f24 = vx(m), ctx.f23 = cu(m), ctx.f22 = cv(m);  // B, UB
    ctx.r27 = TruncateThrough(base, r1 + kTriangleConvert, Fadds(vy(a), c));  // fadds; fctiwz   yT
    ctx.r26 = TruncateThrough(base, r1 + kTriangleConvert, Fadds(vy(b), c));  // yM
    ctx.r25 = TruncateThrough(base, r1 + kTriangleConvert, Fadds(vy(m), c));  // yB
    if (S32(ctx.r27) == S32(ctx.r25)) {                               // cmpw r27,r25; beq
        guest_frames::Close(ctx, base, kTriangleFrame, kTriangleGprs, kTriangleFprs);
        return;
    }
    const double h_tb = WordToSingleThrough(base, r1 + kTriangleConvert, U32(ctx.r25) - U32(ctx.r27));  // subf; float
    const double h_tm = WordToSingleThrough(base, r1 + kTriangleConvert, U32(ctx.r26) - U32(ctx.r27));  // subf; float
    const double q = Fdivs(h_tm, h_tb);                                        // fdivs
    ctx.f21 = Fadds(Fmuls(Fsubs(ctx.f24, ctx.f31), q), ctx.f31);               // XLM
    ctx.f20 = Fadds(Fmuls(Fsubs(ctx.f23, ctx.f30), q), ctx.f30);               // ULM
    ctx.f19 = Fadds(Fmuls(Fsubs(ctx.f22, ctx.f29), q), ctx.f29);               // VLM
    ctx.r28 = tp::kModeCentre | (U32(ctx.r8) & tp::kModeBits);                 // clrlwi; oris r28,r11,32768
    if (S32(ctx.r27) < S32(ctx.r26)) {                                         // cmpw r27,r26; bge
        const Edge shrt{ctx.f31, ctx.f30, ctx.f29, Fsubs(ctx.f27, ctx.f31), Fsubs(ctx.f26, ctx.f30),
                        Fsubs(ctx.f25, ctx.f29)};
        const Edge lng{ctx.f31, ctx.f30, ctx.f29, Fsubs(ctx.f21, ctx.f31), Fsubs(ctx.f20, ctx.f30),
                       Fsubs(ctx.f19, ctx.f29)};
        WalkRows(ctx, base, S32(ctx.r27), S32(ctx.r26), [&](uint32_t row) {
            SpanRow(ctx, base, shrt, lng, h_tm, row, fn::kTriangleAfterUpperSpan);
        });
    }
    if (S32(ctx.r26) < S32(ctx.r25)) {                                         // cmpw r26,r25; bge
        const double h_mb = WordToSingleThrough(base, r1 + kTriangleConvert, U32(ctx.r25) - U32(ctx.r26));
        const Edge shrt{ctx.f27, ctx.f26, ctx.f25, Fsubs(ctx.f24, ctx.f27), Fsubs(ctx.f23, ctx.f26),
                        Fsubs(ctx.f22, ctx.f25)};
        const Edge lng{ctx.f21, ctx.f20, ctx.f19, Fsubs(ctx.f24, ctx.f21), Fsubs(ctx.f23, ctx.f20),
                       Fsubs(ctx.f22, ctx.f19)};
        WalkRows(ctx, base, S32(ctx.r26), S32(ctx.r25), [&](uint32_t row) {
            SpanRow(ctx, base, shrt, lng, h_mb, row, fn::kTriangleAfterLowerSpan);
        });
    }
    guest_frames::Close(ctx, base, kTriangleFrame, kTriangleGprs, kTriangleFprs);
}

// sub_820EE638 TexturePaint::DrawImage(r3 rectangle index, r4 mirror flag,
// r5-r7 the source's TgaHeader by value, r8-r9 the offset record by value,
// f1 angle; the scale record at entry r1 + 96, the source pixels at +116,
// the destination image at +132).
PPC_FUNC_IMPL(__imp__sub_820EE638) {
    const uint32_t entry_r1 = U32(ctx.r1);
    PPC_STORE_U64(entry_r1 + tp::kArgHeader, ctx.r5);     // std r5,32(r1)
    PPC_STORE_U64(entry_r1 + tp::kArgHeaderR6, ctx.r6);   // std r6,40(r1)
    PPC_STORE_U64(entry_r1 + tp::kArgHeaderR7, ctx.r7);   // std r7,48(r1)
    PPC_STORE_U64(entry_r1 + tp::kArgOffset, ctx.r8);     // std r8,64(r1)
    PPC_STORE_U64(entry_r1 + tp::kArgOffsetR9, ctx.r9);   // std r9,72(r1)
    guest_frames::Open(ctx, base, kDrawFrame, kDrawGprs, kDrawFprs);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r4);                                // mr r31,r4
    ctx.f28 = ctx.f1;                                     // fmr f28,f1
    const uint32_t index = U32(ctx.r3);
    // qel-fix: an index above 9 has no rectangle entry; the title would draw
    // with whatever the frame held there. It returns without drawing.
    if (index >= tp::kRectangleCount) {                   // cmplwi r3,9; bgt
        guest_frames::Close(ctx, base, kDrawFrame, kDrawGprs, kDrawFprs);
        return;
    }
    if (index == tp::kRectangleCount - 1) {               // the case of rectangle 9
        sub_820EE698(ctx, base);                          // b DrawImageRect9
        return;
    }
    LoadEntry(ctx, base, index);
    DrawFromEntry(ctx, base);
}

// sub_820EE698 TexturePaint::DrawImageRect9: DrawImage from its rectangle-9
// case, inside DrawImage's frame (r31 the mirror flag, f28 the angle); it
// returns from DrawImage.
PPC_FUNC_IMPL(__imp__sub_820EE698) {
    LoadEntry(ctx, base, tp::kRectangleCount - 1);
    DrawFromEntry(ctx, base);
}
