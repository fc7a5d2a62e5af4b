// Matrix products: element (i, j) is the vector unit's four-lane dot of row i
// of A and column j of B, ((p3 + p2) + (p1 + p0)), with denormal operands
// read as zero and denormal results flushed, in one scoped flush zone.
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "matrix_math/products.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_dot.h"

namespace matrix_math {
namespace {

using vector_library::Pin;

struct Matrix {
    float e[16];  // row-major
};

Matrix Load(const uint8_t* base, uint32_t m) {
    Matrix out;
    for (uint32_t k = 0; k < 16; ++k) out.e[k] = guest::load_be<float>(base, m + 4 * k);
    return out;
}

Matrix Product(Matrix a, const Matrix& b) {
    Matrix out;
    vector_library::FlushZone zone;
    float columns[4][4];
    for (int k = 0; k < 16; ++k) Pin(a.e[k]);
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) {
            columns[j][k] = b.e[4 * k + j];
            Pin(columns[j][k]);
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            out.e[4 * i + j] = vector_library::VectorUnitDot4InZone(&a.e[4 * i], columns[j]);
            Pin(out.e[4 * i + j]);
        }
    return out;
}

}  // namespace

void Multiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_8209BD50 Matrix::Multiply");
    const Matrix product = Product(Load(base, a), Load(base, b));
    const uint32_t rows = out & ~15u;
    for (uint32_t k = 0; k < 16; ++k) guest::store_be<float>(base, rows + 4 * k, product.e[k]);
}

void MultiplyUnaligned(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_822B8F78 Matrix::MultiplyUnaligned");
    const Matrix product = Product(Load(base, a), Load(base, b));
    for (uint32_t k = 0; k < 16; ++k) guest::store_be<float>(base, out + 4 * k, product.e[k]);
}

}  // namespace matrix_math
