// Matrix::Copy as the title runs it: five passes over the sixteen words, the
// third by doublewords, each word or doubleword read before it is written.
// For separate ranges this is one 64-byte copy; for overlapping ranges the
// passes compose, and the same passes give the same words.
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "matrix_math/products.h"

namespace matrix_math {
namespace {

void WordPass(uint8_t* base, uint32_t dst, uint32_t src) {
    for (uint32_t k = 0; k < 16; ++k)
        guest::store_be<uint32_t>(base, dst + 4 * k, guest::load_be<uint32_t>(base, src + 4 * k));
}

void DoublewordPass(uint8_t* base, uint32_t dst, uint32_t src) {
    for (uint32_t k = 0; k < 8; ++k)
        guest::store_be<uint64_t>(base, dst + 8 * k, guest::load_be<uint64_t>(base, src + 8 * k));
}

}  // namespace

void Copy(uint8_t* base, uint32_t dst, uint32_t src) {
    QEL_LOG_ONCE("sub_820A0AC0 Matrix::Copy");
    WordPass(base, dst, src);
    WordPass(base, dst, src);
    DoublewordPass(base, dst, src);
    WordPass(base, dst, src);
    WordPass(base, dst, src);
}

}  // namespace matrix_math
