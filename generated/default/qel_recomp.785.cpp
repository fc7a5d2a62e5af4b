// Translated functions: the scene camera's matrices. The look-at view, the
// perspective projection, and the two public operations that combine a view
// with a perspective or an orthographic projection and the title's
// post-projection matrix through two Matrix::Multiply calls (which the draw
// state sees with these call sites). The public operations are draw steps:
// their overrides (src/debug/scene_camera_steps.cpp) run these bodies inside
// the debugging aids' watch. The geometry helpers are in qel_recomp.786.cpp.
#include <initializer_list>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/scene_camera.h"
#include "scene_vector_steps.h"

namespace sc = scene_camera;

using namespace ppc_ops;
using namespace scene_vector_steps;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr int32_t kHalfLow = ppc_ops::Low(sc::words::kHalf);
constexpr int32_t kOrthoLow = ppc_ops::Low(sc::words::kOrthoNumerator);
static_assert(Built(sc::words::kHalf) == sc::words::kHalf && High(sc::words::kHalf) == High(sc::words::kOne));
static_assert(Built(sc::words::kOrthoNumerator) == sc::words::kOrthoNumerator &&
              High(sc::words::kOrthoNumerator) == High(sc::words::kOne));
static_assert(Built(sc::words::kPostProjection) == sc::words::kPostProjection);

// The frame of LookAt: the forward difference is made at r1 + 80.
constexpr uint32_t kLookAtFrame = 112;
constexpr uint32_t kLookAtDifference = 80;

// The element offsets of a matrix.
constexpr uint32_t At(uint32_t row, uint32_t column) { return sc::kRowSize * row + 4 * column; }

// The projection's elements that hold a plain copy of the zero word: every
// element but the four computed ones and the one named `one_at`.
void StoreZeroWords(PPCContext& ctx, uint8_t* base, uint32_t out, std::initializer_list<uint32_t> computed) {
    for (uint32_t e = 0; e < 16; ++e) {
        bool skip = false;
        for (uint32_t c : computed) skip = skip || c == 4 * e;
        if (!skip) PPC_STORE_U32(out + 4 * e, Low32(ctx.r10));  // stw r10,e*4(r3)
    }
}

}  // namespace

// SceneCamera::Perspective (0x825972A8): r3 out, f1 field of view, f2
// aspect, f3 near, f4 far. a = fov * K(0x82001BE4); t = tan(a) rounded;
// ys = one / t; xs = ys / aspect; d = far - near; [2][2] = far / d; [3][2] =
// -((near * far) / d); [2][3] = the one word, every other element the zero
// word. Scalar code; the three distances live in f29..f31 across tan.
PPC_FUNC_IMPL(__imp__sub_825972A8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, sc::sites::kPerspectiveFrame, 1, 3);
    ctx.r31 = Low32(ctx.r3);
    ctx.f31 = ctx.f4;                                 // fmr f31,f4: far
    ctx.f30 = ctx.f3;                                 // fmr f30,f3: near
    ctx.f29 = ctx.f2;                                 // fmr f29,f2: aspect
    ctx.r11 = kConstantsHigh;                         // lis r11,-32256
    ctx.f0 = Lfs(base, Low32(ctx.r11) + kHalfLow);    // lfs f0,7140(r11)
    ctx.f1 = Fmuls(ctx.f1, ctx.f0);                   // fmuls f1,f1,f0: a
    Call(ctx, base, &sub_825A8A50, sc::sites::kPerspectiveTan);  // tan
    EnterScalar(ctx);
    ctx.f1 = Frsp(ctx.f1);                            // frsp f1,f1: t
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, Low32(ctx.r11) + kOne);        // lfs f0,2608(r11)
    ctx.f13 = Fdivs(ctx.f0, ctx.f1);                  // fdivs f13,f0,f1: ys
    ctx.f12 = Fdivs(ctx.f13, ctx.f29);                // fdivs f12,f13,f29: xs
    ctx.f11 = Fsubs(ctx.f31, ctx.f30);                // fsubs f11,f31,f30: d
    ctx.f10 = Fdivs(ctx.f31, ctx.f11);                // fdivs f10,f31,f11: [2][2]
    ctx.f9 = Fmuls(ctx.f30, ctx.f31);                 // fmuls f9,f30,f31: near * far
    ctx.f9 = Fdivs(ctx.f9, ctx.f11);                  // fdivs f9,f9,f11
    ctx.f9 = Fneg(ctx.f9);                            // fneg f9,f9: [3][2]
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + kZero);   // lwz r10,2612(r11)
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r11) + kOne);     // lwz r9,2608(r11)
    const uint32_t out = Low32(ctx.r31);
    StoreZeroWords(ctx, base, out, {At(0, 0), At(1, 1), At(2, 2), At(2, 3), At(3, 2)});
    Stfs(base, out + At(0, 0), ctx.f12);
    Stfs(base, out + At(1, 1), ctx.f13);
    Stfs(base, out + At(2, 2), ctx.f10);
    PPC_STORE_U32(out + At(2, 3), Low32(ctx.r9));
    Stfs(base, out + At(3, 2), ctx.f9);
    guest_frames::Close(ctx, base, sc::sites::kPerspectiveFrame, 1, 3);
}

