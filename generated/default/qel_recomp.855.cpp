// Translated functions: the part frames. LookFrame turns a position and two
// directions into the inverse of a frame whose rows are the normalised
// B x A, the normalised A and their cross product; ComputePartMatrices skips
// a part whose point lies on or behind its facing plane, and otherwise
// writes a placement matrix relative to the part's own matrix and a scale
// matrix from how far the point lies in front of the plane.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "race_camera_steps.h"
#include "records/model_part.h"
#include "skeleton_steps.h"
#include "title_word_loads.h"

namespace pf = part_frames;
namespace fn = part_frames::fn;
namespace k = part_frames::k;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

using title_word_loads::LoadK;

void StoreIdentity(PPCContext& ctx, uint8_t* base, uint32_t m) {
    ctx.r11 = 0;
    ctx.r10 = 0x3F800000u;
    for (uint32_t e = 0; e < 16; ++e) PPC_STORE_U32(m + 4 * e, Low32(e % 5 == 0 ? ctx.r10 : ctx.r11));
}

// u x v over x, y, z of the vectors at u and v, each product rounded before
// the difference (fmuls; fmuls; fsubs per lane), into f0, f13, f12.
void Cross(PPCContext& ctx, uint8_t* base, uint32_t u, uint32_t v) {
    const double ux = Lfs(base, u), uy = Lfs(base, u + 4), uz = Lfs(base, u + 8);
    const double vx = Lfs(base, v), vy = Lfs(base, v + 4), vz = Lfs(base, v + 8);
    ctx.f0 = Fsubs(Fmuls(uy, vz), Fmuls(uz, vy));
    ctx.f13 = Fsubs(Fmuls(uz, vx), Fmuls(ux, vz));
    ctx.f12 = Fsubs(Fmuls(ux, vy), Fmuls(uy, vx));
}

// f0, f13, f12 normalised: the squared length x x, + y y, + z z (fmuls,
// fmadds, fmadds); 0 gives the zero vector, else the reciprocal square root
// with one refinement step.
void Normalise(PPCContext& ctx) {
    ctx.f11 = Fmuls(ctx.f0, ctx.f0);
    ctx.f11 = Fmadds(ctx.f13, ctx.f13, ctx.f11);
    ctx.f11 = Fmadds(ctx.f12, ctx.f12, ctx.f11);
    if (ctx.f11 == 0.0) {  // fcmpu cr6,f11,f10 (zero); bne
        ctx.f0 = ctx.f13 = ctx.f12 = 0.0;
        return;
    }
    skeleton_steps::Normalise(ctx.f11, ctx.f0, ctx.f13, ctx.f12);
}

void StoreXyz(PPCContext& ctx, uint8_t* base, uint32_t at) {
    Stfs(base, at + 0, ctx.f0);
    Stfs(base, at + 4, ctx.f13);
    Stfs(base, at + 8, ctx.f12);
}

// LookFrame's frame: r31 the output; the frame F at +80.
constexpr uint32_t kLookFrameSize = 176;
constexpr uint32_t kF = 80;
constexpr uint32_t kLookAfterTranslate = fn::kLookFrame + 0x100;
constexpr uint32_t kLookAfterInverse = fn::kLookFrame + 0x10C;
static_assert(kF + 64 <= kLookFrameSize - 16);

// ComputePartMatrices' frame: r31 R, r30 M, r29 S, r28 X, r27 V, r26 m; f31
// D, f30 Q. The point on M's first axis at +80, P at +96, N at +112, T at
// +176, T' at +192, the look position at +208, the look direction A at +224,
// L at +240, R's inverse at +304.
constexpr uint32_t kComputeFrame = 464;
constexpr unsigned kComputeSaved = 6, kComputeSavedFloats = 2;
constexpr uint32_t kAxisPoint = 80, kP = 96, kN = 112, kT = 176, kTPrime = 192, kLookPosition = 208,
                   kLookA = 224, kL = 240, kRInverse = 304;
