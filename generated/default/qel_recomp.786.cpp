// Translated functions: the scene's geometry helpers. A box grown by a point
// and started over a point list, the intersection of three planes and of a
// line with a plane, the view frustum of a matrix (planes, sign masks,
// corners) and the planar shadow matrix. The scene camera's matrices are in
// qel_recomp.785.cpp.
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/scene_camera.h"
#include "scene_vector_steps.h"

namespace sc = scene_camera;
namespace fr = scene_camera::frustum;
namespace bx = scene_camera::bounds;
namespace pl = scene_camera::point_list;

using namespace ppc_ops;
using namespace scene_vector_steps;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frames of the helpers that pass a vector through memory: a 16-byte
// slot at r1 + 80, below the registers a frame keeps.
constexpr uint32_t kLeafFrame = 160;
constexpr uint32_t kScratch = 80;
static_assert(Built(sc::words::kBoxMaxStart) == sc::words::kBoxMaxStart &&
              High(sc::words::kBoxMaxStart) == High(sc::words::kBoxMinStart) &&
              High(sc::words::kBoxMaxStart) == High(sc::words::kLineEpsilon));

// stwu r1,-size(r1) / addi r1,r1,size for a function that calls nothing.
void OpenLeaf(PPCContext& ctx, uint8_t* base, uint32_t size) {
    const uint32_t caller = Low32(ctx.r1);
    ctx.r1 = caller - size;
    PPC_STORE_U32(Low32(ctx.r1), caller);
}
void CloseLeaf(PPCContext& ctx, uint32_t size) { ctx.r1 = Low32(ctx.r1) + size; }

}  // namespace

// Bounds::Grow (0x82597150): r3 box, r4 point. For x, y and z: min = (min <
// p) ? min : p, max = (p < max) ? max : p, both stored (fcmpu: a NaN takes
// the point's value, and so does an equal one).
PPC_FUNC_IMPL(__imp__sub_82597150) {
    EnterScalar(ctx);
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, Low32(ctx.r4) + 4 * k);               // lfs f0,4k(r4): p
        ctx.f13 = Lfs(base, Low32(ctx.r3) + bx::kMin + 4 * k);   // lfs f13,4k(r3): min
        ctx.f12 = Lfs(base, Low32(ctx.r3) + bx::kMax + 4 * k);   // lfs f12,16+4k(r3): max
        if (!(ctx.f13 < ctx.f0)) ctx.f13 = ctx.f0;               // fcmpu cr6,f13,f0; blt
        if (!(ctx.f0 < ctx.f12)) ctx.f12 = ctx.f0;               // fcmpu cr6,f0,f12; blt
        Stfs(base, Low32(ctx.r3) + bx::kMin + 4 * k, ctx.f13);
        Stfs(base, Low32(ctx.r3) + bx::kMax + 4 * k, ctx.f12);
    }
}

