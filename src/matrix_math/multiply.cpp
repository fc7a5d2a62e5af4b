// Matrix products: element (i, j) is the vector unit's four-lane dot of row i
// of A and column j of B, ((p3 + p2) + (p1 + p0)), with denormal operands
// read as zero and denormal results flushed, in one scoped flush zone.
//
// Row i of the product is computed four lanes at once: lane j of
// a_i3 * B3 is the product a_i3 * b_3j, and the lanes are summed in the same
// tree, so each element is the same three roundings of the same products as
// the one-element-at-a-time dot, with A's element first in every product.
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "matrix_math/products.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"

namespace matrix_math {
namespace {

using vector_library::AddLanes;
using vector_library::MulLanes;
using vector_library::Pin;

using Rows = MatrixRows;

Rows Load(const uint8_t* base, uint32_t m) {
    Rows out;
    for (uint32_t i = 0; i < 4; ++i) out.row[i] = vector_library::LoadLanes4(base, m + 16 * i);
    return out;
}

template <int K>
__m128 Broadcast(__m128 row) {
    return _mm_shuffle_ps(row, row, _MM_SHUFFLE(K, K, K, K));
}

// The product's rows, inside a flush zone the caller holds.
Rows ProductInZone(Rows a, Rows b) {
    Rows out;
    for (__m128& row : a.row) Pin(row);
    for (__m128& row : b.row) Pin(row);
    for (int i = 0; i < 4; ++i) {
        const __m128 p3 = MulLanes(Broadcast<3>(a.row[i]), b.row[3]);
        const __m128 p2 = MulLanes(Broadcast<2>(a.row[i]), b.row[2]);
        const __m128 p1 = MulLanes(Broadcast<1>(a.row[i]), b.row[1]);
        const __m128 p0 = MulLanes(Broadcast<0>(a.row[i]), b.row[0]);
        out.row[i] = AddLanes(AddLanes(p3, p2), AddLanes(p1, p0));
        Pin(out.row[i]);
    }
    return out;
}

Rows Product(Rows a, Rows b, uint32_t control) {
    vector_library::FlushZone zone(control);
    return ProductInZone(a, b);
}

void Store(uint8_t* base, uint32_t out, const Rows& product) {
    for (uint32_t i = 0; i < 4; ++i) vector_library::StoreLanes4(base, out + 16 * i, product.row[i]);
}

}  // namespace

void Multiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    Multiply(base, out, a, b, _mm_getcsr());
}

void Multiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t control) {
    Store(base, out & ~15u, Product(Load(base, a), Load(base, b), control));
    QEL_LOG_ONCE("sub_8209BD50 Matrix::Multiply");
}

void MultiplyUnaligned(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    Store(base, out, Product(Load(base, a), Load(base, b), _mm_getcsr()));
    QEL_LOG_ONCE("sub_822B8F78 Matrix::MultiplyUnaligned");
}

void MultiplyTwiceUnaligned(uint8_t* base, uint32_t out, const MatrixRows& a, const MatrixRows& b,
                            const MatrixRows& c) {
    Rows second;
    {
        vector_library::FlushZone zone;
        const Rows first = ProductInZone(a, b);
        second = ProductInZone(c, first);
    }
    Store(base, out, second);
}

}  // namespace matrix_math
