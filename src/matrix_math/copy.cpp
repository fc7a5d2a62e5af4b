// Matrix::Copy as the title runs it: five passes over the sixteen words, the
// third by doublewords, each word or doubleword read before it is written.
// For separate ranges the passes leave one plain 64-byte copy, which is what
// runs; for overlapping ranges the passes compose, and the same passes give
// the same words.
#include <cstring>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "matrix_math/products.h"

namespace matrix_math {
namespace {

constexpr uint32_t kMatrixBytes = 64;

void WordPass(uint8_t* base, uint32_t dst, uint32_t src) {
    for (uint32_t k = 0; k < 16; ++k)
        guest::store_be<uint32_t>(base, dst + 4 * k, guest::load_be<uint32_t>(base, src + 4 * k));
}

void DoublewordPass(uint8_t* base, uint32_t dst, uint32_t src) {
    for (uint32_t k = 0; k < 8; ++k)
        guest::store_be<uint64_t>(base, dst + 8 * k, guest::load_be<uint64_t>(base, src + 8 * k));
}

// Neither range reaches into the other, with addresses wrapping at 2^32.
bool Separate(uint32_t dst, uint32_t src) { return dst - src >= kMatrixBytes && src - dst >= kMatrixBytes; }

// The 64 bytes at `address` lie below the top of guest memory, unwrapped.
bool Unwrapped(uint32_t address) { return address <= 0u - kMatrixBytes; }

}  // namespace

void Copy(uint8_t* base, uint32_t dst, uint32_t src) {
    QEL_LOG_ONCE("sub_820A0AC0 Matrix::Copy");
    if (Separate(dst, src) && Unwrapped(dst) && Unwrapped(src)) {
        std::memcpy(base + dst, base + src, kMatrixBytes);
        return;
    }
    WordPass(base, dst, src);
    WordPass(base, dst, src);
    DoublewordPass(base, dst, src);
    WordPass(base, dst, src);
    WordPass(base, dst, src);
}

}  // namespace matrix_math