// Bounds::OfPoints (0x82597210): r3 box, r4 point list. min x, y, z = the
// word at 0x8206CE44, max x, y, z = the word at 0x8206CE40, both w the one
// word; then Bounds::Grow with every element from first to last, in order
// (the count (last - first) / 16, signed; none when first is 0).
PPC_FUNC_IMPL(__imp__sub_82597210) {
    guest_frames::Open(ctx, base, sc::sites::kOfPointsFrame, 4);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    ctx.r11 = Lis(sc::words::kBoxMaxStart);                                   // lis r11,-32249
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, ppc_ops::Low(sc::words::kBoxMinStart)));  // lwz r10,-12732(r11)
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r11, ppc_ops::Low(sc::words::kBoxMaxStart)));   // lwz r9,-12736(r11)
    ctx.r8 = kConstantsHigh;
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r8) + kOne);                              // lwz r8,2608(r8)
    for (uint32_t k = 0; k < 3; ++k) {
        PPC_STORE_U32(Low32(ctx.r31) + bx::kMin + 4 * k, Low32(ctx.r10));
        PPC_STORE_U32(Low32(ctx.r31) + bx::kMax + 4 * k, Low32(ctx.r9));
    }
    PPC_STORE_U32(Low32(ctx.r31) + bx::kMin + 12, Low32(ctx.r8));
    PPC_STORE_U32(Low32(ctx.r31) + bx::kMax + 12, Low32(ctx.r8));
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + pl::kFirst);
    if (Low32(ctx.r11) != 0) {
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r30) + pl::kLast);
        ctx.r10 = Low32(ctx.r10) - Low32(ctx.r11);
        ctx.r29 = static_cast<uint32_t>(static_cast<int32_t>(Low32(ctx.r10)) >> 4);  // srawi r29,r10,4
        // cmpw: a count below 0 (last before first) runs no element.
        for (ctx.r28 = 0; static_cast<int32_t>(Low32(ctx.r28)) < static_cast<int32_t>(Low32(ctx.r29));
             ctx.r28 = Low32(ctx.r28) + 1) {
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + pl::kFirst);
            ctx.r4 = Low32(ctx.r11) + (Low32(ctx.r28) << 4);
            ctx.r3 = ctx.r31;
            Call(ctx, base, &sub_82597150, sc::sites::kOfPointsGrow);
        }
    }
    guest_frames::Close(ctx, base, sc::sites::kOfPointsFrame, 4);
}

