// Translated function: SceneCamera::Prepare, the view along a directional
// light fitted to what a camera sees, for the scene's shadows. The camera's
// frustum is cut at the shadow distance and, when its rays meet the floor
// (or the ceiling) height, ended there; its eight corners are taken into a
// light space whose y axis is the light, boxed, and wrapped in a perspective
// frustum along z widened by the light's reach to the floor and ceiling; the
// title's axis and range matrices finish it. The eight corners go into the
// title's point vector, whose storage comes from the title's heap and goes
// back before the call returns.
#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/scene_camera_light.h"
#include "scene_vector_steps.h"

namespace lf = scene_camera_light;
namespace fr = scene_camera_light::frame;
namespace site = scene_camera_light::site;
namespace bx = scene_camera::bounds;

using namespace ppc_ops;
using namespace scene_vector_steps;
using game_core::Call;

namespace {

uint32_t U32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame slot at `offset`.
uint32_t Slot(const PPCContext& ctx, uint32_t offset) { return U32(ctx.r31) + offset; }

// lwz/stw of one word: a constant's word copied, never recomputed.
void CopyWord(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
    ctx.r11 = PPC_LOAD_U32(from);
    PPC_STORE_U32(to, ctx.r11);
}

// v' = v x M, all four lanes: the rows merged into columns, each column
// dotted with v as (v.z m2j + v.w m3j) + (v.x m0j + v.y m1j), the four dots
// merged back (out may be v).
void Transform(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t v, uint32_t m) {
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], v);
    PPC_LOAD_V128(ctx.v[1], m + 0);
    PPC_LOAD_V128(ctx.v[2], m + 16);
    PPC_LOAD_V128(ctx.v[3], m + 32);
    PPC_LOAD_V128(ctx.v[4], m + 48);
    Vmrghw(ctx.v[5], ctx.v[1], ctx.v[3]);
    Vmrghw(ctx.v[6], ctx.v[2], ctx.v[4]);
    Vmrglw(ctx.v[7], ctx.v[1], ctx.v[3]);
    Vmrglw(ctx.v[8], ctx.v[2], ctx.v[4]);
    Vmrghw(ctx.v[1], ctx.v[5], ctx.v[6]);  // column 0
    Vmrglw(ctx.v[2], ctx.v[5], ctx.v[6]);  // column 1
    Vmrghw(ctx.v[3], ctx.v[7], ctx.v[8]);  // column 2
    Vmrglw(ctx.v[4], ctx.v[7], ctx.v[8]);  // column 3
    Dot4(ctx.v[1], ctx.v[0], ctx.v[1]);
    Dot4(ctx.v[2], ctx.v[0], ctx.v[2]);
    Dot4(ctx.v[3], ctx.v[0], ctx.v[3]);
    Dot4(ctx.v[4], ctx.v[0], ctx.v[4]);
    Vmrghw(ctx.v[5], ctx.v[1], ctx.v[2]);
    Vmrghw(ctx.v[6], ctx.v[3], ctx.v[4]);
    Vsldoi8(ctx.v[0], ctx.v[5], ctx.v[6]);
    PPC_STORE_V128(out, ctx.v[0]);
    EnterScalar(ctx);
}

// f1 = the z of v x M alone (column 2's dot, handed over through the lane slot).
void TransformedZ(PPCContext& ctx, uint8_t* base, uint32_t v, uint32_t m) {
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], v);
    PPC_LOAD_V128(ctx.v[1], m + 0);
    PPC_LOAD_V128(ctx.v[2], m + 16);
    PPC_LOAD_V128(ctx.v[3], m + 32);
    PPC_LOAD_V128(ctx.v[4], m + 48);
    Vmrglw(ctx.v[7], ctx.v[1], ctx.v[3]);
    Vmrglw(ctx.v[8], ctx.v[2], ctx.v[4]);
    Vmrghw(ctx.v[3], ctx.v[7], ctx.v[8]);  // column 2
    Dot4(ctx.v[3], ctx.v[0], ctx.v[3]);
    PPC_STORE_V128(Slot(ctx, fr::kLane), ctx.v[3]);
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, Slot(ctx, fr::kLane));
}

// out = u x v (the w lane u.w v.w - u.w v.w, never read).
void CrossAt(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t u, uint32_t v) {
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], u);
    PPC_LOAD_V128(ctx.v[1], v);
    Cross(ctx.v[2], ctx.v[0], ctx.v[1]);
    PPC_STORE_V128(out, ctx.v[2]);
    EnterScalar(ctx);
}

