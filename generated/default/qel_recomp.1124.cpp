// Translated functions: the emitter shapes' two velocity helpers, the point
// and the three cube shapes. The cone gives a velocity inside a cone about
// the up axis (through the emitter's matrix unless local), the radial helper
// one along the offset a cube shape moved the position by. Every random
// value is a RandomRange draw, dropped draws included.
#include <cstdint>

#include "emitter_shape_steps.h"
#include "guest/truncate_to_integer.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/emitter_shapes.h"
#include "scene_vector_steps.h"
#include "title_word_loads.h"

namespace es = emitter_shapes;
namespace fr = emitter_shapes::frames;
namespace sites = emitter_shapes::sites;
namespace steps = emitter_shape_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// The cone's steps with r31 matrix, r30 params, r29 velocity, r28 local:
// a = |p.+20 + spread draw| x AngleScale, at most AngleMax; b between
// AngleMin and AngleMax; R = the identity turned by a about X and b about
// Y, times the matrix unless local; the velocity along (ZERO, ONE, ZERO,
// ONE) R scaled by the drawn speed.
void ConeSteps(PPCContext& ctx, uint8_t* base, const sites::Cone& at) {
    steps::DrawSpread(ctx, base, ctx.r30, es::params::kAngleSpread, at.angle);
    ctx.f0 = Lfs(base, U32(ctx.r30) + es::params::kConeAngle);                 // lfs f0,20(r30)
    ctx.f0 = Fadds(ctx.f0, ctx.f1);                                             // fadds f0,f0,f1
    ctx.f13 = LoadK(ctx, base, es::words::kAngleScale);                         // lis r11; lfs f13,10568(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                            // fmuls f0,f0,f13
    ctx.f13 = LoadK(ctx, base, es::words::kZero);                               // lis r11; lfs f13,2612(r11)
    if (ctx.f0 < ctx.f13) ctx.f0 = Fneg(ctx.f0);                                // fcmpu; bge; fneg f0,f0
    ctx.f13 = LoadK(ctx, base, es::words::kAngleMax);                           // lis r11; lfs f13,8768(r11)
    if (ctx.f0 > ctx.f13) ctx.f0 = ctx.f13;                                     // fcmpu; ble; fmr f0,f13
    Stfs(base, U32(ctx.r1) + fr::kConeAngle, ctx.f0);                           // stfs f0,80(r1)

    steps::DrawBetween(ctx, base, es::words::kAngleMin, es::words::kAngleMax, at.azimuth);
    Stfs(base, U32(ctx.r1) + fr::kConeAzimuth, ctx.f1);                         // stfs f1,84(r1)

    steps::Rotate(ctx, base, fr::kConeRotation, fr::kConeAngle, fr::kConeAzimuth, at.rotate_x, at.rotate_y);
    if (U32(ctx.r28) == 0)                                                      // cmplwi r28,0; bne
        steps::TimesMatrix(ctx, base, fr::kConeRotation, ctx.r31, at.multiply);

    const uint32_t in = U32(ctx.r1) + fr::kConeIn, dir = U32(ctx.r1) + fr::kConeDirection;
    steps::StoreUp(ctx, base, in);
    steps::Transform(ctx, base, dir, U32(ctx.r1) + fr::kConeRotation, in, at.transform);

    steps::DrawSpeed(ctx, base, ctx.r30, at.speed);
    steps::StoreVelocity(ctx, base, ctx.r29, dir);
}

// The cone's frame around its steps: r3 matrix, r4 params, r6 velocity, r7
// local kept in r31 to r28.
void Cone(PPCContext& ctx, uint8_t* base, const sites::Cone& at) {
    guest_frames::Open(ctx, base, fr::kCone, fr::kConeSaved);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                      // mr r30,r4
    ctx.r29 = U32(ctx.r6);                                                      // mr r29,r6
    ctx.r28 = U32(ctx.r7);                                                      // mr r28,r7
    ConeSteps(ctx, base, at);
    guest_frames::Close(ctx, base, fr::kCone, fr::kConeSaved);
}

