// Translated function: the marker's draw for one camera pass. In world mode
// an upright square billboard at its position facing the camera (its right
// and up vectors made again whenever the view direction has a length); in
// screen mode a square along the bottom of the view, shifted by the
// horizontal angle between the view direction and the direction to the
// marker, drawn through the screen rectangle's recorder.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/trail_marker.h).
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/trail_marker.h"
#include "title_word_loads.h"

namespace tmr = trail_marker;
namespace mk = trail_marker::marker;
namespace md = trail_marker::marker_draw;
namespace cam = overlay_sprites::camera;
namespace sl = overlay_sprites::sprite_list;
namespace sr = overlay_sprites::screen_rect;

using namespace ppc_ops;
using overlay_sprite_steps::Dot3;
using overlay_sprite_steps::LengthOf;
using overlay_sprite_steps::SquaredLength;
using title_word_loads::LoadK;

namespace {

struct Vec {
    float x, y, z, w;
};

Vec LoadVec(uint8_t* base, uint32_t at) {
    return {static_cast<float>(Lfs(base, at)), static_cast<float>(Lfs(base, at + 4)),
            static_cast<float>(Lfs(base, at + 8)), static_cast<float>(Lfs(base, at + 12))};
}

// a x b on the vector unit, each lane the negation of the rounded opposite
// difference (the w lane from the two w lanes alike).
Vec Cross(const Vec& a, const Vec& b) {
    return {VNeg(VSub(VMul(b.y, a.z), VMul(b.z, a.y))), VNeg(VSub(VMul(b.z, a.x), VMul(b.x, a.z))),
            VNeg(VSub(VMul(b.x, a.y), VMul(b.y, a.x))), VNeg(VSub(VMul(b.w, a.w), VMul(b.w, a.w)))};
}

double LengthOfVec(PPCContext& ctx, const Vec& v) {
    EnterVector(ctx);
    const double length = LengthOf(SquaredLength(v.x, v.y, v.z));
    EnterScalar(ctx);
    return length;
}

// v scaled to `size` over its length into +at of r31: (k x, k y, k z, ZERO w).
Vec StoreScaled(PPCContext& ctx, uint8_t* base, uint32_t at, const Vec& v, double size, double zero) {
    const double k = Fdivs(size, LengthOfVec(ctx, v));                        // fdivs (flush off)
    EnterVector(ctx);
    const float kf = static_cast<float>(k);
    const Vec out{VMul(kf, v.x), VMul(kf, v.y), VMul(kf, v.z), VMul(static_cast<float>(zero), v.w)};  // vmulfp
    EnterScalar(ctx);
    Stfs(base, U32(ctx.r31) + at + 0, out.x);                                 // stvx
    Stfs(base, U32(ctx.r31) + at + 4, out.y);
    Stfs(base, U32(ctx.r31) + at + 8, out.z);
    Stfs(base, U32(ctx.r31) + at + 12, out.w);
    return out;
}

// The texture word: the word at the address in texture table entry +240.
uint32_t TextureWord(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mk::kTextureIndex);                 // lwz r11,240(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mk::kTextures + 4 * U32(ctx.r11));  // rlwinm; add; lwz r11,104(r11)
    return PPC_LOAD_U32(U32(ctx.r11));                                        // lwz r11,0(r11)
}