// The vector normaliser on the 16 bytes at `in`, stored at `out`.
void NormaliseAt(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t in) {
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], in);
    Normalise(ctx.v[0], ctx.v[0]);
    PPC_STORE_V128(out, ctx.v[0]);
    EnterScalar(ctx);
}

// f1 = q y1 (y1 the refined reciprocal root of q, as the normaliser forms
// it), or q where q is 0: the length of a vector whose squared length is f1.
void Length(PPCContext& ctx, uint8_t* base) {
    Stfs(base, Slot(ctx, fr::kLane), ctx.f1);
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], Slot(ctx, fr::kLane));
    Vspltw(ctx.v[1], ctx.v[0], 0);  // q
    Vspltisw(ctx.v[5], 0);
    Vcmpeqfp(ctx.v[6], ctx.v[1], ctx.v[5]);
    RefinedRsqrt(ctx.v[7], ctx.v[1]);
    Vmulfp(ctx.v[0], ctx.v[1], ctx.v[7]);  // s = q y1
    Vsel(ctx.v[0], ctx.v[0], ctx.v[1], ctx.v[6]);
    PPC_STORE_V128(Slot(ctx, fr::kLane), ctx.v[0]);
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, Slot(ctx, fr::kLane));
}

// f1 = fma(p.y, pl.b, fma(p.x, pl.a, p.z pl.c)) + pl.d: the point's
// distance to the plane.
void PlaneDistance(PPCContext& ctx, uint8_t* base, uint32_t plane, uint32_t point) {
    ctx.f13 = Lfs(base, point + 0);
    ctx.f12 = Lfs(base, point + 4);
    ctx.f11 = Lfs(base, point + 8);
    ctx.f10 = Lfs(base, plane + 0);
    ctx.f9 = Lfs(base, plane + 4);
    ctx.f8 = Lfs(base, plane + 8);
    ctx.f7 = Lfs(base, plane + 12);
    ctx.f0 = Fmuls(ctx.f11, ctx.f8);
    ctx.f0 = Fmadds(ctx.f13, ctx.f10, ctx.f0);
    ctx.f0 = Fmadds(ctx.f12, ctx.f9, ctx.f0);
    ctx.f1 = Fadds(ctx.f0, ctx.f7);
}

// Plane (up.x, up.y, up.z, -fma(up.x + up.z, zero, up.y h)) for the height in f1.
void HeightPlane(PPCContext& ctx, uint8_t* base, uint32_t plane) {
    const uint32_t up = Slot(ctx, fr::kUp);
    ctx.r11 = U32(lf::kZero);
    ctx.f13 = Lfs(base, up + 0);
    ctx.f12 = Lfs(base, up + 4);
    ctx.f11 = Lfs(base, up + 8);
    ctx.f10 = Lfs(base, U32(ctx.r11));
    ctx.f0 = Fmuls(ctx.f12, ctx.f1);
    ctx.f9 = Fadds(ctx.f13, ctx.f11);
    ctx.f0 = Fnmadds(ctx.f9, ctx.f10, ctx.f0);
    guest_frames::CopyWords(ctx, base, plane, up);
    Stfs(base, plane + 12, ctx.f0);
}

// r3 = Plane::IntersectLine(hit slot, plane, p, q).
void IntersectLine(PPCContext& ctx, uint8_t* base, uint32_t plane, uint32_t p, uint32_t q, uint32_t after) {
    ctx.r3 = Slot(ctx, fr::kHit);
    ctx.r4 = plane;
    ctx.r5 = p;
    ctx.r6 = q;
    Call(ctx, base, sub_82597E58, after);  // Plane::IntersectLine
    EnterScalar(ctx);
}

void Multiply(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t after) {
    ctx.r3 = out;
    ctx.r4 = a;
    ctx.r5 = b;
    Call(ctx, base, sub_8209BD50, after);  // Matrix::Multiply
    EnterScalar(ctx);
}

void Inverse(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t in, uint32_t after) {
    ctx.r3 = out;
    ctx.r4 = in;
    Call(ctx, base, sub_820A9988, after);  // Matrix::Inverse
    EnterScalar(ctx);
}