static_assert(kRInverse + 64 <= kComputeFrame - 8 - 8 * (kComputeSaved + kComputeSavedFloats));
namespace compute_calls {
inline constexpr uint32_t kPoint = fn::kComputePartMatrices + 0x7C;
inline constexpr uint32_t kMultiply = fn::kComputePartMatrices + 0xCC;
inline constexpr uint32_t kTransform = fn::kComputePartMatrices + 0xDC;
inline constexpr uint32_t kLook = fn::kComputePartMatrices + 0x230;
inline constexpr uint32_t kTranslate = fn::kComputePartMatrices + 0x240;
inline constexpr uint32_t kInverse = fn::kComputePartMatrices + 0x24C;
inline constexpr uint32_t kPlace = fn::kComputePartMatrices + 0x25C;
}  // namespace compute_calls

}  // namespace

// sub_820D1D70 ModelDraw::LookFrame(r3 out, r4 position P, r5 direction A,
// r6 direction B): F the identity; F's row 0 (x, y, z) = normalise(B x A),
// row 1 = normalise(A), row 2 = row 1 x row 0, the rows' w and row 3 kept;
// F = Matrix::MultiplyTranslation(F, P); out = Matrix::Inverse(F).
PPC_FUNC_IMPL(__imp__sub_820D1D70) {
    guest_frames::Open(ctx, base, kLookFrameSize, 1);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    const uint32_t f = Low32(ctx.r1) + kF;
    StoreIdentity(ctx, base, f);
    Cross(ctx, base, Low32(ctx.r6), Low32(ctx.r5));  // B x A
    Normalise(ctx);
    StoreXyz(ctx, base, f + 0);
    ctx.f0 = Lfs(base, Low32(ctx.r5) + 0);
    ctx.f13 = Lfs(base, Low32(ctx.r5) + 4);
    ctx.f12 = Lfs(base, Low32(ctx.r5) + 8);
    Normalise(ctx);
    StoreXyz(ctx, base, f + 16);
    Cross(ctx, base, f + 16, f + 0);  // row 1 x row 0
    StoreXyz(ctx, base, f + 32);
    ctx.r5 = Low32(ctx.r4);  // mr r5,r4
    ctx.r4 = f;              // addi r4,r1,80
    ctx.r3 = f;              // addi r3,r1,80
    Call(ctx, base, &sub_820B0D68, kLookAfterTranslate);  // Matrix::MultiplyTranslation
    ctx.r4 = Low32(ctx.r1) + kF;
    ctx.r3 = Low32(ctx.r31);
    Call(ctx, base, &sub_820A9988, kLookAfterInverse);  // Matrix::Inverse
    guest_frames::Close(ctx, base, kLookFrameSize, 1);
}