// f1 := RandomRange(single(s x NegHalf), single(s x Half)) for the size s in f31.
void DrawCoordinate(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.f0 = LoadK(ctx, base, es::words::kHalf);                                // lis r11; lfs f0,7140(r11)
    ctx.f2 = Fmuls(ctx.f31, ctx.f0);                                            // fmuls f2,f31,f0
    ctx.f0 = LoadK(ctx, base, es::words::kNegHalf);                             // lis r11; lfs f0,7144(r11)
    ctx.f1 = Fmuls(ctx.f31, ctx.f0);                                            // fmuls f1,f31,f0
    steps::Draw(ctx, base, site);
}

// f0 := single(Half x single(s x F(sign))) for the size s in f31.
void HalfSide(PPCContext& ctx, uint8_t* base, uint32_t sign) {
    ctx.f13 = LoadK(ctx, base, sign);                                           // lis r11; lfs f13,sign(r11)
    ctx.f13 = Fmuls(ctx.f31, ctx.f13);                                          // fmuls f13,f31,f13
    ctx.f0 = LoadK(ctx, base, es::words::kHalf);                                // lis r11; lfs f0,7140(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                            // fmuls f0,f0,f13
}

// Offset component k (0 x, 1 y, 2 z) of the cube's frame.
uint32_t OffsetLane(PPCContext& ctx, uint32_t k) { return U32(ctx.r1) + fr::kCubeOffset + 4 * k; }

// The number drawn between ZERO and F(top), truncated to its low word and
// taken modulo `count` (divwu; mullw; subf), into r26.
void DrawNumber(PPCContext& ctx, uint8_t* base, uint32_t top, uint32_t count, uint32_t site) {
    steps::DrawBetween(ctx, base, es::words::kZero, top, site);
    ctx.r11 = guest::TruncateToLowWord(ctx.f1);                                 // fctidz f0,f1; stfd; lwz r11
    ctx.r10 = U32(ctx.r11) / count;                                             // divwu r10,r11,count
    ctx.r26 = U32(ctx.r11 - U32(ctx.r10) * count);                              // mulli; subf r26,r10,r11
}

// The cube shapes' frame: r3 matrix, r4 params, r5 position, r6 velocity,
// r7 local kept in r31 to r27; the size in f31; the offset's w = ONE.
void OpenCube(PPCContext& ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, fr::kCube, fr::kCubeSaved, fr::kCubeSavedFloats);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                      // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                      // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                      // mr r28,r6
    ctx.r27 = U32(ctx.r7);                                                      // mr r27,r7
    ctx.f31 = Lfs(base, U32(ctx.r30) + es::params::kSize);                      // lfs f31,36(r30)
    ctx.r10 = LoadWord(ctx, base, es::words::kOne);                             // lis r11; lwz r10,2608(r11)
    PPC_STORE_U32(OffsetLane(ctx, 3), U32(ctx.r10));                            // stw r10,92(r1)
}

// position += offset on x, y, z, w = ONE; RadialVelocity(matrix, params,
// position, velocity, &offset, local); the frame closed.
void CloseCube(PPCContext& ctx, uint8_t* base, uint32_t site) {
    for (uint32_t k = 0; k < es::kAxes; ++k) {
        ctx.f0 = Lfs(base, U32(ctx.r29) + 4 * k);                               // lfs f0,4k(r29)
        ctx.f13 = Lfs(base, OffsetLane(ctx, k));                                // lfs f13,80+4k(r1)
        ctx.f0 = Fadds(ctx.f0, ctx.f13);                                        // fadds f0,f0,f13
        Stfs(base, U32(ctx.r29 + 4 * k), ctx.f0);                               // stfs f0,4k(r29)
    }
    ctx.r10 = LoadWord(ctx, base, es::words::kOne);                             // lis r11; lwz r10,2608(r11)
    PPC_STORE_U32(U32(ctx.r29 + 12), U32(ctx.r10));                             // stw r10,12(r29)
    ctx.r8 = U32(ctx.r27);                                                      // mr r8,r27
    ctx.r7 = OffsetLane(ctx, 0);                                                // addi r7,r1,80
    ctx.r6 = U32(ctx.r28);                                                      // mr r6,r28
    ctx.r5 = U32(ctx.r29);                                                      // mr r5,r29
    ctx.r4 = U32(ctx.r30);                                                      // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                      // mr r3,r31
    Call(ctx, base, &sub_82127200, site);                                       // bl EmitterShape::RadialVelocity
    guest_frames::Close(ctx, base, fr::kCube, fr::kCubeSaved, fr::kCubeSavedFloats);
}

}  // namespace