// Plane::IntersectThree (0x825976C8): r3 out, r4, r5, r6 the planes (a, b,
// c, d) with normals u1, u2, u3 and offsets e1, e2, e3. c23 = u2 x u3, c31 =
// u3 x u1, c12 = u1 x u2, det = u1 . c23 (z + (x + y)); r3 = 0 with nothing
// written when det's exponent field is 0 or 255; else k = -(one / det) and
// the point k ((e1 c23 + e2 c31) + e3 c12) with w the one word, r3 = 1.
// Scalar code, no fused steps.
PPC_FUNC_IMPL(__imp__sub_825976C8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kLeafFrame, 0, 6);  // f26..f31 kept
    ctx.f0 = Lfs(base, Low32(ctx.r4) + 0);            // lfs f0,0(r4): u1
    ctx.f13 = Lfs(base, Low32(ctx.r4) + 4);
    ctx.f12 = Lfs(base, Low32(ctx.r4) + 8);
    ctx.f11 = Lfs(base, Low32(ctx.r5) + 0);           // u2
    ctx.f10 = Lfs(base, Low32(ctx.r5) + 4);
    ctx.f9 = Lfs(base, Low32(ctx.r5) + 8);
    ctx.f8 = Lfs(base, Low32(ctx.r6) + 0);            // u3
    ctx.f7 = Lfs(base, Low32(ctx.r6) + 4);
    ctx.f6 = Lfs(base, Low32(ctx.r6) + 8);
    // c23 = u2 x u3 in f5, f4, f3.
    ctx.f2 = Fmuls(ctx.f10, ctx.f6);
    ctx.f1 = Fmuls(ctx.f9, ctx.f7);
    ctx.f5 = Fsubs(ctx.f2, ctx.f1);
    ctx.f2 = Fmuls(ctx.f9, ctx.f8);
    ctx.f1 = Fmuls(ctx.f11, ctx.f6);
    ctx.f4 = Fsubs(ctx.f2, ctx.f1);
    ctx.f2 = Fmuls(ctx.f11, ctx.f7);
    ctx.f1 = Fmuls(ctx.f10, ctx.f8);
    ctx.f3 = Fsubs(ctx.f2, ctx.f1);
    // c31 = u3 x u1 in f31, f30, f29.
    ctx.f2 = Fmuls(ctx.f7, ctx.f12);
    ctx.f1 = Fmuls(ctx.f6, ctx.f13);
    ctx.f31 = Fsubs(ctx.f2, ctx.f1);
    ctx.f2 = Fmuls(ctx.f6, ctx.f0);
    ctx.f1 = Fmuls(ctx.f8, ctx.f12);
    ctx.f30 = Fsubs(ctx.f2, ctx.f1);
    ctx.f2 = Fmuls(ctx.f8, ctx.f13);
    ctx.f1 = Fmuls(ctx.f7, ctx.f0);
    ctx.f29 = Fsubs(ctx.f2, ctx.f1);
    // c12 = u1 x u2 in f28, f27, f26.
    ctx.f2 = Fmuls(ctx.f13, ctx.f9);
    ctx.f1 = Fmuls(ctx.f12, ctx.f10);
    ctx.f28 = Fsubs(ctx.f2, ctx.f1);
    ctx.f2 = Fmuls(ctx.f12, ctx.f11);
    ctx.f1 = Fmuls(ctx.f0, ctx.f9);
    ctx.f27 = Fsubs(ctx.f2, ctx.f1);
    ctx.f2 = Fmuls(ctx.f0, ctx.f10);
    ctx.f1 = Fmuls(ctx.f13, ctx.f11);
    ctx.f26 = Fsubs(ctx.f2, ctx.f1);
    // det = u1.z c23.z + (u1.x c23.x + u1.y c23.y); its single word's
    // exponent field tested through the frame.
    ctx.f2 = Fmuls(ctx.f0, ctx.f5);
    ctx.f1 = Fmuls(ctx.f13, ctx.f4);
    ctx.f2 = Fadds(ctx.f2, ctx.f1);
    ctx.f1 = Fmuls(ctx.f12, ctx.f3);
    ctx.f2 = Fadds(ctx.f1, ctx.f2);
    Stfs(base, Low32(ctx.r1) + kScratch, ctx.f2);      // stfs f2,80(r1)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r1) + kScratch);  // lwz r11,80(r1)
    ctx.r11 = (Low32(ctx.r11) >> 23) & 0xFFu;          // rlwinm r11,r11,9,24,31
    if (Low32(ctx.r11) == 0 || Low32(ctx.r11) == 0xFFu) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kLeafFrame, 0, 6);
        return;
    }
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, Low32(ctx.r11) + kOne);         // lfs f1,2608(r11)
    ctx.f1 = Fdivs(ctx.f1, ctx.f2);                    // fdivs f1,f1,f2
    ctx.f1 = Fneg(ctx.f1);                             // fneg f1,f1: k
    ctx.f0 = Lfs(base, Low32(ctx.r4) + 12);            // e1
    ctx.f13 = Lfs(base, Low32(ctx.r5) + 12);           // e2
    ctx.f12 = Lfs(base, Low32(ctx.r6) + 12);           // e3
    // Each coordinate k ((e1 c23 + e2 c31) + e3 c12).
    ctx.f11 = Fmuls(ctx.f0, ctx.f5);
    ctx.f10 = Fmuls(ctx.f13, ctx.f31);
    ctx.f11 = Fadds(ctx.f11, ctx.f10);
    ctx.f10 = Fmuls(ctx.f12, ctx.f28);
    ctx.f11 = Fadds(ctx.f11, ctx.f10);
    ctx.f11 = Fmuls(ctx.f1, ctx.f11);                  // x
    ctx.f9 = Fmuls(ctx.f0, ctx.f4);
    ctx.f10 = Fmuls(ctx.f13, ctx.f30);
    ctx.f9 = Fadds(ctx.f9, ctx.f10);
    ctx.f10 = Fmuls(ctx.f12, ctx.f27);
    ctx.f9 = Fadds(ctx.f9, ctx.f10);
    ctx.f9 = Fmuls(ctx.f1, ctx.f9);                    // y
    ctx.f8 = Fmuls(ctx.f0, ctx.f3);
    ctx.f10 = Fmuls(ctx.f13, ctx.f29);
    ctx.f8 = Fadds(ctx.f8, ctx.f10);
    ctx.f10 = Fmuls(ctx.f12, ctx.f26);
    ctx.f8 = Fadds(ctx.f8, ctx.f10);
    ctx.f8 = Fmuls(ctx.f1, ctx.f8);                    // z
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + kOne);     // lwz r10,2608(r11)
    Stfs(base, Low32(ctx.r3) + 0, ctx.f11);
    Stfs(base, Low32(ctx.r3) + 4, ctx.f9);
    Stfs(base, Low32(ctx.r3) + 8, ctx.f8);
    PPC_STORE_U32(Low32(ctx.r3) + 12, Low32(ctx.r10));
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kLeafFrame, 0, 6);
}

