// Translated functions: the wheels' ground contacts and the vehicle's ground
// frame (sub_820B4420), and the righting of a slow, overturned car
// (sub_820AFE90). Both ask the collision world's ground callback through
// CollisionWorld::CallCallback with a 64-byte query record in their own
// frame. Scalar code: the flush bits are cleared on entry.
#include <bit>
#include <cmath>
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

// Further words of the constant page at 0x82000000.
constexpr int32_t kHalfFactor = 7140;      // 0x82001BE4
constexpr int32_t kSpeedSquaredCap = 8152; // 0x82001FD8
constexpr int32_t kSmallAngleRatio = 10604;  // 0x8200296C
constexpr int32_t kDriftScale = 10744;     // 0x820029F8
constexpr int32_t kUprightSpeed = 8680;    // 0x820021E8
constexpr int32_t kUprightAgreement = 10696;  // 0x820029C8
// lis r11,-32107 / addi r4,r11,14144: M0 at 0x82953740.
constexpr uint64_t kIdentityPageHigh = 0xFFFFFFFF82950000ull;
constexpr int32_t kIdentityLow = 14144;

using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

// The query record's two w words before a ground query (stw of the zero).
void PrepareQuery(PPCContext& ctx, uint8_t* base, int32_t query) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + query + 28, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r1 + query + 44, static_cast<uint32_t>(ctx.r10));
}

// A frame row from a vector's x, y and z words with the one word as w.
void FrameRow(PPCContext& ctx, uint8_t* base, uint64_t row, uint64_t vector) {
    for (int32_t lane = 0; lane < 12; lane += 4) {
        ctx.r10 = PPC_LOAD_U32(vector + lane);
        PPC_STORE_U32(row + lane, static_cast<uint32_t>(ctx.r10));
    }
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(row + 12, static_cast<uint32_t>(ctx.r10));
}

void Cross(PPCContext& ctx, uint8_t* base, uint64_t out, uint64_t a, uint64_t b, uint32_t return_address) {
    ctx.r5 = b;
    ctx.r4 = a;
    ctx.r3 = out;
    ctx.lr = return_address;
    sub_82294518(ctx, base);  // Vec3::Cross
}

void NormalizeInPlace(PPCContext& ctx, uint8_t* base, uint64_t v, uint32_t return_address) {
    ctx.r4 = v;
    ctx.r3 = v;
    ctx.lr = return_address;
    sub_822941B0(ctx, base);  // Vec3::Normalize
}

void Dot(PPCContext& ctx, uint8_t* base, uint64_t a, uint64_t b, uint32_t return_address) {
    ctx.r4 = b;
    ctx.r3 = a;
    ctx.lr = return_address;
    sub_82294170(ctx, base);  // Vec3::Dot
}

// (first + second) in the frame, then x the half factor into out.
void Midpoint(PPCContext& ctx, uint8_t* base, uint64_t out, uint64_t first, uint64_t second, int32_t sum,
              uint32_t sum_return, uint32_t scale_return) {
    ctx.r5 = second;
    ctx.r4 = first;
    ctx.r3 = ctx.r1 + sum;
    ctx.lr = sum_return;
    sub_822942A0(ctx, base);  // Vec3::Sum
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kHalfFactor);
    ctx.r4 = ctx.r1 + sum;
    ctx.r3 = out;
    ctx.lr = scale_return;
    sub_82294430(ctx, base);  // Vec4::Scaled
}

}  // namespace