// The probe of one far corner (its world point in the kWorldFar slot)
// against a plane: r3 = 1 when the ray from the eye through it meets the
// plane at a view depth strictly between near (f26) and far (f25).
void Probe(PPCContext& ctx, uint8_t* base, uint32_t plane, uint32_t after) {
    IntersectLine(ctx, base, plane, Slot(ctx, fr::kWorldFar), Slot(ctx, fr::kEye), after);
    if (U32(ctx.r3) == 0) return;
    TransformedZ(ctx, base, Slot(ctx, fr::kHit), U32(ctx.r29 + lf::kCameraView));
    ctx.r3 = (ctx.f26 < ctx.f1 && ctx.f1 < ctx.f25) ? 1 : 0;
}

// The four far corners ended where the eye's rays through them meet the
// plane (view space); a corner whose ray misses keeps its place.
void PullIn(PPCContext& ctx, uint8_t* base, uint32_t plane, uint32_t after) {
    for (ctx.r27 = 0; U32(ctx.r27) < 4; ctx.r27 = U32(ctx.r27 + 1)) {
        const uint32_t far_corner = Slot(ctx, fr::kFarCorners) + 16 * U32(ctx.r27);
        Transform(ctx, base, Slot(ctx, fr::kWorldFar), far_corner, Slot(ctx, fr::kViewInverse));
        IntersectLine(ctx, base, plane, Slot(ctx, fr::kWorldFar), Slot(ctx, fr::kEye), after);
        if (U32(ctx.r3) == 0) continue;
        Transform(ctx, base, far_corner, Slot(ctx, fr::kHit), U32(ctx.r29 + lf::kCameraView));
    }
}

// The point vector's push_back of the 16 bytes at r4 (the list at r31 +
// kList): a full vector (an empty one included) takes a block of twice its
// capacity, eight points at first, moves its points there and gives the old
// block back.
void Append(PPCContext& ctx, uint8_t* base) {
    const uint32_t list = Slot(ctx, fr::kList);
    ctx.r11 = PPC_LOAD_U32(list + lf::kListLast);
    ctx.r10 = PPC_LOAD_U32(list + lf::kListEnd);
    if (U32(ctx.r11) == U32(ctx.r10)) {
        ctx.r25 = ctx.r4;  // the point, kept over the calls
        ctx.r9 = PPC_LOAD_U32(list + lf::kListFirst);
        ctx.r10 = U32(ctx.r10 - ctx.r9);  // capacity in bytes
        ctx.r8 = U32(ctx.r10) << 1;       // twice it
        if (U32(ctx.r8) == 0) ctx.r8 = lf::kFirstBlock;
        ctx.r26 = ctx.r8;
        ctx.r3 = ctx.r8;
        Call(ctx, base, sub_825A6880, site::kAfterNew);  // operator new
        // qel-fix: the title's vector raises its allocation error here and
        // never comes back, and the point copies would go through address 0;
        // without the points there is no light view, so the title ends with
        // one line naming the call.
        if (U32(ctx.r3) == 0) {
            base::EndTitle(1, fmt::format("SceneCamera::Prepare: operator new({}) gave no point list storage; "
                                          "ending the program",
                                          U32(ctx.r26)));
        }
        ctx.r7 = PPC_LOAD_U32(list + lf::kListFirst);
        ctx.r6 = PPC_LOAD_U32(list + lf::kListLast);
        ctx.r5 = ctx.r3;
        for (; U32(ctx.r7) != U32(ctx.r6); ctx.r7 = U32(ctx.r7 + lf::kPointSize)) {
            guest_frames::CopyWords(ctx, base, U32(ctx.r5), U32(ctx.r7));  // through r8 to r11
            ctx.r5 = U32(ctx.r5 + lf::kPointSize);
        }
        ctx.r9 = PPC_LOAD_U32(list + lf::kListFirst);
        PPC_STORE_U32(list + lf::kListFirst, ctx.r3);
        PPC_STORE_U32(list + lf::kListLast, ctx.r5);
        ctx.r10 = U32(ctx.r3 + ctx.r26);
        PPC_STORE_U32(list + lf::kListEnd, ctx.r10);
        if (U32(ctx.r9) != 0) {
            ctx.r3 = ctx.r9;
            Call(ctx, base, sub_825A70E8, site::kAfterDeleteGrown);  // operator delete
        }
        ctx.r4 = ctx.r25;
        ctx.r11 = PPC_LOAD_U32(list + lf::kListLast);
    }
    ctx.r7 = ctx.r11;
    guest_frames::CopyWords(ctx, base, U32(ctx.r7), U32(ctx.r4));
    ctx.r7 = U32(ctx.r7 + lf::kPointSize);
    PPC_STORE_U32(list + lf::kListLast, ctx.r7);
}

}  // namespace