// Frustum::FromMatrix (0x82597878): r3 out SceneCameraFrustum, r4 matrix.
// The corners' w the one word; the planes P0..P5 = c3 -/+ c0, c1, c2 (the
// matrix's columns, element by element), each scaled by k = one / sqrt(a a
// + c c + b b) (fused: fma(b, b, fma(c, c, a a))) and stored with its sign
// mask (a, b, c < zero); then Plane::IntersectThree for corner i with its
// depth, vertical and side planes, its result unchecked.
PPC_FUNC_IMPL(__imp__sub_82597878) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, sc::sites::kFromMatrixFrame, 2);
    ctx.r31 = Low32(ctx.r3);
    ctx.r11 = kConstantsHigh;                          // lis r11,-32256
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + kOne);     // lwz r10,2608(r11)
    for (uint32_t corner = 0; corner < fr::kCornerCount; ++corner)
        PPC_STORE_U32(Low32(ctx.r31) + fr::CornerAt(corner) + 12, Low32(ctx.r10));
    ctx.f13 = Lfs(base, Low32(ctx.r11) + kOne);        // lfs f13,2608(r11)
    ctx.f12 = Lfs(base, Low32(ctx.r11) + kZero);       // lfs f12,2612(r11)
    for (uint32_t plane = 0; plane < fr::kPlaneCount; ++plane) {
        const uint32_t column = plane / 2;
        // f1..f4 = (a, b, c, d): row r's element 3 minus (even planes) or
        // plus (odd) its element `column`.
        double* const element[4] = {&ctx.f1, &ctx.f2, &ctx.f3, &ctx.f4};
        for (uint32_t row = 0; row < 4; ++row) {
            ctx.f0 = Lfs(base, Low32(ctx.r4) + sc::kRowSize * row + 12);          // lfs f0,16r+12(r4)
            ctx.f11 = Lfs(base, Low32(ctx.r4) + sc::kRowSize * row + 4 * column); // lfs f11,16r+4j(r4)
            *element[row] = (plane & 1) ? Fadds(ctx.f0, ctx.f11) : Fsubs(ctx.f0, ctx.f11);
        }
        ctx.f0 = Fmuls(ctx.f1, ctx.f1);                // fmuls f0,f1,f1
        ctx.f0 = Fmadds(ctx.f3, ctx.f3, ctx.f0);       // fmadds f0,f3,f3,f0
        ctx.f0 = Fmadds(ctx.f2, ctx.f2, ctx.f0);       // fmadds f0,f2,f2,f0
        ctx.f0 = Fsqrts(ctx.f0);                       // fsqrts f0,f0
        ctx.f0 = Fdivs(ctx.f13, ctx.f0);               // fdivs f0,f13,f0: k
        ctx.f1 = Fmuls(ctx.f1, ctx.f0);
        ctx.f2 = Fmuls(ctx.f2, ctx.f0);
        ctx.f3 = Fmuls(ctx.f3, ctx.f0);
        ctx.f4 = Fmuls(ctx.f4, ctx.f0);
        const uint32_t at = Low32(ctx.r31) + fr::PlaneAt(plane);
        Stfs(base, at + 0, ctx.f1);
        Stfs(base, at + 4, ctx.f2);
        Stfs(base, at + 8, ctx.f3);
        Stfs(base, at + 12, ctx.f4);
        ctx.r9 = 0;                                    // li r9,0
        if (ctx.f1 < ctx.f12) ctx.r9 = Low32(ctx.r9) | fr::kMaskA;  // fcmpu cr6,f1,f12; bge
        if (ctx.f2 < ctx.f12) ctx.r9 = Low32(ctx.r9) | fr::kMaskB;
        if (ctx.f3 < ctx.f12) ctx.r9 = Low32(ctx.r9) | fr::kMaskC;
        PPC_STORE_U32(Low32(ctx.r31) + fr::MaskAt(plane), Low32(ctx.r9));
    }
    for (ctx.r30 = 0; Low32(ctx.r30) < fr::kCornerCount; ctx.r30 = Low32(ctx.r30) + 1) {
        const uint32_t corner = Low32(ctx.r30);
        ctx.r3 = Low32(ctx.r31) + fr::CornerAt(corner);
        ctx.r4 = Low32(ctx.r31) + fr::PlaneAt(fr::CornerDepthPlane(corner));
        ctx.r5 = Low32(ctx.r31) + fr::PlaneAt(fr::CornerVerticalPlane(corner));
        ctx.r6 = Low32(ctx.r31) + fr::PlaneAt(fr::CornerSidePlane(corner));
        Call(ctx, base, &sub_825976C8, sc::sites::kFromMatrixCorner);
    }
    guest_frames::Close(ctx, base, sc::sites::kFromMatrixFrame, 2);
}

