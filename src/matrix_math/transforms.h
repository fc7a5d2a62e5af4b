// Vector transforms of the matrix core, natively.
#pragma once

#include <cstdint>

namespace matrix_math {

// sub_820AB560 Vec4::Transform(r3 out, r4 M, r5 v): out = v x M, each element
// the vector unit's four-lane dot; v read at v & ~15, M at its address, the
// result stored at out & ~15 after every read (out may be v).
void Vec4Transform(uint8_t* base, uint32_t out, uint32_t matrix, uint32_t v);

// sub_820AB688 Vec3::SwapXZ(r3 v): the words at v + 0 and v + 8 exchanged raw.
void Vec3SwapXZ(uint8_t* base, uint32_t v);

}  // namespace matrix_math

struct PPCContext;
namespace matrix_math {
// The register form of Vec4Transform for the override that wraps it: r3, r4,
// r5 in, the flush bits left set as the translated transform leaves them.
void AdaptVec4Transform(PPCContext& ctx, uint8_t* base);
}  // namespace matrix_math

namespace matrix_math {

// sub_820A65F0, sub_820A67F8, sub_820A2D30 Matrix::RotateX, Y, Z(r3 out, r4 in,
// r5 angle address): out = in x R(angle), R built in the 64 bytes at scratch
// (the caller's r1 - 80), the product reported to the draw state with the
// rotation's call-site tag.
void RotateX(uint8_t* base, uint32_t out, uint32_t in, uint32_t angle, uint32_t scratch);
void RotateY(uint8_t* base, uint32_t out, uint32_t in, uint32_t angle, uint32_t scratch);
void RotateZ(uint8_t* base, uint32_t out, uint32_t in, uint32_t angle, uint32_t scratch);

inline constexpr uint32_t kRotateXTag = 0x820A67E8u, kRotateYTag = 0x820A69F0u, kRotateZTag = 0x820A2F28u;

}  // namespace matrix_math