// SceneCamera::Prepare (0x82598768): r3 out matrix, r4 camera, r5 light
// direction; f1 ceiling, f2 floor, f3 shadow distance, f4 least apex
// distance, f5 apex factor. out = V Lrot T W R S ScenePostProjection.
PPC_FUNC_IMPL(__imp__sub_82598768) {
    guest_frames::Open(ctx, base, lf::kFrame, lf::kSavedGprs, lf::kSavedFprs);
    EnterScalar(ctx);
    ctx.r31 = ctx.r1;
    ctx.r30 = U32(ctx.r3);
    ctx.r29 = U32(ctx.r4);
    ctx.r28 = U32(ctx.r5);
    ctx.f31 = ctx.f1;  // ceiling
    ctx.f30 = ctx.f2;  // floor
    ctx.f29 = ctx.f3;  // shadow distance
    ctx.f28 = ctx.f4;  // least apex distance
    ctx.f27 = ctx.f5;  // apex factor
    const uint32_t camera = U32(ctx.r29);
    const uint32_t view = U32(camera + lf::kCameraView);

    // L: the light direction normalised.
    NormaliseAt(ctx, base, Slot(ctx, fr::kLight), U32(ctx.r28));

    // near the smaller clip distance, far the larger unless the shadow
    // distance is not above it.
    ctx.f13 = Lfs(base, U32(camera + lf::kCameraClipA));
    ctx.f12 = Lfs(base, U32(camera + lf::kCameraClipB));
    if (ctx.f12 < ctx.f13) {
        ctx.f26 = ctx.f12;
        ctx.f0 = ctx.f13;
    } else {  // +388 the larger, also when equal or unordered
        ctx.f26 = ctx.f13;
        ctx.f0 = ctx.f12;
    }
    ctx.f25 = (ctx.f29 > ctx.f0) ? ctx.f0 : ctx.f29;

    // The camera's frustum from near to far; N k = corner 2k, F k = 2k + 1.
    ctx.f1 = Lfs(base, U32(camera + lf::kCameraFieldOfView));
    ctx.f13 = Lfs(base, U32(camera + lf::kCameraWidth));
    ctx.f12 = Lfs(base, U32(camera + lf::kCameraHeight));
    ctx.f2 = Fdivs(ctx.f13, ctx.f12);
    ctx.f3 = ctx.f26;
    ctx.f4 = ctx.f25;
    ctx.r3 = Slot(ctx, fr::kProjection);
    Call(ctx, base, sub_825972A8, site::kAfterPerspective);  // SceneCamera::Perspective
    ctx.r3 = Slot(ctx, fr::kFrustum);
    ctx.r4 = Slot(ctx, fr::kProjection);
    Call(ctx, base, sub_82597878, site::kAfterFrustum);  // Frustum::FromMatrix
    EnterScalar(ctx);
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t corners = Slot(ctx, fr::kFrustum) + scene_camera::frustum::kCorners;
        guest_frames::CopyWords(ctx, base, Slot(ctx, fr::kNearCorners) + 16 * k, corners + 32 * k);
        guest_frames::CopyWords(ctx, base, Slot(ctx, fr::kFarCorners) + 16 * k, corners + 32 * k + 16);
    }

    // Vinv, the eye E = (0, 0, 0, 1) Vinv, up and the two height planes.
    Inverse(ctx, base, Slot(ctx, fr::kViewInverse), view, site::kAfterViewInverse);
    ctx.r10 = U32(lf::kZero);
    ctx.r9 = U32(lf::kOne);
    const uint32_t eye = Slot(ctx, fr::kEye);
    for (uint32_t j = 0; j < 3; ++j) CopyWord(ctx, base, eye + 4 * j, U32(ctx.r10));
    CopyWord(ctx, base, eye + 12, U32(ctx.r9));
    Transform(ctx, base, eye, eye, Slot(ctx, fr::kViewInverse));
    const uint32_t up = Slot(ctx, fr::kUp);
    CopyWord(ctx, base, up + 0, U32(ctx.r10));
    CopyWord(ctx, base, up + 4, U32(ctx.r9));
    CopyWord(ctx, base, up + 8, U32(ctx.r10));
    CopyWord(ctx, base, up + 12, U32(ctx.r10));
    NormaliseAt(ctx, base, up, up);
    ctx.f1 = ctx.f30;
    HeightPlane(ctx, base, Slot(ctx, fr::kPlaneA));
    ctx.f1 = ctx.f31;
    HeightPlane(ctx, base, Slot(ctx, fr::kPlaneB));

    // The probe: how many rays through the far corners meet each plane
    // within the depth range, from a near corner on the plane's far side.
    ctx.r26 = 0;  // countA
    ctx.r25 = 0;  // countB
    for (ctx.r27 = 0; U32(ctx.r27) < 4; ctx.r27 = U32(ctx.r27 + 1)) {
        const uint32_t k = U32(ctx.r27);
        Transform(ctx, base, Slot(ctx, fr::kWorldNear), Slot(ctx, fr::kNearCorners) + 16 * k,
                  Slot(ctx, fr::kViewInverse));
        Transform(ctx, base, Slot(ctx, fr::kWorldFar), Slot(ctx, fr::kFarCorners) + 16 * k,
                  Slot(ctx, fr::kViewInverse));
        PlaneDistance(ctx, base, Slot(ctx, fr::kPlaneA), Slot(ctx, fr::kWorldNear));
        ctx.r11 = U32(lf::kZero);
        ctx.f0 = Lfs(base, U32(ctx.r11));
        if (ctx.f1 > ctx.f0) {
            Probe(ctx, base, Slot(ctx, fr::kPlaneA), site::kAfterProbeA);
            ctx.r26 = U32(ctx.r26 + ctx.r3);
        }
        PlaneDistance(ctx, base, Slot(ctx, fr::kPlaneB), Slot(ctx, fr::kWorldNear));
        ctx.r11 = U32(lf::kZero);
        ctx.f0 = Lfs(base, U32(ctx.r11));
        if (ctx.f1 < ctx.f0) {
            Probe(ctx, base, Slot(ctx, fr::kPlaneB), site::kAfterProbeB);
            ctx.r25 = U32(ctx.r25 + ctx.r3);
        }
    }
    if (U32(ctx.r26) == 4) {
        PullIn(ctx, base, Slot(ctx, fr::kPlaneA), site::kAfterPullInA);
    } else if (U32(ctx.r25) == 4) {
        PullIn(ctx, base, Slot(ctx, fr::kPlaneB), site::kAfterPullInB);
    }

    // The point list: N0..N3, F0..F3.
    const uint32_t list = Slot(ctx, fr::kList);
    ctx.r11 = 0;
    PPC_STORE_U32(list + lf::kListFirst, ctx.r11);
    PPC_STORE_U32(list + lf::kListLast, ctx.r11);
    PPC_STORE_U32(list + lf::kListEnd, ctx.r11);
    for (ctx.r27 = 0; U32(ctx.r27) < 4; ctx.r27 = U32(ctx.r27 + 1)) {
        ctx.r4 = Slot(ctx, fr::kNearCorners) + 16 * U32(ctx.r27);
        Append(ctx, base);
    }
    for (ctx.r27 = 0; U32(ctx.r27) < 4; ctx.r27 = U32(ctx.r27 + 1)) {
        ctx.r4 = Slot(ctx, fr::kFarCorners) + 16 * U32(ctx.r27);
        Append(ctx, base);
    }
    EnterScalar(ctx);

    // The light basis in view space: d = (0, 0, k, 0); Lv = L Vrot; a =
    // normalise(Lv x d), c = normalise(Lv x a); Lrot's columns a, Lv, c.
    ctx.r10 = U32(lf::kZero);
    ctx.r9 = U32(lf::kOne);
    ctx.r8 = U32(lf::kAxisFactor);
    const uint32_t d = Slot(ctx, fr::kViewDirection);
    CopyWord(ctx, base, d + 0, U32(ctx.r10));
    CopyWord(ctx, base, d + 4, U32(ctx.r10));
    CopyWord(ctx, base, d + 8, U32(ctx.r8));
    CopyWord(ctx, base, d + 12, U32(ctx.r10));
    const uint32_t rotation = Slot(ctx, fr::kViewRotation);
    for (uint32_t row = 0; row < 3; ++row) guest_frames::CopyWords(ctx, base, rotation + 16 * row, view + 16 * row);
    for (uint32_t j = 0; j < 3; ++j) CopyWord(ctx, base, rotation + 48 + 4 * j, lf::kZero);
    CopyWord(ctx, base, rotation + 60, lf::kOne);
    Transform(ctx, base, Slot(ctx, fr::kLightView), Slot(ctx, fr::kLight), rotation);
    CrossAt(ctx, base, Slot(ctx, fr::kCross), Slot(ctx, fr::kLightView), d);
    NormaliseAt(ctx, base, Slot(ctx, fr::kAxisA), Slot(ctx, fr::kCross));
    CrossAt(ctx, base, Slot(ctx, fr::kCross), Slot(ctx, fr::kLightView), Slot(ctx, fr::kAxisA));
    NormaliseAt(ctx, base, Slot(ctx, fr::kAxisC), Slot(ctx, fr::kCross));
    const uint32_t lrot = Slot(ctx, fr::kLightRotation);
    for (uint32_t i = 0; i < 3; ++i) {
        CopyWord(ctx, base, lrot + 16 * i + 0, Slot(ctx, fr::kAxisA) + 4 * i);
        CopyWord(ctx, base, lrot + 16 * i + 4, Slot(ctx, fr::kLightView) + 4 * i);
        CopyWord(ctx, base, lrot + 16 * i + 8, Slot(ctx, fr::kAxisC) + 4 * i);
        CopyWord(ctx, base, lrot + 16 * i + 12, lf::kZero);
    }
    for (uint32_t j = 0; j < 3; ++j) CopyWord(ctx, base, lrot + 48 + 4 * j, lf::kZero);
    CopyWord(ctx, base, lrot + 60, lf::kOne);

    // Every point into light space, then their box.
    ctx.r11 = PPC_LOAD_U32(list + lf::kListFirst);
    ctx.r10 = PPC_LOAD_U32(list + lf::kListLast);
    for (ctx.r27 = ctx.r11; U32(ctx.r27) != U32(ctx.r10); ctx.r27 = U32(ctx.r27 + lf::kPointSize)) {
        Transform(ctx, base, U32(ctx.r27), U32(ctx.r27), lrot);
    }
    ctx.r3 = Slot(ctx, fr::kBox);
    ctx.r4 = list;
    Call(ctx, base, sub_82597210, site::kAfterBox);  // Bounds::OfPoints
    EnterScalar(ctx);

    // The apex (cx, cy, z0) behind the box, n from it to the box.
    const uint32_t box = Slot(ctx, fr::kBox);
    ctx.r11 = U32(lf::kHalf);
    ctx.f0 = Lfs(base, U32(ctx.r11));
    ctx.f13 = Lfs(base, box + bx::kMin + 0);
    ctx.f12 = Lfs(base, box + bx::kMax + 0);
    ctx.f13 = Fadds(ctx.f13, ctx.f12);
    ctx.f23 = Fmuls(ctx.f13, ctx.f0);  // cx
    ctx.f13 = Lfs(base, box + bx::kMin + 4);
    ctx.f12 = Lfs(base, box + bx::kMax + 4);
    ctx.f13 = Fadds(ctx.f13, ctx.f12);
    ctx.f22 = Fmuls(ctx.f13, ctx.f0);  // cy
    ctx.f13 = Fmuls(ctx.f25, ctx.f27);
    ctx.f24 = (ctx.f13 > ctx.f28) ? ctx.f13 : ctx.f28;  // n
    ctx.f13 = Lfs(base, box + bx::kMin + 8);
    ctx.f21 = Fsubs(ctx.f13, ctx.f24);  // z0

    // The frustum about the apex: the largest tangents in x and y and the
    // farthest depth.
    ctx.r11 = U32(lf::kZero);
    ctx.f20 = Lfs(base, U32(ctx.r11));  // tx
    ctx.f19 = ctx.f20;                  // ty
    ctx.f18 = ctx.f20;                  // f
    ctx.r11 = PPC_LOAD_U32(list + lf::kListFirst);
    ctx.r10 = PPC_LOAD_U32(list + lf::kListLast);
    for (ctx.r27 = ctx.r11; U32(ctx.r27) != U32(ctx.r10); ctx.r27 = U32(ctx.r27 + lf::kPointSize)) {
        ctx.r9 = U32(lf::kOne);
        ctx.f13 = Lfs(base, U32(ctx.r27) + 0);
        ctx.f12 = Lfs(base, U32(ctx.r27) + 4);
        ctx.f11 = Lfs(base, U32(ctx.r27) + 8);
        ctx.f10 = Lfs(base, U32(ctx.r9));
        ctx.f11 = Fsubs(ctx.f11, ctx.f21);  // Z
        ctx.f10 = Fdivs(ctx.f10, ctx.f11);  // r
        ctx.f13 = Fsubs(ctx.f13, ctx.f23);
        ctx.f13 = Fmuls(ctx.f13, ctx.f10);
        ctx.f13 = std::fabs(ctx.f13);  // u
        ctx.f12 = Fsubs(ctx.f12, ctx.f22);
        ctx.f12 = Fmuls(ctx.f12, ctx.f10);
        ctx.f12 = std::fabs(ctx.f12);  // v
        if (!(ctx.f20 > ctx.f13)) ctx.f20 = ctx.f13;
        if (!(ctx.f12 < ctx.f19)) ctx.f19 = ctx.f12;
        if (!(ctx.f11 < ctx.f18)) ctx.f18 = ctx.f11;
    }

    // T moves the apex to the origin; M = Lrot T and its inverse.
    const uint32_t t = Slot(ctx, fr::kTranslation);
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) CopyWord(ctx, base, t + 16 * i + 4 * j, i == j ? lf::kOne : lf::kZero);
    }
    Stfs(base, t + 48, Fneg(ctx.f23));
    Stfs(base, t + 52, Fneg(ctx.f22));
    Stfs(base, t + 56, Fneg(ctx.f21));
    const uint32_t m = Slot(ctx, fr::kMatrix);
    const uint32_t mi = Slot(ctx, fr::kMatrixInverse);
    Multiply(ctx, base, m, lrot, t, site::kAfterLightTranslation);
    Inverse(ctx, base, mi, m, site::kAfterMarginInverse);

    // The light-direction margin: from A1 (the apex taken back, moved n
    // along c) along L to each plane, ceiling first.
    const uint32_t a0 = Slot(ctx, fr::kApex);
    Stfs(base, a0 + 0, ctx.f23);
    Stfs(base, a0 + 4, ctx.f22);
    Stfs(base, a0 + 8, ctx.f21);
    CopyWord(ctx, base, a0 + 12, lf::kOne);
    Transform(ctx, base, a0, a0, mi);
    const uint32_t a1 = Slot(ctx, fr::kApexA1);
    const uint32_t b1 = Slot(ctx, fr::kApexB1);
    for (uint32_t j = 0; j < 3; ++j) {
        ctx.f13 = Lfs(base, Slot(ctx, fr::kAxisC) + 4 * j);
        ctx.f12 = Lfs(base, a0 + 4 * j);
        ctx.f13 = Fmuls(ctx.f24, ctx.f13);
        ctx.f12 = Fadds(ctx.f12, ctx.f13);
        Stfs(base, a1 + 4 * j, ctx.f12);
        ctx.f13 = Lfs(base, Slot(ctx, fr::kLight) + 4 * j);
        ctx.f12 = Fadds(ctx.f12, ctx.f13);
        Stfs(base, b1 + 4 * j, ctx.f12);
    }
    CopyWord(ctx, base, a1 + 12, lf::kOne);
    CopyWord(ctx, base, b1 + 12, lf::kOne);
    const uint32_t planes[2] = {Slot(ctx, fr::kPlaneB), Slot(ctx, fr::kPlaneA)};
    const uint32_t margin_sites[2] = {site::kAfterMarginB, site::kAfterMarginA};
    for (uint32_t p = 0; p < 2; ++p) {
        IntersectLine(ctx, base, planes[p], b1, a1, margin_sites[p]);
        if (U32(ctx.r3) == 0) continue;
        ctx.f13 = Lfs(base, Slot(ctx, fr::kHit) + 0);
        ctx.f12 = Lfs(base, Slot(ctx, fr::kHit) + 4);
        ctx.f11 = Lfs(base, Slot(ctx, fr::kHit) + 8);
        ctx.f10 = Lfs(base, a1 + 0);
        ctx.f9 = Lfs(base, a1 + 4);
        ctx.f8 = Lfs(base, a1 + 8);
        ctx.f13 = Fsubs(ctx.f13, ctx.f10);  // D
        ctx.f12 = Fsubs(ctx.f12, ctx.f9);
        ctx.f11 = Fsubs(ctx.f11, ctx.f8);
        ctx.f0 = Fmuls(ctx.f11, ctx.f11);
        ctx.f10 = Fmuls(ctx.f13, ctx.f13);
        ctx.f9 = Fmuls(ctx.f12, ctx.f12);
        ctx.f10 = Fadds(ctx.f10, ctx.f9);
        ctx.f1 = Fadds(ctx.f0, ctx.f10);  // q
        Length(ctx, base);                // s
        ctx.f1 = Fdivs(ctx.f1, ctx.f24);  // t
        if (!(ctx.f1 < ctx.f19)) ctx.f19 = ctx.f1;
    }

    // W, the perspective about the apex; M = M W.
    const uint32_t w = Slot(ctx, fr::kLightPerspective);
    for (uint32_t e = 0; e < 16; ++e) CopyWord(ctx, base, w + 4 * e, lf::kZero);
    ctx.r11 = U32(lf::kWidthFactor);
    ctx.f0 = Lfs(base, U32(ctx.r11));  // w2
    ctx.f13 = Fmuls(ctx.f24, ctx.f20);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);
    ctx.f13 = Fdivs(ctx.f24, ctx.f13);
    ctx.f13 = Fmuls(ctx.f0, ctx.f13);
    Stfs(base, w + 0, ctx.f13);
    ctx.f13 = Fmuls(ctx.f24, ctx.f19);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);
    ctx.f13 = Fdivs(ctx.f24, ctx.f13);
    ctx.f13 = Fmuls(ctx.f0, ctx.f13);
    Stfs(base, w + 20, ctx.f13);
    ctx.f13 = Fsubs(ctx.f18, ctx.f24);
    ctx.f13 = Fdivs(ctx.f18, ctx.f13);
    Stfs(base, w + 40, ctx.f13);
    CopyWord(ctx, base, w + 44, lf::kOne);
    ctx.f13 = Fmuls(ctx.f24, ctx.f18);
    ctx.f12 = Fsubs(ctx.f24, ctx.f18);
    ctx.f13 = Fdivs(ctx.f13, ctx.f12);
    Stfs(base, w + 56, ctx.f13);
    Multiply(ctx, base, m, m, w, site::kAfterLightPerspective);

    // R exchanges the axes, S sets the range; out = V M R S post.
    const uint32_t r = Slot(ctx, fr::kAxes);
    const uint32_t s = Slot(ctx, fr::kRange);
    for (uint32_t e = 0; e < 16; ++e) {
        CopyWord(ctx, base, r + 4 * e, lf::kZero);
        CopyWord(ctx, base, s + 4 * e, lf::kZero);
    }
    CopyWord(ctx, base, r + 0, lf::kAxisFactor);
    CopyWord(ctx, base, r + 24, lf::kAxisFactor);
    CopyWord(ctx, base, r + 36, lf::kOne);
    CopyWord(ctx, base, r + 52, lf::kAxisOffsetY);
    CopyWord(ctx, base, r + 56, lf::kAxisOffsetZ);
    CopyWord(ctx, base, r + 60, lf::kOne);
    CopyWord(ctx, base, s + 0, lf::kOne);
    CopyWord(ctx, base, s + 20, lf::kWidthFactor);
    CopyWord(ctx, base, s + 40, lf::kHalf);
    CopyWord(ctx, base, s + 56, lf::kDepthOffset);
    CopyWord(ctx, base, s + 60, lf::kOne);
    Multiply(ctx, base, r, r, s, site::kAfterRange);
    Multiply(ctx, base, m, m, r, site::kAfterAxes);
    Multiply(ctx, base, U32(ctx.r30), view, m, site::kAfterView);
    Multiply(ctx, base, U32(ctx.r30), U32(ctx.r30), lf::kPostProjection, site::kAfterPostProjection);

    // The point list's storage back to the heap.
    ctx.r3 = PPC_LOAD_U32(list + lf::kListFirst);
    if (U32(ctx.r3) != 0) Call(ctx, base, sub_825A70E8, site::kAfterDelete);  // operator delete
    guest_frames::Close(ctx, base, lf::kFrame, lf::kSavedGprs, lf::kSavedFprs);
}
