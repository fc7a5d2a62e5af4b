// The matrix core's products and copy, natively. Matrices are 64-byte guest
// records of sixteen big-endian floats, row-major, element (i, j) at 16i + 4j.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace matrix_math {

// A matrix held in registers: row i, lane j = element (i, j), every bit of
// the guest's word.
struct MatrixRows {
    __m128 row[4];
};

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

// The words of MultiplyUnaligned(out, a, b) followed by
// MultiplyUnaligned(out, c, out), out = c x (a x b), from matrices held in
// registers: both products in one flush zone, only the second stored (the
// first, which the second overwrites whole, is never read from memory).
void MultiplyTwiceUnaligned(uint8_t* base, uint32_t out, const MatrixRows& a, const MatrixRows& b,
                            const MatrixRows& c);

// sub_820A0AC0 Matrix::Copy(r3 dst, r4 src): the title's five copy passes,
// raw words; for ranges that overlap the passes compose, separate ranges take
// the one copy the passes amount to.
void Copy(uint8_t* base, uint32_t dst, uint32_t src);

}  // namespace matrix_math