// sub_820B4420 Vehicle::UpdateWheelContacts(r3 vehicle), in a 304-byte frame
// (f30, f31, r27 to r31 saved): the query record at r1 + 176, the axle sums
// at +80 and +96, the body's velocity at +112 and the roll axis at +128.
// Per wheel: the ground under its hub; then the mean ground normal, the
// ground frame, the drift term, the yaw rate, the axles' point velocities,
// the velocity in the ground frame and the roll.
PPC_FUNC_IMPL(__imp__sub_820B4420) {
    EnterScalar(ctx);
    Open(ctx, base, 304, 5, 2);
    ctx.r31 = ctx.r3;

    // ground_normal x, y, z = zero (the sums and the normalisation below
    // give its w the one).
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 96, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r31 + 100, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r31 + 104, static_cast<uint32_t>(ctx.r10));

    ctx.r30 = ctx.r31 + 416;
    ctx.r29 = 0;
    do {
        PrepareQuery(ctx, base, 176);
        ctx.r5 = PPC_LOAD_U32(ctx.r30 + 20);  // contact
        ctx.r4 = ctx.r30 + 80;                // hub_position
        ctx.r3 = ctx.r1 + 176;
        ctx.lr = 0x820B4494;
        sub_820B8798(ctx, base);  // CollisionWorld::CallCallback
        ctx.f0 = Lfs(base, ctx.r1 + 196);  // normal y
        ctx.f13 = Lfs(base, ctx.r1 + 176);  // clearance
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        Stfs(base, ctx.r30 + 96, ctx.f0);
        CopyWords(ctx, base, ctx.r30 + 112, ctx.r1 + 192);
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + 228);
        PPC_STORE_U32(ctx.r30 + 20, static_cast<uint32_t>(ctx.r11));
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + 224);
        PPC_STORE_U32(ctx.r30 + 176, static_cast<uint32_t>(ctx.r11));
        ctx.r4 = ctx.r29;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B44D0;
        sub_820B0508(ctx, base);  // Vehicle::SurfaceValue
        ctx.f0 = Lfs(base, ctx.r30 + 96);
        ctx.f0 = Fadd(ctx.f0, ctx.f1);  // fadd
        ctx.f0 = Frsp(ctx.f0);
        Stfs(base, ctx.r30 + 96, ctx.f0);
        CopyWords(ctx, base, ctx.r30 + 160, ctx.r30 + 64);
        ctx.f13 = Lfs(base, ctx.r30 + 164);
        ctx.f0 = Lfs(base, ctx.r30 + 96);
        ctx.f13 = Fsubs(ctx.f13, ctx.f0);
        Stfs(base, ctx.r30 + 164, ctx.f13);
        ctx.r4 = ctx.r30 + 112;
        ctx.r3 = ctx.r31 + 96;
        ctx.lr = 0x820B4510;
        sub_82294320(ctx, base);  // Vec3::AddTo: ground_normal += contact_normal
        ctx.r30 = ctx.r30 + 368;
        ctx.r29 = static_cast<uint32_t>(ctx.r29) + 1;
    } while (static_cast<int32_t>(ctx.r29) < 4);

    // The axles' contact midpoints.
    Midpoint(ctx, base, ctx.r31 + 1904, ctx.r31 + 576, ctx.r31 + 944, 80, 0x820B4560, 0x820B4574);
    Midpoint(ctx, base, ctx.r31 + 2032, ctx.r31 + 1312, ctx.r31 + 1680, 96, 0x820B458C, 0x820B45A0);

    // The ground frame.
    NormalizeInPlace(ctx, base, ctx.r31 + 96, 0x820B45AC);
    Cross(ctx, base, ctx.r31 + 112, ctx.r31 + 96, ctx.r31 + 32, 0x820B45BC);
    NormalizeInPlace(ctx, base, ctx.r31 + 112, 0x820B45C8);
    Cross(ctx, base, ctx.r31 + 128, ctx.r31 + 112, ctx.r31 + 96, 0x820B45D8);
    NormalizeInPlace(ctx, base, ctx.r31 + 128, 0x820B45E4);
    FrameRow(ctx, base, ctx.r31 + 144, ctx.r31 + 112);
    FrameRow(ctx, base, ctx.r31 + 160, ctx.r31 + 96);
    FrameRow(ctx, base, ctx.r31 + 176, ctx.r31 + 128);

    // The drift term from the body's velocity L: q = min(L.L, cap), the
    // angle r between L and the forward axis, zero-cap x single(r x q).
    ctx.r27 = PPC_LOAD_U32(ctx.r31 + 336);
    CopyWords(ctx, base, ctx.r1 + 112, ctx.r27 + 32);
    Dot(ctx, base, ctx.r1 + 112, ctx.r1 + 112, 0x820B4640);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kSpeedSquaredCap);
    ctx.f31 = ctx.f1;
    if (ctx.f1 > ctx.f0) ctx.f31 = ctx.f0;  // fcmpu / bgt
    Dot(ctx, base, ctx.r1 + 112, ctx.r31 + 112, 0x820B4660);
    ctx.f30 = std::fabs(ctx.f1);
    Dot(ctx, base, ctx.r1 + 112, ctx.r31 + 128, 0x820B466C);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kSmallAngleRatio);
    ctx.f0 = Fmuls(ctx.f0, ctx.f30);
    ctx.f13 = std::fabs(ctx.f1);
    if (ctx.f0 > ctx.f13) {
        ctx.f1 = Fdiv(ctx.f1, ctx.f30);  // fdiv
    } else {
        ctx.f2 = ctx.f30;
        ctx.lr = 0x820B4694;
        sub_825A8770(ctx, base);  // atan2(side, |forward|)
    }
    ctx.f1 = Frsp(ctx.f1);
    ctx.f0 = Fmuls(ctx.f1, ctx.f31);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kDriftScale);
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);
    Stfs(base, ctx.r31 + 92, ctx.f0);

    // The yaw rate about the ground normal.
    Dot(ctx, base, ctx.r31 + 64, ctx.r31 + 96, 0x820B46B8);
    Stfs(base, ctx.r31 + 3112, ctx.f1);

    // The axles' point velocities, the velocity in the ground frame.
    ctx.r5 = ctx.r31 + 1888;
    ctx.r4 = ctx.r27;
    ctx.r3 = ctx.r31 + 1968;
    ctx.lr = 0x820B46D0;
    sub_820B68C0(ctx, base);  // RigidBody::PointVelocity
    ctx.r5 = ctx.r31 + 2016;
    ctx.r4 = ctx.r27;
    ctx.r3 = ctx.r31 + 2096;
    ctx.lr = 0x820B46E4;
    sub_820B68C0(ctx, base);
    ctx.r5 = ctx.r27 + 32;
    ctx.r4 = ctx.r31 + 144;
    ctx.r3 = ctx.r31 + 384;
    ctx.lr = 0x820B46F8;
    sub_82293998(ctx, base);  // Matrix::InverseRotate

    // The roll: (ground normal x body y axis) . forward axis.
    Cross(ctx, base, ctx.r1 + 128, ctx.r31 + 96, ctx.r31 + 16, 0x820B470C);
    Dot(ctx, base, ctx.r1 + 128, ctx.r31 + 112, 0x820B4718);
    Stfs(base, ctx.r31 + 88, ctx.f1);

    Close(ctx, base, 304, 5, 2);
}

