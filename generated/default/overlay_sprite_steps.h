// The steps the car overlays' sprites share, so that equal inputs give equal
// words in every caller: the three-lane dot, a vector's length from its
// square (the refined reciprocal square root), the cross product, a
// half-axis row scaled to a size, the camera pass record of an index and
// the behind-the-camera test, the class table's store and the deleting
// destructor of the sprites (the class table, the Overlay base table, the
// free by the flags' bit 0).
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "refined_rsqrt.h"
#include "title_word_loads.h"

namespace overlay_sprite_steps {

using namespace ppc_ops;

// fmuls d,ax,bx; fmuls t,ay,by; fadds d,d,t; fmuls t,az,bz; fadds d,d,t.
inline double Dot3(double ax, double ay, double az, double bx, double by, double bz) {
    double d = Fmuls(ax, bx);
    const double ty = Fmuls(ay, by);
    d = Fadds(d, ty);
    const double tz = Fmuls(az, bz);
    return Fadds(d, tz);
}

// ((x x + y y) + z z), each product and sum rounded to single.
inline double SquaredLength(double x, double y, double z) { return Dot3(x, y, z, x, y, z); }

// The length from its square: q times the refined reciprocal square root,
// 0 for a q of 0 (fcmpu against 0.0; beq). A sum of squares is never -0.
inline double LengthOf(double q) {
    if (q == 0.0) return 0.0;
    return Fmuls(q, RefinedRsqrt(q));
}

// cross(a, b) = (ay bz - az by, az bx - ax bz, ax by - ay bx): for each lane
// fmuls; fmuls; fsubs.
struct Lanes {
    double x, y, z;
};
inline Lanes Cross(double ax, double ay, double az, double bx, double by, double bz) {
    return {Fsubs(Fmuls(ay, bz), Fmuls(az, by)), Fsubs(Fmuls(az, bx), Fmuls(ax, bz)),
            Fsubs(Fmuls(ax, by), Fmuls(ay, bx))};
}

// f10, f11, f12 := cross(a, b).
inline void CrossIntoRow(PPCContext& ctx, double ax, double ay, double az, double bx, double by, double bz) {
    const Lanes c = Cross(ax, ay, az, bx, by, bz);
    ctx.f10 = c.x;                                                            // fmuls; fmuls; fsubs f10
    ctx.f11 = c.y;                                                            // fmuls; fmuls; fsubs f11
    ctx.f12 = c.z;                                                            // fmuls; fmuls; fsubs f12
}

// One half-axis row of the sprite at r31 from f10, f11, f12: (x, y, z)
// scaled to `size` over its length, w the word 0.
inline void StoreScaledRow(PPCContext& ctx, uint8_t* base, uint32_t row, double size) {
    const double q = SquaredLength(ctx.f10, ctx.f11, ctx.f12);
    ctx.f0 = Fdivs(size, LengthOf(q));                                        // fdivs f0,fsize,f0
    ctx.f10 = Fmuls(ctx.f10, ctx.f0);                                         // fmuls f10,f10,f0
    ctx.f11 = Fmuls(ctx.f11, ctx.f0);                                         // fmuls f11,f11,f0
    ctx.f12 = Fmuls(ctx.f12, ctx.f0);                                         // fmuls f12,f12,f0
    Stfs(base, U32(ctx.r31) + row + 0, ctx.f10);                              // stfs f10,row(r31)
    Stfs(base, U32(ctx.r31) + row + 4, ctx.f11);                              // stfs f11,row+4(r31)
    Stfs(base, U32(ctx.r31) + row + 8, ctx.f12);                              // stfs f12,row+8(r31)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + row + overlay_sprites::kW, U32(ctx.r11));    // stw r11,row+12(r31)
}

// Camera pass record n, 0x826BAC00 + 592 n as a 32-bit word: mulli
// r11,rN,592; lis r10,-32149; addi r10,r10,-21504; add rD,r11,r10.
inline uint32_t CameraPassOf(PPCContext& ctx, uint64_t n) {
    namespace cam = overlay_sprites::camera;
    static_assert(Built(cam::kPasses) == cam::kPasses);
    ctx.r11 = Mulli(n, cam::kPassSize);                                       // mulli r11,rN,592
    ctx.r10 = Lis(cam::kPasses);                                              // lis r10,-32149
    ctx.r10 = Join(ctx.r10, Low(cam::kPasses));                               // addi r10,r10,-21504
    return U32(ctx.r11 + ctx.r10);                                            // add rD,r11,r10
}

// The behind-the-camera test of the sprite at r31 whose position is at
// `position`, for the camera pass record `pass`: D = position - eye (+400),
// true when D.V (V at +464) is below ZERO; a NaN is not. Leaves f13, f12,
// f11 the eye, f7, f8, f9 V, f0, f10, f6 D, f5 D.V and f4 ZERO.
inline bool BehindTheCamera(PPCContext& ctx, uint8_t* base, uint32_t pass, uint32_t position) {
    namespace cam = overlay_sprites::camera;
    ctx.f13 = Lfs(base, pass + cam::kEye + 0);                                // lfs f13,400(rP)
    ctx.f12 = Lfs(base, pass + cam::kEye + 4);                                // lfs f12,404(rP)
    ctx.f11 = Lfs(base, pass + cam::kEye + 8);                                // lfs f11,408(rP)
    ctx.f7 = Lfs(base, pass + cam::kDirection + 0);                           // lfs f7,464(rP)
    ctx.f8 = Lfs(base, pass + cam::kDirection + 4);                           // lfs f8,468(rP)
    ctx.f9 = Lfs(base, pass + cam::kDirection + 8);                           // lfs f9,472(rP)
    ctx.f0 = Lfs(base, U32(ctx.r31) + position + 0);                          // lfs f0,position(r31)
    ctx.f10 = Lfs(base, U32(ctx.r31) + position + 4);                         // lfs f10,position+4(r31)
    ctx.f6 = Lfs(base, U32(ctx.r31) + position + 8);                          // lfs f6,position+8(r31)
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                          // fsubs f0,f0,f13
    ctx.f10 = Fsubs(ctx.f10, ctx.f12);                                        // fsubs f10,f10,f12
    ctx.f6 = Fsubs(ctx.f6, ctx.f11);                                          // fsubs f6,f6,f11
    ctx.f5 = Dot3(ctx.f0, ctx.f10, ctx.f6, ctx.f7, ctx.f8, ctx.f9);           // fmuls; fmuls; fadds; fmuls; fadds f5
    ctx.f4 = title_word_loads::LoadK(ctx, base, overlay_sprites::kZeroWord);  // lis r11,-32256; lfs f4,2612(r11)
    return ctx.f5 < ctx.f4;                                                   // fcmpu cr6,f5,f4; blt cr6
}

// The class table into word +0 (lis r11,table@ha; addi r11,r11,table@l;
// stw r11,0(obj)).
inline void StoreClassTable(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t table) {
    ctx.r11 = Lis(table);                                                     // lis r11,table@ha
    ctx.r11 = Join(ctx.r11, Low(table));                                      // addi r11,r11,table@l
    PPC_STORE_U32(object, U32(ctx.r11));                                      // stw r11,0(obj)
}

// A sprite's deleting destructor (r3 this, r4 flags): the class table, then
// the Overlay base table; with bit 0 of the flags the block goes to the
// title's free, returning to `after_free`. The frame keeps r31 (saved is
// 1); r3 keeps this.
inline void DeletingDestructor(PPCContext& ctx, uint8_t* base, uint32_t class_table, uint32_t frame, unsigned saved,
                               uint32_t after_free) {
    guest_frames::Open(ctx, base, frame, saved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r10 = Rlwinm(ctx.r4, 0, 31, 31);                                      // clrlwi r10,r4,31
    StoreClassTable(ctx, base, U32(ctx.r31), class_table);                    // lis; addi; stw r11,0(r31)
    StoreClassTable(ctx, base, U32(ctx.r31), overlay_sprites::fn::kOverlayBaseTable);  // lis; addi; stw r11,0(r31)
    if (U32(ctx.r10) != 0) {                                                  // cmplwi r10,0; beq
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        Call(ctx, base, &sub_825A9B58, after_free);                           // bl free
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, frame, saved);
}

}  // namespace overlay_sprite_steps