// SceneCamera::LookAt (0x82597378): r3 out, r4 eye, r5 target, r6 up. The
// forward difference target - eye is taken one float at a time (x, y, z;
// its w the one word) and read back as a vector; the eye and the up vector
// are read whole (lvx: their addresses rounded down to 16). f =
// normalise(difference), r = normalise(up x f), u = f x r; rows 0..2 = (r_i,
// u_i, f_i, zero), row 3 = (-(r . eye), -(u . eye), -(f . eye), one), the
// zero and one words copied from the title's. The rows are stored with stvx.
PPC_FUNC_IMPL(__imp__sub_82597378) {
    EnterScalar(ctx);
    ctx.r11 = Low32(ctx.r1);
    ctx.r1 = Low32(ctx.r1) - kLookAtFrame;            // stwu r1,-112(r1)
    PPC_STORE_U32(Low32(ctx.r1), Low32(ctx.r11));
    ctx.r10 = kConstantsHigh;                         // lis r10,-32256
    ctx.r9 = Low32(ctx.r1) + kLookAtDifference;       // addi r9,r1,80
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, Low32(ctx.r5) + 4 * k);    // lfs f0,4k(r5)
        ctx.f13 = Lfs(base, Low32(ctx.r4) + 4 * k);   // lfs f13,4k(r4)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);              // fsubs f0,f0,f13
        Stfs(base, Low32(ctx.r9) + 4 * k, ctx.f0);    // stfs f0,4k(r9)
    }
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r10) + kOne);     // lwz r8,2608(r10)
    PPC_STORE_U32(Low32(ctx.r9) + 12, Low32(ctx.r8)); // stw r8,12(r9)

    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], Low32(ctx.r9));           // lvx v0,0,r9: the difference
    PPC_LOAD_V128(ctx.v[1], Low32(ctx.r6));           // lvx v1,0,r6: up
    PPC_LOAD_V128(ctx.v[2], Low32(ctx.r4));           // lvx v2,0,r4: eye
    ctx.r8 = Low32(ctx.r10) + kOne;                   // addi r8,r10,2608
    PPC_LOAD_V128(ctx.v[3], Low32(ctx.r8));           // lvx v3,0,r8: (one, zero, ...)
    Normalise(ctx.v[4], ctx.v[0]);                    // f
    Cross(ctx.v[5], ctx.v[1], ctx.v[4]);              // up x f
    Normalise(ctx.v[5], ctx.v[5]);                    // r
    Cross(ctx.v[6], ctx.v[4], ctx.v[5]);              // u = f x r
    SignMask(ctx.v[7]);
    Dot3(ctx.v[8], ctx.v[5], ctx.v[2]);               // r . eye
    Vxor(ctx.v[8], ctx.v[8], ctx.v[7]);
    Dot3(ctx.v[9], ctx.v[6], ctx.v[2]);               // u . eye
    Vxor(ctx.v[9], ctx.v[9], ctx.v[7]);
    Dot3(ctx.v[10], ctx.v[4], ctx.v[2]);              // f . eye
    Vxor(ctx.v[10], ctx.v[10], ctx.v[7]);
    Vspltw(ctx.v[11], ctx.v[3], 0);                   // one in every lane
    Vspltw(ctx.v[12], ctx.v[3], 1);                   // zero in every lane
    Vmrghw(ctx.v[13], ctx.v[5], ctx.v[4]);            // (r.x, f.x, r.y, f.y)
    Vmrghw(ctx.v[14], ctx.v[6], ctx.v[12]);           // (u.x, zero, u.y, zero)
    Vmrglw(ctx.v[15], ctx.v[5], ctx.v[4]);            // (r.z, f.z, r.w, f.w)
    Vmrglw(ctx.v[16], ctx.v[6], ctx.v[12]);           // (u.z, zero, u.w, zero)
    Vmrghw(ctx.v[17], ctx.v[13], ctx.v[14]);          // row 0
    Vmrglw(ctx.v[18], ctx.v[13], ctx.v[14]);          // row 1
    Vmrghw(ctx.v[19], ctx.v[15], ctx.v[16]);          // row 2
    Vmrghw(ctx.v[13], ctx.v[8], ctx.v[10]);           // (tx, tz, tx, tz)
    Vmrghw(ctx.v[14], ctx.v[9], ctx.v[11]);           // (ty, one, ty, one)
    Vmrghw(ctx.v[20], ctx.v[13], ctx.v[14]);          // row 3
    const uint32_t out = Low32(ctx.r3);
    PPC_STORE_V128(out + 0, ctx.v[17]);               // stvx v17,0,r3
    PPC_STORE_V128(out + 16, ctx.v[18]);
    PPC_STORE_V128(out + 32, ctx.v[19]);
    PPC_STORE_V128(out + 48, ctx.v[20]);
    ctx.r1 = Low32(ctx.r1) + kLookAtFrame;            // addi r1,r1,112
}