// Plane::IntersectLine (0x82597E58): r3 out, r4 plane (a, b, c, d), r5
// point P, r6 point Q. dist = fma(Q.x, a, fma(Q.z, c, Q.y b)) + d; dir =
// normalise(P - Q) (the differences made one float at a time, w the one
// word); den = dir . (a, b, c) (z + (x + y)); r3 = 0 with nothing written
// when |den| < K(0x8206CE48) (a NaN goes on); else t = (-dist) / den and the
// point Q + t dir with w the one word, r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82597E58) {
    EnterScalar(ctx);
    OpenLeaf(ctx, base, kLeafFrame);
    ctx.f0 = Lfs(base, Low32(ctx.r4) + 0);             // a
    ctx.f13 = Lfs(base, Low32(ctx.r4) + 4);            // b
    ctx.f12 = Lfs(base, Low32(ctx.r4) + 8);            // c
    ctx.f11 = Lfs(base, Low32(ctx.r4) + 12);           // d
    ctx.f10 = Lfs(base, Low32(ctx.r6) + 0);            // Q.x
    ctx.f9 = Lfs(base, Low32(ctx.r6) + 4);             // Q.y
    ctx.f8 = Lfs(base, Low32(ctx.r6) + 8);             // Q.z
    ctx.f7 = Fmuls(ctx.f9, ctx.f13);                   // fmuls f7,f9,f13
    ctx.f7 = Fmadds(ctx.f8, ctx.f12, ctx.f7);          // fmadds f7,f8,f12,f7
    ctx.f7 = Fmadds(ctx.f10, ctx.f0, ctx.f7);          // fmadds f7,f10,f0,f7
    ctx.f7 = Fadds(ctx.f7, ctx.f11);                   // fadds f7,f7,f11: dist
    ctx.r9 = Low32(ctx.r1) + kScratch;                 // addi r9,r1,80
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f6 = Lfs(base, Low32(ctx.r5) + 4 * k);     // lfs f6,4k(r5)
        ctx.f5 = Lfs(base, Low32(ctx.r6) + 4 * k);     // lfs f5,4k(r6)
        ctx.f6 = Fsubs(ctx.f6, ctx.f5);
        Stfs(base, Low32(ctx.r9) + 4 * k, ctx.f6);
    }
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + kOne);     // lwz r10,2608(r11)
    PPC_STORE_U32(Low32(ctx.r9) + 12, Low32(ctx.r10));
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], Low32(ctx.r9));            // lvx v0,0,r9
    Normalise(ctx.v[0], ctx.v[0]);
    PPC_STORE_V128(Low32(ctx.r9), ctx.v[0]);           // stvx v0,0,r9: dir
    EnterScalar(ctx);
    ctx.f6 = Lfs(base, Low32(ctx.r9) + 0);             // dir.x
    ctx.f5 = Lfs(base, Low32(ctx.r9) + 4);             // dir.y
    ctx.f4 = Lfs(base, Low32(ctx.r9) + 8);             // dir.z
    ctx.f3 = Fmuls(ctx.f6, ctx.f0);
    ctx.f2 = Fmuls(ctx.f5, ctx.f13);
    ctx.f3 = Fadds(ctx.f3, ctx.f2);
    ctx.f2 = Fmuls(ctx.f4, ctx.f12);
    ctx.f3 = Fadds(ctx.f2, ctx.f3);                    // den
    ctx.r8 = Lis(sc::words::kLineEpsilon);             // lis r8,-32249
    ctx.f2 = Lfs(base, Join(ctx.r8, ppc_ops::Low(sc::words::kLineEpsilon)));  // lfs f2,-12728(r8)
    ctx.f1 = Fabs(ctx.f3);                             // fabs f1,f3
    if (ctx.f1 < ctx.f2) {                             // fcmpu cr6,f1,f2; bge
        ctx.r3 = 0;
        CloseLeaf(ctx, kLeafFrame);
        return;
    }
    ctx.f7 = Fneg(ctx.f7);                             // fneg f7,f7
    ctx.f7 = Fdivs(ctx.f7, ctx.f3);                    // fdivs f7,f7,f3: t
    ctx.f6 = Fmuls(ctx.f7, ctx.f6);
    ctx.f6 = Fadds(ctx.f10, ctx.f6);
    ctx.f5 = Fmuls(ctx.f7, ctx.f5);
    ctx.f5 = Fadds(ctx.f9, ctx.f5);
    ctx.f4 = Fmuls(ctx.f7, ctx.f4);
    ctx.f4 = Fadds(ctx.f8, ctx.f4);
    Stfs(base, Low32(ctx.r3) + 0, ctx.f6);
    Stfs(base, Low32(ctx.r3) + 4, ctx.f5);
    Stfs(base, Low32(ctx.r3) + 8, ctx.f4);
    PPC_STORE_U32(Low32(ctx.r3) + 12, Low32(ctx.r10));
    ctx.r3 = 1;
    CloseLeaf(ctx, kLeafFrame);
}

