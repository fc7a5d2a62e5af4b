// Matrix set-up natively: the whole-matrix copy and the identity, rotation
// matrices from quaternions, the projection of a point, the reversed product
// and the inverse rotation of a vector.
#pragma once

#include <cstdint>

namespace matrix_math {

inline constexpr uint32_t kIdentityMatrix = 0x82953740u;  // built at start-up
inline constexpr uint32_t kFourthRow = 0x826382D0u;
inline constexpr uint32_t kTwoConstant = 0x820021E8u;
inline constexpr uint32_t kZeroConstant = 0x82000A34u;

// sub_822935A0 Matrix::Set(r3 dst, r4 src): four Vec4::Copy calls, row by row.
void Set(uint8_t* base, uint32_t dst, uint32_t src);
// sub_822936E0 Matrix::SetIdentity(r3 m): Set(m, the title's identity).
void SetIdentity(uint8_t* base, uint32_t m);
// sub_822936F0 Matrix::FromQuaternion(r3 m, r4 q): rows 0-2, columns 0-2 only.
void FromQuaternion(uint8_t* base, uint32_t m, uint32_t q);
// sub_822937D8 Matrix::FromQuaternionAndRow(r3 m, r4 q): and row 3 from the
// title's fourth-row constant.
void FromQuaternionAndRow(uint8_t* base, uint32_t m, uint32_t q);
// sub_82293600 Matrix::ProjectPoint(r3 out, r4 m, r5 p): (p x m) / w, out.w =
// the one word; every read before the first write (out may be p).
void ProjectPoint(uint8_t* base, uint32_t out, uint32_t m, uint32_t p);
// sub_82293988 Matrix::MultiplyReversed(r3 out, r4 a, r5 b): out = b x a.
void MultiplyReversed(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);
// sub_82293998 Matrix::InverseRotate(r3 out, r4 m, r5 v): v dotted with m's
// rotation rows, out.w = the zero word.
void InverseRotate(uint8_t* base, uint32_t out, uint32_t m, uint32_t v);

}  // namespace matrix_math