// sub_820AFE90 Vehicle::UprightIfOverturned(r3 vehicle), in a 384-byte frame
// (r30, r31 saved): the matrix M at r1 + 192, the ground point P at +256,
// the quaternion at +272 and the query record at +288. A car slower than the
// threshold whose y axis has turned from the ground normal is set upright on
// the ground below its centre of mass.
PPC_FUNC_IMPL(__imp__sub_820AFE90) {
    EnterScalar(ctx);
    Open(ctx, base, 384, 2);
    ctx.r31 = ctx.r3;

    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + 48);
    ctx.f13 = Lfs(base, ctx.r11 + kUprightSpeed);
    if (!(ctx.f0 < ctx.f13)) goto done;  // fcmpu / bge (unordered counts as not less)
    Dot(ctx, base, ctx.r31 + 16, ctx.r31 + 96, 0x820AFEC8);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kUprightAgreement);
    if (!(ctx.f1 < ctx.f0)) goto done;

    // The ground under the centre of mass, with the vehicle's own record.
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 336);
    PrepareQuery(ctx, base, 288);
    ctx.r5 = PPC_LOAD_U32(ctx.r31 + 2984);
    ctx.r4 = ctx.r30 + 16;
    ctx.r3 = ctx.r1 + 288;
    ctx.lr = 0x820AFF00;
    sub_820B8798(ctx, base);  // CollisionWorld::CallCallback

    // M: identity, row 1 the ground normal, row 2 = n x V+2528, row 0 =
    // row 1 x row 2, each with the one as w and normalised.
    ctx.r11 = kIdentityPageHigh;
    ctx.r4 = ctx.r11 + kIdentityLow;
    ctx.r3 = ctx.r1 + 192;
    ctx.lr = 0x820AFF10;
    sub_822935A0(ctx, base);  // Matrix::Set
    FrameRow(ctx, base, ctx.r1 + 208, ctx.r1 + 304);
    Cross(ctx, base, ctx.r1 + 224, ctx.r1 + 208, ctx.r31 + 2528, 0x820AFF48);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r1 + 236, static_cast<uint32_t>(ctx.r10));
    NormalizeInPlace(ctx, base, ctx.r1 + 224, 0x820AFF5C);
    Cross(ctx, base, ctx.r1 + 192, ctx.r1 + 208, ctx.r1 + 224, 0x820AFF6C);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r1 + 204, static_cast<uint32_t>(ctx.r10));
    NormalizeInPlace(ctx, base, ctx.r1 + 192, 0x820AFF80);
    ctx.r4 = ctx.r1 + 192;
    ctx.r3 = ctx.r1 + 272;
    ctx.lr = 0x820AFF8C;
    sub_82293AD8(ctx, base);  // Quaternion::FromMatrix

    // P: the centre of mass lowered by the clearance.
    CopyWords(ctx, base, ctx.r1 + 256, ctx.r30 + 16);
    ctx.f0 = Lfs(base, ctx.r1 + 260);
    ctx.f13 = Lfs(base, ctx.r1 + 288);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    Stfs(base, ctx.r1 + 260, ctx.f0);

    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.r4 = ctx.r11 + 96;
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820AFFC0;
    sub_820B67E0(ctx, base);  // RigidBody::SetCenterOfMass
    ctx.r4 = ctx.r1 + 256;
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820AFFCC;
    sub_820B71B0(ctx, base);  // RigidBody::SetCenterOfMassPosition
    ctx.r4 = ctx.r1 + 272;
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820AFFD8;
    sub_820B71E8(ctx, base);  // RigidBody::SetOrientation
    ctx.r11 = 0;
    PPC_STORE_U8(ctx.r31 + 3132, static_cast<uint8_t>(ctx.r11));

done:
    Close(ctx, base, 384, 2);
}