// Matrix::PlanarShadow (0x82597FE0): r3 out, r4 light L (x, y, z, w), r5
// point Q on the plane, r6 plane normal N (read whole: lvx). n =
// normalise(N); J = fma(Q.x, n.x, fma(Q.z, n.z, Q.y n.y)); d = fma(Lw, -J,
// fma(Ly, n.y, Lz n.z)) + Lx n.x; the rows
//   (d - Lx n.x, -(Ly n.x), -(Lz n.x), -(Lw n.x)),
//   (-(Lx n.y), -fma(Ly, n.y, -d), -(Lz n.y), -(Lw n.y)),
//   (-(Lx n.z), -(Ly n.z), -fma(Lz, n.z, -d), -(Lw n.z)),
//   (J Lx, J Ly, J Lz, -fma(Lw, -J, -d)),
// the negated fused steps as fnmsubs. The scene drawing calls this address
// Matrix::FromDirection, with arguments of its own.
PPC_FUNC_IMPL(__imp__sub_82597FE0) {
    EnterVector(ctx);
    OpenLeaf(ctx, base, kLeafFrame);
    ctx.r9 = Low32(ctx.r1) + kScratch;                 // addi r9,r1,80
    PPC_LOAD_V128(ctx.v[0], Low32(ctx.r6));            // lvx v0,0,r6: N
    Normalise(ctx.v[0], ctx.v[0]);
    PPC_STORE_V128(Low32(ctx.r9), ctx.v[0]);           // stvx v0,0,r9: n
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, Low32(ctx.r9) + 0);             // n.x
    ctx.f13 = Lfs(base, Low32(ctx.r9) + 4);            // n.y
    ctx.f12 = Lfs(base, Low32(ctx.r9) + 8);            // n.z
    ctx.f11 = Lfs(base, Low32(ctx.r4) + 0);            // Lx
    ctx.f10 = Lfs(base, Low32(ctx.r4) + 4);            // Ly
    ctx.f9 = Lfs(base, Low32(ctx.r4) + 8);             // Lz
    ctx.f8 = Lfs(base, Low32(ctx.r4) + 12);            // Lw
    ctx.f7 = Lfs(base, Low32(ctx.r5) + 0);             // Q.x
    ctx.f6 = Lfs(base, Low32(ctx.r5) + 4);             // Q.y
    ctx.f5 = Lfs(base, Low32(ctx.r5) + 8);             // Q.z
    ctx.f4 = Fmuls(ctx.f6, ctx.f13);                   // fmuls f4,f6,f13
    ctx.f4 = Fmadds(ctx.f5, ctx.f12, ctx.f4);          // fmadds f4,f5,f12,f4
    ctx.f4 = Fmadds(ctx.f7, ctx.f0, ctx.f4);           // fmadds f4,f7,f0,f4: J
    ctx.f3 = Fneg(ctx.f4);                             // fneg f3,f4: -J
    ctx.f2 = Fmuls(ctx.f9, ctx.f12);                   // fmuls f2,f9,f12
    ctx.f2 = Fmadds(ctx.f10, ctx.f13, ctx.f2);         // fmadds f2,f10,f13,f2
    ctx.f2 = Fmadds(ctx.f8, ctx.f3, ctx.f2);           // fmadds f2,f8,f3,f2
    ctx.f1 = Fmuls(ctx.f11, ctx.f0);                   // fmuls f1,f11,f0: Lx n.x
    ctx.f2 = Fadds(ctx.f2, ctx.f1);                    // fadds f2,f2,f1: d
    const uint32_t out = Low32(ctx.r3);
    auto negated_product = [&](uint32_t at, double l, double n) {
        ctx.f7 = Fmuls(l, n);                          // fmuls f7,fL,fN
        ctx.f7 = Fneg(ctx.f7);                         // fneg f7,f7
        Stfs(base, out + at, ctx.f7);
    };
    ctx.f7 = Fsubs(ctx.f2, ctx.f1);                    // fsubs f7,f2,f1
    Stfs(base, out + 0, ctx.f7);
    negated_product(4, ctx.f10, ctx.f0);
    negated_product(8, ctx.f9, ctx.f0);
    negated_product(12, ctx.f8, ctx.f0);
    negated_product(16, ctx.f11, ctx.f13);
    ctx.f7 = Fnmsubs(ctx.f10, ctx.f13, ctx.f2);        // fnmsubs f7,f10,f13,f2
    Stfs(base, out + 20, ctx.f7);
    negated_product(24, ctx.f9, ctx.f13);
    negated_product(28, ctx.f8, ctx.f13);
    negated_product(32, ctx.f11, ctx.f12);
    negated_product(36, ctx.f10, ctx.f12);
    ctx.f7 = Fnmsubs(ctx.f9, ctx.f12, ctx.f2);         // fnmsubs f7,f9,f12,f2
    Stfs(base, out + 40, ctx.f7);
    negated_product(44, ctx.f8, ctx.f12);
    ctx.f7 = Fmuls(ctx.f4, ctx.f11);                   // fmuls f7,f4,f11
    Stfs(base, out + 48, ctx.f7);
    ctx.f7 = Fmuls(ctx.f4, ctx.f10);
    Stfs(base, out + 52, ctx.f7);
    ctx.f7 = Fmuls(ctx.f4, ctx.f9);
    Stfs(base, out + 56, ctx.f7);
    ctx.f7 = Fnmsubs(ctx.f8, ctx.f3, ctx.f2);          // fnmsubs f7,f8,f3,f2
    Stfs(base, out + 60, ctx.f7);
    CloseLeaf(ctx, kLeafFrame);
}