void DrawWorld(PPCContext& ctx, uint8_t* base) {
    const uint32_t m = U32(ctx.r31), pass = U32(ctx.r30);
    const double zero = LoadK(ctx, base, tmr::kZeroWord);
    const double one = LoadK(ctx, base, tmr::kOneWord);
    const double tx = Fsubs(Lfs(base, m + mk::kPosition + 0), Lfs(base, pass + cam::kEye + 0));  // fsubs
    const double ty = Fsubs(Lfs(base, m + mk::kPosition + 4), Lfs(base, pass + cam::kEye + 4));
    const double tz = Fsubs(Lfs(base, m + mk::kPosition + 8), Lfs(base, pass + cam::kEye + 8));
    const Vec v = LoadVec(base, pass + cam::kDirection);                      // lvx v,464(r30)
    EnterVector(ctx);
    const double a = Dot3(tx, ty, tz, v.x, v.y, v.z);
    EnterScalar(ctx);
    if (a < zero) return;                                                     // fcmpu; blt

    const double size = Lfs(base, m + mk::kSize);                             // lfs f31,228(r31)
    if (LengthOfVec(ctx, v) != zero) {                                        // fcmpu; beq
        const Vec up{static_cast<float>(zero), static_cast<float>(one), static_cast<float>(zero),
                     static_cast<float>(zero)};
        const Vec r = StoreScaled(ctx, base, mk::kRight, Cross(v, up), size, zero);
        StoreScaled(ctx, base, mk::kUp, Cross(r, v), size, zero);
    }

    const uint32_t sprite = U32(ctx.r1 + md::kSprite);
    ctx.r3 = sprite;                                                          // addi r3,r1,272
    Call(ctx, base, &sub_8211EB60, md::sites::kReset);                        // bl SpriteList::Reset
    EnterScalar(ctx);
    ctx.r11 = md::kSpriteBlend;                                               // li r11,1
    PPC_STORE_U32(sprite + sl::kBlend, U32(ctx.r11));                         // stw r11,68(r3)
    const double x_factor = LoadK(ctx, base, md::kCornerFactor);              // lis; lfs f13,7140(r11)
    for (uint32_t k = 0; k < 12; k += 4) {
        const double p = Lfs(base, m + mk::kPosition + k);
        const double r = Fmuls(x_factor, Lfs(base, m + mk::kRight + k));      // fmuls
        const double q = Fmuls(x_factor, Lfs(base, m + mk::kUp + k));         // fmuls
        const double up = Lfs(base, m + mk::kUp + k);
        const double c0 = Fsubs(Fsubs(p, r), q), c1 = Fsubs(Fadds(p, r), q);  // fsubs; fsubs / fadds; fsubs
        Stfs(base, sprite + sl::Corner(0) + k, c0);
        Stfs(base, sprite + sl::Corner(1) + k, c1);
        Stfs(base, sprite + sl::Corner(2) + k, Fadds(c0, up));                // fadds
        Stfs(base, sprite + sl::Corner(3) + k, Fadds(c1, up));                // fadds
    }
    for (uint32_t c = 0; c < sl::kCornerCount; ++c) {
        Stfs(base, sprite + sl::Corner(c) + tmr::kW, one);                    // stfs ONE
        guest_frames::CopyWords(ctx, base, sprite + sl::Colour(c), m + mk::kRed);  // the colour words
    }
    Stfs(base, sprite + sl::kRect + 0, one);                                  // stfs ONE,208
    Stfs(base, sprite + sl::kRect + 4, one);                                  // stfs ONE,212
    Stfs(base, sprite + sl::kRect + 8, zero);                                 // stfs ZERO,216
    Stfs(base, sprite + sl::kRect + 12, zero);                                // stfs ZERO,220
    PPC_STORE_U32(sprite + sl::kTexture, TextureWord(ctx, base));             // stw r11,224(r3)
    ctx.r4 = ctx.r29;                                                         // mr r4,r29
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_82126630, md::sites::kLayer);                        // bl CameraPassLayer
    ctx.r5 = U32(ctx.r3);                                                     // mr r5,r3
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r3 = sprite;                                                          // addi r3,r1,272
    Call(ctx, base, &sub_82129298, md::sites::kRecordIfShown);                // bl WorldSprites::RecordIfShown
}

uint64_t ByValue(const Vec& hi_lo_a, bool first) {
    const float a = first ? hi_lo_a.x : hi_lo_a.z, b = first ? hi_lo_a.y : hi_lo_a.w;
    return (uint64_t{std::bit_cast<uint32_t>(a)} << 32) | std::bit_cast<uint32_t>(b);
}

double Truncated(double x) { return static_cast<double>(S32(std::bit_cast<uint64_t>(Fctiwz(x)))); }

