// Matrix::Copy as the title runs it: five passes over the sixteen words, the
// third by doublewords, each word or doubleword read before it is written.
// For separate ranges the passes leave one plain 64-byte copy, which is what
// runs; for overlapping ranges the passes compose, and the same passes give
// the same words (a destination whole words above or below the source has
// their result computed directly).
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

// dst = src + 4q, 0 < q < 16. The first word pass reads each word q words
// after the one that wrote it, so it leaves the 16 + q words from src
// repeating with period q, every word the source word at its place in the
// period; each later pass, by words or by doublewords, copies word i + q from
// word i, which then holds that value already. So dst word k ends as source
// word k mod q: the passes' words, without the chain of each read waiting for
// the write before it.
void CopyWholeWordsAhead(uint8_t* base, uint32_t dst, uint32_t src, uint32_t q) {
    uint32_t period[15];
    for (uint32_t k = 0; k < q; ++k) period[k] = guest::load_be<uint32_t>(base, src + 4 * k);
    uint32_t place = 0;
    for (uint32_t k = 0; k < 16; ++k) {
        guest::store_be<uint32_t>(base, dst + 4 * k, period[place]);
        if (++place == q) place = 0;
    }
}

// dst = src - 4q, 0 < q < 16. Each pass, by words or by doublewords, reads
// every word before anything written in that pass could reach it, so it moves
// the words down by q: dst word k takes what stood q words above it. After the
// five passes dst word k holds source word k + tq, t the most steps (at most
// four more after the first) that stay within the source's sixteen words; the
// words above dst's end are never written, so a chain that reaches them stops
// there. kBehind[q][k] is that source word.
struct BehindTable {
    uint8_t source_word[16][16];
};
constexpr BehindTable MakeBehindTable() {
    BehindTable table{};
    for (uint32_t q = 1; q < 16; ++q)
        for (uint32_t k = 0; k < 16; ++k) {
            uint32_t word = k;
            for (uint32_t t = 0; t < 4 && word + q < 16; ++t) word += q;
            table.source_word[q][k] = static_cast<uint8_t>(word);
        }
    return table;
}
constexpr BehindTable kBehind = MakeBehindTable();
static_assert(kBehind.source_word[1][0] == 4 && kBehind.source_word[1][11] == 15 && kBehind.source_word[1][12] == 15);

void CopyWholeWordsBehind(uint8_t* base, uint32_t dst, uint32_t src, uint32_t q) {
    uint32_t source[16];
    for (uint32_t k = 0; k < 16; ++k) source[k] = guest::load_be<uint32_t>(base, src + 4 * k);
    for (uint32_t k = 0; k < 16; ++k) guest::store_be<uint32_t>(base, dst + 4 * k, source[kBehind.source_word[q][k]]);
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
    const uint32_t ahead = dst - src;
    if (ahead % 4 == 0 && ahead != 0 && ahead < kMatrixBytes) return CopyWholeWordsAhead(base, dst, src, ahead / 4);
    const uint32_t behind = src - dst;
    if (behind % 4 == 0 && behind != 0 && behind < kMatrixBytes)
        return CopyWholeWordsBehind(base, dst, src, behind / 4);
    WordPass(base, dst, src);
    WordPass(base, dst, src);
    DoublewordPass(base, dst, src);
    WordPass(base, dst, src);
    WordPass(base, dst, src);
}

}  // namespace matrix_math