// sub_820D1EB8 ModelDraw::ComputePartMatrices(r3 R, the record with the
// part matrix at +16 and the plane normal at +464; r4 matrix M; r5 the scale
// output S; r6 the placement output X; r7 offset V; r8 not read; r9 mode m;
// r10 not read) -> r3:
// - P = Vec4::Transform(M, (s, K0, K0, K1)), s = K1 for m = 0 else KA, as a
//   draw step; D = P . W over x, y, z (W at R + 464); D not above K0 (NaN
//   too) gives 0, S and X untouched;
// - N = Matrix::Multiply(R + 16, M); T = Vec4::Transform(N, V), a draw step;
// - Q = fma(T.z, KC or KD, KE) rounded once, x KF (single), x KG (double,
//   then rounded), x (KH or KI); |Q| below KJ times KJ; clamped to [KL, KU];
// - T' = T - normalise(T) x KB on x, y, z, its w T's;
// - L = LookFrame((K0, K0, K0, K1), (KA or K1, K0, K0, K1), T'), then
//   Matrix::MultiplyTranslation(L, T');
// - X = Matrix::Inverse(R + 16) x L; S the identity with S[0][0] = S[1][1] =
//   D x Q and S[2][2] = D; r3 = 1.
// The mode picks the first of each pair for m = 0.
PPC_FUNC_IMPL(__imp__sub_820D1EB8) {
    using namespace compute_calls;
    guest_frames::Open(ctx, base, kComputeFrame, kComputeSaved, kComputeSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);
    ctx.r30 = Low32(ctx.r4);
    ctx.r29 = Low32(ctx.r5);
    ctx.r28 = Low32(ctx.r6);
    ctx.r27 = Low32(ctx.r7);
    ctx.r26 = Low32(ctx.r9);
    const bool mode0 = Low32(ctx.r26) == 0;  // cmpwi cr6,r26,0

    const uint32_t axis = Low32(ctx.r1) + kAxisPoint;
    ctx.f0 = LoadK(ctx, base, mode0 ? k::kK1 : k::kKA);  // beq cr6; lfs f0,K1 / KA
    Stfs(base, axis + 0, ctx.f0);
    ctx.f13 = LoadK(ctx, base, k::kK0);
    Stfs(base, axis + 4, ctx.f13);
    Stfs(base, axis + 8, ctx.f13);
    ctx.f12 = LoadK(ctx, base, k::kK1);
    Stfs(base, axis + 12, ctx.f12);
    race_camera_steps::TransformStep(ctx, base, Low32(ctx.r1) + kP, Low32(ctx.r30), axis, kPoint);
    EnterScalar(ctx);

    const uint32_t p = Low32(ctx.r1) + kP, w = Low32(ctx.r31) + pf::kPlaneNormal;
    ctx.f0 = Fmuls(Lfs(base, p + 0), Lfs(base, w + 0));              // fmuls f0,f13,f12
    ctx.f0 = Fmadds(Lfs(base, p + 4), Lfs(base, w + 4), ctx.f0);     // fmadds f0,f11,f10,f0
    ctx.f31 = Fmadds(Lfs(base, p + 8), Lfs(base, w + 8), ctx.f0);    // fmadds f31,f9,f8,f0: D
    ctx.f0 = LoadK(ctx, base, k::kK0);
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);  // fcmpu cr6,f31,f0
    if (!ctx.cr6.gt) {                // bgt cr6
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kComputeFrame, kComputeSaved, kComputeSavedFloats);
        return;
    }

    ctx.r5 = Low32(ctx.r30);                       // mr r5,r30
    ctx.r4 = Low32(ctx.r31) + pf::kPartMatrix;  // addi r4,r31,16
    ctx.r3 = Low32(ctx.r1) + kN;                   // addi r3,r1,112
    Call(ctx, base, &sub_8209BD50, kMultiply);     // Matrix::Multiply
    race_camera_steps::TransformStep(ctx, base, Low32(ctx.r1) + kT, Low32(ctx.r1) + kN, Low32(ctx.r27),
                                     kTransform);
    EnterScalar(ctx);

    const uint32_t t = Low32(ctx.r1) + kT;
    ctx.f0 = Lfs(base, t + 8);                            // lfs f0,184(r1): T.z
    ctx.f13 = LoadK(ctx, base, mode0 ? k::kKC : k::kKD);
    ctx.f12 = LoadK(ctx, base, k::kKE);
    ctx.f30 = Fmadds(ctx.f0, ctx.f13, ctx.f12);           // fmadds f30,f0,f13,f12
    ctx.f0 = LoadK(ctx, base, k::kKF);
    ctx.f30 = Fmuls(ctx.f30, ctx.f0);                     // fmuls f30,f30,f0
    ctx.r11 = Lis(k::kKG);
    ctx.f0 = Lfd(base, Join(ctx.r11, Low(k::kKG)));        // lfd f0,KG(r11)
    ctx.f30 = Frsp(Fmul(ctx.f30, ctx.f0));                // fmul f30,f30,f0; frsp f30,f30
    ctx.f0 = LoadK(ctx, base, mode0 ? k::kKH : k::kKI);
    ctx.f30 = Fmuls(ctx.f0, ctx.f30);                     // fmuls f30,f0,f30
    ctx.f0 = Fabs(ctx.f30);                               // fabs f0,f30
    ctx.f13 = LoadK(ctx, base, k::kKJ);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    if (ctx.cr6.lt) ctx.f30 = Fmuls(ctx.f30, ctx.f13);    // bge cr6; fmuls f30,f30,f13
    ctx.f0 = LoadK(ctx, base, k::kKL);
    Fcmpu(ctx.cr6, ctx.f30, ctx.f0);
    if (ctx.cr6.lt) {
        ctx.f30 = ctx.f0;  // fmr f30,f0
    } else {
        ctx.f0 = LoadK(ctx, base, k::kKU);
        Fcmpu(ctx.cr6, ctx.f30, ctx.f0);
        if (ctx.cr6.gt) ctx.f30 = ctx.f0;
    }

    ctx.f0 = Lfs(base, t + 0);
    ctx.f13 = Lfs(base, t + 4);
    ctx.f12 = Lfs(base, t + 8);
    Normalise(ctx);
    const uint32_t tp = Low32(ctx.r1) + kTPrime;
    ctx.f10 = LoadK(ctx, base, k::kKB);
    Stfs(base, tp + 0, Fsubs(Lfs(base, t + 0), Fmuls(ctx.f0, ctx.f10)));   // fmuls; fsubs
    Stfs(base, tp + 4, Fsubs(Lfs(base, t + 4), Fmuls(ctx.f13, ctx.f10)));
    Stfs(base, tp + 8, Fsubs(Lfs(base, t + 8), Fmuls(ctx.f12, ctx.f10)));
    ctx.r11 = PPC_LOAD_U32(t + 12);  // lwz r11,188(r1)
    PPC_STORE_U32(tp + 12, Low32(ctx.r11));

    const uint32_t position = Low32(ctx.r1) + kLookPosition, a = Low32(ctx.r1) + kLookA;
    ctx.f0 = LoadK(ctx, base, k::kK0);
    ctx.f13 = LoadK(ctx, base, k::kK1);
    Stfs(base, position + 0, ctx.f0);
    Stfs(base, position + 4, ctx.f0);
    Stfs(base, position + 8, ctx.f0);
    Stfs(base, position + 12, ctx.f13);
    ctx.f12 = LoadK(ctx, base, mode0 ? k::kKA : k::kK1);
    Stfs(base, a + 0, ctx.f12);
    Stfs(base, a + 4, ctx.f0);
    Stfs(base, a + 8, ctx.f0);
    Stfs(base, a + 12, ctx.f13);
    ctx.r6 = tp;
    ctx.r5 = a;
    ctx.r4 = position;
    ctx.r3 = Low32(ctx.r1) + kL;
    Call(ctx, base, &sub_820D1D70, kLook);  // ModelDraw::LookFrame
    ctx.r5 = Low32(ctx.r1) + kTPrime;
    ctx.r4 = Low32(ctx.r1) + kL;
    ctx.r3 = Low32(ctx.r1) + kL;
    Call(ctx, base, &sub_820B0D68, kTranslate);  // Matrix::MultiplyTranslation
    ctx.r4 = Low32(ctx.r31) + pf::kPartMatrix;
    ctx.r3 = Low32(ctx.r1) + kRInverse;
    Call(ctx, base, &sub_820A9988, kInverse);  // Matrix::Inverse
    ctx.r5 = Low32(ctx.r1) + kL;
    ctx.r4 = Low32(ctx.r1) + kRInverse;
    ctx.r3 = Low32(ctx.r28);
    Call(ctx, base, &sub_8209BD50, kPlace);  // Matrix::Multiply

    EnterScalar(ctx);
    StoreIdentity(ctx, base, Low32(ctx.r29));
    ctx.f0 = Fmuls(ctx.f31, ctx.f30);  // fmuls f0,f31,f30
    Stfs(base, Low32(ctx.r29) + 0, ctx.f0);
    Stfs(base, Low32(ctx.r29) + 20, ctx.f0);
    Stfs(base, Low32(ctx.r29) + 40, ctx.f31);
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kComputeFrame, kComputeSaved, kComputeSavedFloats);
}