// sub_82127200 EmitterShape::RadialVelocity(r3 matrix, r4 params, r5
// position, r6 velocity, r7 offset, r8 local): two dropped draws (the
// spread and the azimuth), the offset (w ONE) normalised on x, y, z with
// all four lanes scaled (a zero offset stays zero), the velocity along it
// scaled by the drawn speed. Only the params, the velocity and the offset
// are read.
PPC_FUNC_IMPL(__imp__sub_82127200) {
    guest_frames::Open(ctx, base, fr::kRadial, fr::kRadialSaved);
    ctx.r31 = U32(ctx.r4);                                                      // mr r31,r4
    ctx.r30 = U32(ctx.r6);                                                      // mr r30,r6
    ctx.r29 = U32(ctx.r7);                                                      // mr r29,r7
    const uint32_t d = U32(ctx.r1) + fr::kRadialD, n = U32(ctx.r1) + fr::kRadialN;
    for (uint32_t k = 0; k < es::kAxes; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29 + 4 * k));                           // lwz r11,4k(r29)
        PPC_STORE_U32(d + 4 * k, U32(ctx.r11));                                 // stw r11,80+4k(r1)
    }
    ctx.r10 = LoadWord(ctx, base, es::words::kOne);                             // lis r11; lwz r10,2608(r11)
    PPC_STORE_U32(d + 12, U32(ctx.r10));                                        // stw r10,92(r1)

    steps::DrawSpread(ctx, base, ctx.r31, es::params::kAngleSpread, sites::kRadialSpread);
    steps::DrawBetween(ctx, base, es::words::kAngleMin, es::words::kAngleMax, sites::kRadialAzimuth);

    PPC_LOAD_V128(ctx.v[0], d);                                                 // addi r11,r1,80; lvx v0,0,r11
    EnterVector(ctx);
    scene_vector_steps::Normalise(ctx.v[1], ctx.v[0]);                          // vmsum3fp; vrsqrtefp; the step; vsel
    PPC_STORE_V128(n, ctx.v[1]);                                                // addi r11,r1,96; stvx v1,0,r11
    EnterScalar(ctx);

    steps::DrawSpeed(ctx, base, ctx.r31, sites::kRadialSpeed);
    steps::StoreVelocity(ctx, base, ctx.r30, n);
    guest_frames::Close(ctx, base, fr::kRadial, fr::kRadialSaved);
}

// sub_82127300 EmitterShape::Point(r3 matrix, r4 params, r5 position, r6
// velocity, r7 local): the size (+36) = ZERO, then the cone's steps; the
// position is not touched.
PPC_FUNC_IMPL(__imp__sub_82127300) {
    ctx.r10 = LoadWord(ctx, base, es::words::kZero);                            // lis r11; lwz r10,2612(r11)
    PPC_STORE_U32(U32(ctx.r4) + es::params::kSize, U32(ctx.r10));               // stw r10,36(r4)
    Cone(ctx, base, sites::kPointCone);
}

// sub_82127480 EmitterShape::ConeVelocity(r3 matrix, r4 params, r5
// position, r6 velocity, r7 local): the velocity inside the cone; the
// position is not read.
PPC_FUNC_IMPL(__imp__sub_82127480) { Cone(ctx, base, sites::kConeCone); }