namespace {

// The two products of a public operation: out = view x projection, then out
// = out x ScenePostProjection, through Matrix::Multiply's override.
void MultiplyOut(PPCContext& ctx, uint8_t* base, uint32_t first_site, uint32_t second_site) {
    ctx.r3 = ctx.r31;
    ctx.r4 = Low32(ctx.r1) + sc::sites::kPublicView;        // addi r4,r1,80
    ctx.r5 = Low32(ctx.r1) + sc::sites::kPublicProjection;  // addi r5,r1,144
    Call(ctx, base, &sub_8209BD50, first_site);
    ctx.r11 = Lis(sc::words::kPostProjection);              // lis r11,-32154
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r31;
    ctx.r5 = Join(ctx.r11, ppc_ops::Low(sc::words::kPostProjection));  // addi r5,r11,-4400
    Call(ctx, base, &sub_8209BD50, second_site);
}

}  // namespace

// SceneCamera::SetOrthoLookAt (0x82597518): r3 out, r4 eye, r5 target, r6
// up, f1 view width, f2 view height, f3 near, f4 far. The view by LookAt at
// r1 + 80; the orthographic projection at r1 + 144: [0][0] = c / width,
// [1][1] = c / height (c = K(0x820021E8)), [2][2] = one / (far - near),
// [3][2] = near / (near - far), [3][3] the one word, every other element the
// zero word; then the two products.
PPC_FUNC_IMPL(__imp__sub_82597518) {
    guest_frames::Open(ctx, base, sc::sites::kPublicFrame, 1, 4);
    ctx.r31 = Low32(ctx.r3);
    ctx.f31 = ctx.f1;  // fmr f31,f1: width
    ctx.f30 = ctx.f2;  // fmr f30,f2: height
    ctx.f29 = ctx.f3;  // fmr f29,f3: near
    ctx.f28 = ctx.f4;  // fmr f28,f4: far
    ctx.r3 = Low32(ctx.r1) + sc::sites::kPublicView;  // addi r3,r1,80; r4..r6 as they came
    Call(ctx, base, &sub_82597378, sc::sites::kOrthoLookAtToView);

    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;                          // lis r11,-32256
    ctx.f0 = Lfs(base, Low32(ctx.r11) + kOrthoLow);    // lfs f0,8680(r11): c
    ctx.f13 = Lfs(base, Low32(ctx.r11) + kOne);        // lfs f13,2608(r11)
    ctx.f12 = Fdivs(ctx.f0, ctx.f31);                  // fdivs f12,f0,f31: [0][0]
    ctx.f11 = Fdivs(ctx.f0, ctx.f30);                  // fdivs f11,f0,f30: [1][1]
    ctx.f10 = Fsubs(ctx.f28, ctx.f29);                 // fsubs f10,f28,f29: far - near
    ctx.f10 = Fdivs(ctx.f13, ctx.f10);                 // fdivs f10,f13,f10: [2][2]
    ctx.f9 = Fsubs(ctx.f29, ctx.f28);                  // fsubs f9,f29,f28: near - far
    ctx.f9 = Fdivs(ctx.f29, ctx.f9);                   // fdivs f9,f29,f9: [3][2]
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + kZero);    // lwz r10,2612(r11)
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r11) + kOne);      // lwz r9,2608(r11)
    const uint32_t projection = Low32(ctx.r1) + sc::sites::kPublicProjection;
    StoreZeroWords(ctx, base, projection, {At(0, 0), At(1, 1), At(2, 2), At(3, 2), At(3, 3)});
    Stfs(base, projection + At(0, 0), ctx.f12);
    Stfs(base, projection + At(1, 1), ctx.f11);
    Stfs(base, projection + At(2, 2), ctx.f10);
    Stfs(base, projection + At(3, 2), ctx.f9);
    PPC_STORE_U32(projection + At(3, 3), Low32(ctx.r9));

    MultiplyOut(ctx, base, sc::sites::kOrthoViewTimesProjection, sc::sites::kOrthoTimesPost);
    guest_frames::Close(ctx, base, sc::sites::kPublicFrame, 1, 4);
}

