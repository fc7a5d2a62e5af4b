// The overrides of the matrix core's inverse, transforms, quaternions and
// sine and cosine: each reads native_matrix_math on every call and runs the
// native or the translated form. Vector routines leave the flush bits set as
// their translated forms do; scalar routines clear them first.
#include <array>

#include "guest/fp_mode.h"
#include "guest/override.h"
#include "matrix_math/flags.h"
#include "matrix_math/inverse.h"
#include "matrix_math/quaternions.h"
#include "matrix_math/setup.h"
#include "matrix_math/sin_cos.h"
#include "matrix_math/transforms.h"
#include "qel_pch.h"

namespace matrix_math {
namespace {

// Guest addresses are 32 bits wide, so the upper half of the register is dropped: 0x182000000
// becomes 0x82000000.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

void LeaveVectorMode(PPCContext& ctx) {
    // Compares against the whole mask, so having just some of the flush bits set still leads to
    // the call.
    if ((ctx.fp_control & guest::kFlushBits) != guest::kFlushBits) guest::SetFlushMode(ctx);
}

void AdaptInverse(PPCContext& ctx, uint8_t* base) {
    // No mode is set beforehand, since Inverse opens its own flush zone. That zone is scoped, so
    // the context's mode is settled after the call for the guest code that follows.
    Inverse(base, Low(ctx.r3), Low(ctx.r4));
    LeaveVectorMode(ctx);
}

void AdaptObjectInverse(PPCContext& ctx, uint8_t* base) {
    ObjectInverse(base, Low(ctx.r3));
    // r4 must be set first, as both values derive from the object in r3. An object at 0x1000
    // leaves r4 = 0x10D0 and r3 = 0x1230; in the other order r4 would be off by 560.
    ctx.r4 = ctx.r3 + kObjectInverseSource;
    ctx.r3 = ctx.r3 + kObjectInverseResult;
    LeaveVectorMode(ctx);
}

void AdaptSwapXZ(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    Vec3SwapXZ(base, Low(ctx.r3));
}

void AdaptQuaternionMultiply(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    QuaternionMultiply(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

void AdaptQuaternionNormalizeSelf(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    QuaternionNormalizeSelf(base, Low(ctx.r3));
}

void AdaptSinCos(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    // f1 carries the angle in and the returned double out; r4 and r5 are the addresses for the
    // sine and the cosine, in that order.
    ctx.f1 = SinCos(base, ctx.f1, Low(ctx.r4), Low(ctx.r5));
}

void AdaptSetIdentity(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SetIdentity(base, Low(ctx.r3));
    // 48 is three rows of 16 bytes, so r3 ends at the fourth row: 0x2000 becomes 0x2030. The sum
    // is made in 32 bits, which also clears the upper half of the register.
    ctx.r3 = Low(ctx.r3) + 48u;  // as the last row copy of Matrix::Set leaves it
}

void AdaptFromQuaternion(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    FromQuaternion(base, Low(ctx.r3), Low(ctx.r4));
    // Must follow the native call, which still needs the destination in r3.
    ctx.r3 = ctx.r4;  // the squared length's argument
}

void AdaptMultiplyReversed(PPCContext& ctx, uint8_t* base) {
    // Handled as a vector routine like Inverse: nothing is cleared before the call, and the flush
    // bits are left set after it.
    MultiplyReversed(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
    LeaveVectorMode(ctx);
}

void AdaptInverseRotate(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    InverseRotate(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

void AdaptFromAxisAngle(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    // The scratch lies below the guest stack pointer, with the sine at r1 - 32 and the cosine at
    // r1 - 28. r1 itself is not moved.
    ctx.f1 = QuaternionFromAxisAngle(base, Low(ctx.r3), Low(ctx.r4), ctx.f1, Low(ctx.r1) - 32u);
}

void AdaptFromMatrix(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    QuaternionFromMatrix(base, Low(ctx.r3), Low(ctx.r4));
}

void AdaptXAxis(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    // The 64-byte matrix fills r1 - 96 to r1 - 33, also below the stack pointer.
    QuaternionXAxis(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r1) - 96u);
}

// The rotation is a template argument, so each axis gets its own function with the plain adapter
// signature that the override takes.
template <void (*Native)(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t)>
void AdaptRotation(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    // For an r1 that is a multiple of 16 the matrix fills r1 - 80 to r1 - 17; otherwise Rotate
    // rounds its start down.
    Native(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r1) - 80u);
    // Set without the test in LeaveVectorMode, since the bits were cleared at the top and Native
    // has no access to ctx.
    guest::SetFlushMode(ctx);  // the translated rotation ends in the vector product
}

}  // namespace

// For Vec4::Transform's callers (its override belongs to the debugging aids):
// the native transform as that override runs it, flush bits left set.
void AdaptVec4Transform(PPCContext& ctx, uint8_t* base) {
    // Defined outside the unnamed namespace so that other files can link to it. It has no override
    // and no table row here.
    Vec4Transform(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
    LeaveVectorMode(ctx);
}

}  // namespace matrix_math

// These stand at global scope, so the namespace is closed before them and the adapters are named
// in full. The adapters in the unnamed namespace are visible in this file alone, so their
// overrides have to stay here.
QEL_OVERRIDE(sub_820A9988, native_matrix_math, (&matrix_math::AdaptInverse))
QEL_OVERRIDE(sub_820A9BC8, native_matrix_math, (&matrix_math::AdaptObjectInverse))
QEL_OVERRIDE(sub_820AB688, native_matrix_math, (&matrix_math::AdaptSwapXZ))
QEL_OVERRIDE(sub_82293D78, native_matrix_math, (&matrix_math::AdaptQuaternionMultiply))
QEL_OVERRIDE(sub_82293F10, native_matrix_math, (&matrix_math::AdaptQuaternionNormalizeSelf))
QEL_OVERRIDE(sub_820B0E10, native_matrix_math, (&matrix_math::AdaptSinCos))
QEL_OVERRIDE(sub_822936E0, native_matrix_math, (&matrix_math::AdaptSetIdentity))
QEL_OVERRIDE(sub_822936F0, native_matrix_math, (&matrix_math::AdaptFromQuaternion))
QEL_OVERRIDE(sub_82293988, native_matrix_math, (&matrix_math::AdaptMultiplyReversed))
QEL_OVERRIDE(sub_82293998, native_matrix_math, (&matrix_math::AdaptInverseRotate))
QEL_OVERRIDE(sub_820A65F0, native_matrix_math, (&matrix_math::AdaptRotation<&matrix_math::RotateX>))
QEL_OVERRIDE(sub_820A67F8, native_matrix_math, (&matrix_math::AdaptRotation<&matrix_math::RotateY>))
QEL_OVERRIDE(sub_820A2D30, native_matrix_math, (&matrix_math::AdaptRotation<&matrix_math::RotateZ>))
QEL_OVERRIDE(sub_82293E68, native_matrix_math, (&matrix_math::AdaptFromAxisAngle))
QEL_OVERRIDE(sub_82293AD8, native_matrix_math, (&matrix_math::AdaptFromMatrix))
QEL_OVERRIDE(sub_82293DF0, native_matrix_math, (&matrix_math::AdaptXAxis))

namespace matrix_math {

// One row for each override above, in the same order, all pointing at the storage of the same
// flag, so the whole set switches together. The size is written by hand: a row too many fails to
// compile, but a row too few leaves a zeroed entry at the end, so change the count together with
// the list.
constexpr std::array<guest::OverrideRow, 16> kSecondHalfOverrides = {{
    {0x820A9988u, "sub_820A9988 Matrix::Inverse", &__imp__sub_820A9988, &sub_820A9988,
     &FLAGS_native_matrix_math_storage_},
    {0x820A9BC8u, "sub_820A9BC8 ObjectInverse", &__imp__sub_820A9BC8, &sub_820A9BC8,
     &FLAGS_native_matrix_math_storage_},
    {0x820AB688u, "sub_820AB688 Vec3::SwapXZ", &__imp__sub_820AB688, &sub_820AB688,
     &FLAGS_native_matrix_math_storage_},
    {0x82293D78u, "sub_82293D78 Quaternion::Multiply", &__imp__sub_82293D78, &sub_82293D78,
     &FLAGS_native_matrix_math_storage_},
    {0x82293F10u, "sub_82293F10 Quaternion::NormalizeSelf", &__imp__sub_82293F10, &sub_82293F10,
     &FLAGS_native_matrix_math_storage_},
    {0x820B0E10u, "sub_820B0E10 SinCos", &__imp__sub_820B0E10, &sub_820B0E10,
     &FLAGS_native_matrix_math_storage_},
    {0x822936E0u, "sub_822936E0 Matrix::SetIdentity", &__imp__sub_822936E0, &sub_822936E0,
     &FLAGS_native_matrix_math_storage_},
    {0x822936F0u, "sub_822936F0 Matrix::FromQuaternion", &__imp__sub_822936F0, &sub_822936F0,
     &FLAGS_native_matrix_math_storage_},
    {0x82293988u, "sub_82293988 Matrix::MultiplyReversed", &__imp__sub_82293988, &sub_82293988,
     &FLAGS_native_matrix_math_storage_},
    {0x82293998u, "sub_82293998 Matrix::InverseRotate", &__imp__sub_82293998, &sub_82293998,
     &FLAGS_native_matrix_math_storage_},
    {0x820A65F0u, "sub_820A65F0 Matrix::RotateX", &__imp__sub_820A65F0, &sub_820A65F0,
     &FLAGS_native_matrix_math_storage_},
    {0x820A67F8u, "sub_820A67F8 Matrix::RotateY", &__imp__sub_820A67F8, &sub_820A67F8,
     &FLAGS_native_matrix_math_storage_},
    {0x820A2D30u, "sub_820A2D30 Matrix::RotateZ", &__imp__sub_820A2D30, &sub_820A2D30,
     &FLAGS_native_matrix_math_storage_},
    {0x82293E68u, "sub_82293E68 Quaternion::FromAxisAngle", &__imp__sub_82293E68, &sub_82293E68,
     &FLAGS_native_matrix_math_storage_},
    {0x82293AD8u, "sub_82293AD8 Quaternion::FromMatrix", &__imp__sub_82293AD8, &sub_82293AD8,
     &FLAGS_native_matrix_math_storage_},
    {0x82293DF0u, "sub_82293DF0 Quaternion::XAxis", &__imp__sub_82293DF0, &sub_82293DF0,
     &FLAGS_native_matrix_math_storage_},
}};
// Checked at compile time, so a row copied for a new routine but left with its old address stops
// the build.
static_assert(guest::AddressesUnique(kSecondHalfOverrides));

}  // namespace matrix_math