// sub_82127600 EmitterShape::CubeEdges: edge e = the drawn number modulo
// 12; its corner pair e / 3 gives the signs (Minus or ONE) of the two fixed
// coordinates e mod 3 and (e + 1) mod 3; the third is drawn.
PPC_FUNC_IMPL(__imp__sub_82127600) {
    OpenCube(ctx, base);
    DrawNumber(ctx, base, es::words::kEdgeTop, es::kEdges, sites::kCubeEdges.number);
    ctx.r9 = U32(ctx.r26) / es::kAxes;                                          // divwu r9,r26,3 (the pair)
    ctx.r8 = U32(ctx.r26 - U32(ctx.r9) * es::kAxes);                            // mulli; subf r8 (e mod 3)
    HalfSide(ctx, base, (U32(ctx.r9) & 2) != 0 ? es::words::kOne : es::words::kMinus);  // the pair's first sign
    Stfs(base, OffsetLane(ctx, U32(ctx.r8)), ctx.f0);                           // stfsx f0,r1,o[e mod 3]
    HalfSide(ctx, base, (U32(ctx.r9) & 1) != 0 ? es::words::kOne : es::words::kMinus);  // the pair's second sign
    Stfs(base, OffsetLane(ctx, (U32(ctx.r8) + 1) % es::kAxes), ctx.f0);         // stfsx f0,r1,o[(e+1) mod 3]
    DrawCoordinate(ctx, base, sites::kCubeEdges.coordinate[0]);
    ctx.r8 = U32(ctx.r26) % es::kAxes;                                          // divwu; mulli; subf (e mod 3)
    Stfs(base, OffsetLane(ctx, (U32(ctx.r8) + 2) % es::kAxes), ctx.f1);         // stfsx f1,r1,o[(e+2) mod 3]
    CloseCube(ctx, base, sites::kCubeEdges.radial);
}

// sub_82127788 EmitterShape::CubeFaces: face f = the drawn number modulo
// 6; coordinate f mod 3 on the side f / 3 gives (Minus, then ONE); the
// other two drawn, (f + 1) mod 3 first.
PPC_FUNC_IMPL(__imp__sub_82127788) {
    OpenCube(ctx, base);
    DrawNumber(ctx, base, es::words::kFaceTop, es::kFaces, sites::kCubeFaces.number);
    ctx.r9 = U32(ctx.r26) / es::kAxes;                                          // divwu r9,r26,3 (the side)
    ctx.r8 = U32(ctx.r26 - U32(ctx.r9) * es::kAxes);                            // mulli; subf r8 (f mod 3)
    HalfSide(ctx, base, U32(ctx.r9) == 0 ? es::words::kMinus : es::words::kOne);
    Stfs(base, OffsetLane(ctx, U32(ctx.r8)), ctx.f0);                           // stfsx f0,r1,o[f mod 3]
    for (uint32_t k = 1; k < es::kAxes; ++k) {
        DrawCoordinate(ctx, base, sites::kCubeFaces.coordinate[k - 1]);
        ctx.r8 = U32(ctx.r26) % es::kAxes;                                      // divwu; mulli; subf (f mod 3)
        Stfs(base, OffsetLane(ctx, (U32(ctx.r8) + k) % es::kAxes), ctx.f1);     // stfsx f1,r1,o[(f+k) mod 3]
    }
    CloseCube(ctx, base, sites::kCubeFaces.radial);
}

// sub_82127908 EmitterShape::CubeVolume: x, y and z drawn in turn.
PPC_FUNC_IMPL(__imp__sub_82127908) {
    OpenCube(ctx, base);
    for (uint32_t k = 0; k < es::kAxes; ++k) {
        DrawCoordinate(ctx, base, sites::kCubeVolume.coordinate[k]);
        Stfs(base, OffsetLane(ctx, k), ctx.f1);                                 // stfs f1,80+4k(r1)
    }
    CloseCube(ctx, base, sites::kCubeVolume.radial);
}