void DrawScreen(PPCContext& ctx, uint8_t* base) {
    const uint32_t m = U32(ctx.r31), pass = U32(ctx.r30);
    const float zero = static_cast<float>(LoadK(ctx, base, tmr::kZeroWord));
    const float one = static_cast<float>(LoadK(ctx, base, tmr::kOneWord));
    const Vec p = LoadVec(base, m + mk::kPosition), ref = LoadVec(base, m + mk::kReference);
    const Vec v = LoadVec(base, pass + cam::kDirection);
    const float ex = static_cast<float>(Lfs(base, pass + cam::kEye + 0));
    const float ez = static_cast<float>(Lfs(base, pass + cam::kEye + 8));
    Vec a{static_cast<float>(Fsubs(p.x, ex)), zero, static_cast<float>(Fsubs(p.z, ez)), one};
    Vec b{v.x, zero, v.z, v.w};
    if (LengthOfVec(ctx, a) == zero) a = {static_cast<float>(Fsubs(p.x, ref.x)), zero, static_cast<float>(Fsubs(p.z, ref.z)), one};
    if (LengthOfVec(ctx, b) == zero) b = {static_cast<float>(Fsubs(ref.x, ex)), zero, static_cast<float>(Fsubs(ref.z, ez)), one};

    ctx.r4 = ByValue(a, true);                                                // ld r4,A
    ctx.r5 = ByValue(a, false);                                               // ld r5,A+8
    ctx.r6 = ByValue(b, true);                                                // ld r6,B
    ctx.r7 = ByValue(b, false);                                               // ld r7,B+8
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_821266C8, md::sites::kAngle);                        // bl AngleBetween
    EnterScalar(ctx);
    const double theta = ctx.f1;

    const double w = WordToSingle(PPC_LOAD_U32(pass + md::kViewWidth));      // lwz; extsw; std; lfd; fcfid; frsp
    const double h = WordToSingle(PPC_LOAD_U32(pass + md::kViewHeight));
    const double hc = LoadK(ctx, base, md::kCornerFactor);
    const double kk = LoadK(ctx, base, md::kEdgeShare);
    const double a0 = LoadK(ctx, base, md::kAngleBase);
    const double a1 = LoadK(ctx, base, md::kAngleScale);
    const double size = Lfs(base, m + mk::kSize);
    double o = Fmuls(Fmuls(Fmuls(a1, Fsubs(a0, theta)), w), hc);              // fsubs; fmuls; fmuls; fmuls
    if (S32(std::bit_cast<uint64_t>(Fctiwz(theta))) < 0) o = zero;            // fctiwz; stfiwx; lwz; cmpwi; bge
    EnterVector(ctx);
    const float cross_y = Cross(a, b).y;
    EnterScalar(ctx);
    if (cross_y > zero) o = Fneg(o);                                          // fcmpu; ble; fneg

    const double start = Fadds(Fmadds(w, hc, Fneg(Fmuls(hc, size))), o);     // fmuls; fneg; fmadds; fadds
    double x = Truncated(start);
    const double left = Fmuls(w, kk);
    if (left > Frsp(x)) x = Truncated(left);                                  // fcmpu; ble; fctiwz
    const double right = Fsubs(w, left);
    if (Fadds(Frsp(x), size) > right) x = Truncated(Fsubs(right, size));      // fadds; fcmpu; ble; fsubs; fctiwz
    const double y = Truncated(Fsubs(Fsubs(h, Fmuls(h, kk)), size));          // fmuls; fsubs; fsubs; fctiwz
    const double edge = Truncated(size);

    const uint32_t rect = U32(ctx.r1 + md::kRect);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) Stfs(base, rect + 16 * r + 4 * c, r == c ? one : zero);  // the identity
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(rect + sr::kHidden, U32(ctx.r11));                          // stw r11,64(r3)
    PPC_STORE_U32(rect + md::kRectWord68, U32(ctx.r11));                      // stw r11,68(r3)
    PPC_STORE_U32(rect + md::kRectWord72, U32(ctx.r11));                      // stw r11,72(r3)
    PPC_STORE_U32(rect + sr::kLeft, static_cast<uint32_t>(static_cast<int32_t>(x)));       // stfiwx
    PPC_STORE_U32(rect + sr::kTop, static_cast<uint32_t>(static_cast<int32_t>(y)));        // stfiwx
    PPC_STORE_U32(rect + sr::kWidth, static_cast<uint32_t>(static_cast<int32_t>(edge)));   // stfiwx
    PPC_STORE_U32(rect + sr::kHeight, static_cast<uint32_t>(static_cast<int32_t>(edge)));  // stfiwx
    Stfs(base, rect + sr::kULeft, zero);                                      // stfs ZERO,96
    Stfs(base, rect + sr::kVTop, zero);                                       // stfs ZERO,100
    Stfs(base, rect + sr::kURight, one);                                      // stfs ONE,104
    Stfs(base, rect + sr::kVBottom, one);                                     // stfs ONE,108
    PPC_STORE_U32(rect + sr::kTexture, TextureWord(ctx, base));               // stw r11,112(r3)
    ctx.r11 = md::kRectBlend;                                                 // li r11,1
    PPC_STORE_U32(rect + sr::kBlend, U32(ctx.r11));                           // stw r11,116(r3)
    ctx.r5 = md::kRenderArgument;                                             // li r5,604
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r3 = rect;                                                            // addi r3,r1,144
    Call(ctx, base, &sub_82129280, md::sites::kScreenRect);                   // bl ScreenRect::Draw
}

}  // namespace

// sub_8212CE40 Marker::Draw(r3 this, r4 camera pass index): nothing unless
// active with a size above ZERO; world mode (1) and screen mode (0) as
// above, any other mode nothing. r31 this, r30 the pass record, r29 the
// pass index.
PPC_FUNC_IMPL(__imp__sub_8212CE40) {
    guest_frames::Open(ctx, base, md::kFrame, md::kFrameSaved);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r29 = U32(ctx.r4);                                                    // mr r29,r4
    ctx.r30 = overlay_sprite_steps::CameraPassOf(ctx, ctx.r29);
    const double zero = LoadK(ctx, base, tmr::kZeroWord);
    const double size = Lfs(base, U32(ctx.r31) + mk::kSize);
    if (size > zero && PPC_LOAD_U32(U32(ctx.r31) + mk::kActive) != 0) {      // fcmpu; ble; lwz; cmpwi; beq
        const uint32_t mode = PPC_LOAD_U32(U32(ctx.r31) + mk::kMode);        // lwz r11,288(r31)
        if (mode == mk::kWorldMode) DrawWorld(ctx, base);
        else if (mode == mk::kScreenMode) DrawScreen(ctx, base);
    }
    guest_frames::Close(ctx, base, md::kFrame, md::kFrameSaved);
}
