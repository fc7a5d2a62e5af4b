// The vector library's overrides. With the switch on, an adapter clears the
// context's flush bits (these routines are scalar code), takes the guest
// addresses from the low halves of r3... and scalars from f1, calls the
// native function and writes a float result into f1 as its double.
#include "vector_library/overrides.h"

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/flags.h"

namespace vector_library {
namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The arguments in register order (r3, r4, ... and f1).
template <auto Native>
void AdaptScalar(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    guest::Adapt<Native>(ctx, base);
}

// sqrtf takes only f1.
void AdaptSqrtf(PPCContext& ctx, uint8_t*) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = static_cast<double>(Sqrtf(ctx.f1));
}

// Vec4::ScaledFrom reads r3 and r5; r4 is not an argument.
void AdaptScaledFrom(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    Vec4ScaledFrom(base, Low(ctx.r3), Low(ctx.r5), ctx.f1);
}

// Vec3::Lerp reads r3, r5 and r6; r4 is not an argument.
void AdaptLerp(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    Vec3Lerp(base, Low(ctx.r3), Low(ctx.r5), Low(ctx.r6), ctx.f1);
}

// Vec3::Dot and Vec3::DotOf run under the mode the context holds: the
// control register is set from its image, never read.
void AdaptDot(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = static_cast<double>(Vec3DotUnder(base, Low(ctx.r3), Low(ctx.r4), ctx.fp_control));
}
void AdaptDotOf(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = static_cast<double>(Vec3DotOfUnder(base, Low(ctx.r3), Low(ctx.r4), ctx.fp_control));
}

}  // namespace

// One line per override: guest address, the title's name, the adapter.
#define QEL_VECTOR_OVERRIDES(X) \
    X(82293590, "sqrtf", (&AdaptSqrtf)) \
    X(822938F0, "Matrix::TransformPoint", (&AdaptScalar<&MatrixTransformPoint>)) \
    X(82294028, "Vec3::Add", (&AdaptScalar<&Vec3Add>)) \
    X(82294068, "Vec3::Sub", (&AdaptScalar<&Vec3Sub>)) \
    X(822940A8, "Vec4::ScaleTo", (&AdaptScalar<&Vec4ScaleTo>)) \
    X(822940E0, "Vec4::Copy", (&AdaptScalar<&Vec4Copy>)) \
    X(82294108, "Vec3::CrossW1", (&AdaptScalar<&Vec3CrossW1>)) \
    X(82294170, "Vec3::Dot", (&AdaptDot)) \
    X(822941B0, "Vec3::Normalize", (&AdaptScalar<&Vec3Normalize>)) \
    X(82294200, "Vec3::Direction", (&AdaptScalar<&Vec3Direction>)) \
    X(82294270, "Vec3::Length", (&AdaptScalar<&Vec3Length>)) \
    X(82294298, "Vec3::NormalizeSelf", (&AdaptScalar<&Vec3NormalizeSelf>)) \
    X(822942A0, "Vec3::Sum", (&AdaptScalar<&Vec3Sum>)) \
    X(822942E0, "Vec3::Difference", (&AdaptScalar<&Vec3Difference>)) \
    X(82294320, "Vec3::AddTo", (&AdaptScalar<&Vec3AddTo>)) \
    X(82294340, "Vec4::ScaleBy", (&AdaptScalar<&Vec4ScaleBy>)) \
    X(82294360, "Vec3::SubCopy", (&AdaptScalar<&Vec3SubCopy>)) \
    X(822943C8, "Vec3::AddCopy", (&AdaptScalar<&Vec3AddCopy>)) \
    X(82294430, "Vec4::Scaled", (&AdaptScalar<&Vec4Scaled>)) \
    X(82294470, "Vec4::ScaledFrom", (&AdaptScaledFrom)) \
    X(822944B0, "Vec3::ScaledCopy", (&AdaptScalar<&Vec3ScaledCopy>)) \
    X(82294518, "Vec3::Cross", (&AdaptScalar<&Vec3Cross>)) \
    X(82294568, "Vec3::Lerp", (&AdaptLerp)) \
    X(82294608, "Vec3::DotOf", (&AdaptDotOf))

// The overrides sub_<X>: extern "C", so the same functions the translated
// callers and the function table name.
#define QEL_VECTOR_OVERRIDE(address, name, adapter) QEL_OVERRIDE(sub_##address, native_vector_library, adapter)
QEL_VECTOR_OVERRIDES(QEL_VECTOR_OVERRIDE)
#undef QEL_VECTOR_OVERRIDE

#define QEL_VECTOR_ROW(address, name, adapter) \
    guest::OverrideRow{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, adapter, \
                       &FLAGS_native_vector_library_storage_},
constexpr std::array<guest::OverrideRow, kOverrideCount> kRows = {QEL_VECTOR_OVERRIDES(QEL_VECTOR_ROW)};
#undef QEL_VECTOR_ROW
static_assert(guest::AddressesUnique(kRows));

const std::array<guest::OverrideRow, kOverrideCount> kOverrides = kRows;

}  // namespace vector_library