// SceneCamera::SetPerspectiveLookAt (0x82597610): r3 out, r4 eye, r5 target,
// r6 up, f1 field of view, f2 aspect, f3 near, f4 far. The view by LookAt at
// r1 + 80, the projection by Perspective at r1 + 144, then the two products.
PPC_FUNC_IMPL(__imp__sub_82597610) {
    guest_frames::Open(ctx, base, sc::sites::kPublicFrame, 1, 4);
    ctx.r31 = Low32(ctx.r3);
    ctx.f31 = ctx.f1;
    ctx.f30 = ctx.f2;
    ctx.f29 = ctx.f3;
    ctx.f28 = ctx.f4;
    ctx.r3 = Low32(ctx.r1) + sc::sites::kPublicView;
    Call(ctx, base, &sub_82597378, sc::sites::kLookAtToView);
    ctx.f1 = ctx.f31;
    ctx.f2 = ctx.f30;
    ctx.f3 = ctx.f29;
    ctx.f4 = ctx.f28;
    ctx.r3 = Low32(ctx.r1) + sc::sites::kPublicProjection;
    Call(ctx, base, &sub_825972A8, sc::sites::kPerspectiveToProjection);
    MultiplyOut(ctx, base, sc::sites::kPerspectiveViewTimesProjection, sc::sites::kPerspectiveTimesPost);
    guest_frames::Close(ctx, base, sc::sites::kPublicFrame, 1, 4);
}
