// The matrix core's products and copy, natively. Matrices are 64-byte guest
// records of sixteen big-endian floats, row-major, element (i, j) at 16i + 4j.
#pragma once

#include <cstdint>

namespace matrix_math {

// sub_8209BD50 Matrix::Multiply(r3 out, r4 A, r5 B): out = A x B. A and B are
// read whole first (out may be either); the four result rows are written at
// out & ~15, as the vector unit stores them.
void Multiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);
// The same with the control register's current value given by the caller
// (the context's image of it), so that it is not read again.
void Multiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t control);

// sub_822B8F78 Matrix::MultiplyUnaligned(r3 out, r4 A, r5 B): the same
// product written word by word at out exactly.
void MultiplyUnaligned(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);

// sub_820A0AC0 Matrix::Copy(r3 dst, r4 src): the title's five copy passes,
// raw words; for ranges that overlap the passes compose, separate ranges take
// the one copy the passes amount to.
void Copy(uint8_t* base, uint32_t dst, uint32_t src);

}  // namespace matrix_math
