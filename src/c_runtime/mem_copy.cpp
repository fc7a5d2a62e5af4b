// Guest-to-guest copies: the checked host copy and move other natives use, and
// the title's second copy routine.
#include <immintrin.h>

#include <cstring>

#include "c_runtime/guest_views.h"
#include "c_runtime/mem_functions.h"
#include "c_runtime/mem_guest_access.h"
#include "c_runtime/mem_host_bytes.h"

namespace c_runtime {

bool Memcpy(uint8_t* base, uint32_t destination, uint32_t source, uint32_t length) {
    if (length == 0) return true;
    if (MayShare(destination, length, source, length)) return false;  // also false when either leaves its view
    std::memcpy(base + destination, base + source, length);
    return true;
}

bool MemmoveDown(uint8_t* base, uint32_t destination, uint32_t source, uint32_t length) {
    if (length == 0) return true;
    if (!InOneView(destination, length) || !InOneView(source, length)) return false;
    if (!MayShare(destination, length, source, length)) {
        std::memcpy(base + destination, base + source, length);
        return true;
    }
    // Sharing through two views: the host addresses are two mappings of one
    // memory, so a host move could not tell which way to go.
    if (ViewOf(destination) != ViewOf(source)) return false;
    std::memmove(base + destination, base + source, length);
    return true;
}

namespace {

// The processor's 32-byte moves, where it has them: read once at start-up.
const bool g_wide_moves = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// 32-byte moves, and a copy of count bytes, 64 < count <= 256, as the first
// and the last 64 or 128 bytes (overlapping in the middle), every load before
// the first store. Named values rather than arrays: the compiler would move
// arrays of this size through the stack.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Load32(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2"), gnu::always_inline]] inline void Store32(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

[[gnu::target("avx2")]] void CopyMediumWide(uint8_t* destination, const uint8_t* source, uint32_t count) {
    const uint8_t* source_end = source + count;
    uint8_t* destination_end = destination + count;
    if (count > 128) {
        const __m256i h0 = Load32(source), h1 = Load32(source + 32), h2 = Load32(source + 64),
                      h3 = Load32(source + 96);
        const __m256i t0 = Load32(source_end - 128), t1 = Load32(source_end - 96), t2 = Load32(source_end - 64),
                      t3 = Load32(source_end - 32);
        Store32(destination, h0), Store32(destination + 32, h1), Store32(destination + 64, h2);
        Store32(destination + 96, h3);
        Store32(destination_end - 128, t0), Store32(destination_end - 96, t1), Store32(destination_end - 64, t2);
        Store32(destination_end - 32, t3);
        return;
    }
    const __m256i h0 = Load32(source), h1 = Load32(source + 32);
    const __m256i t0 = Load32(source_end - 64), t1 = Load32(source_end - 32);
    Store32(destination, h0), Store32(destination + 32, h1);
    Store32(destination_end - 64, t0), Store32(destination_end - 32, t1);
}

// Exactly the title's order: leading bytes, words read then written, trailing bytes.
void CopyForwardInOrder(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count) {
    while (count > 0 && (destination & 3u) != 0) {
        StoreByte(base, destination++, LoadByte(base, source++));
        --count;
    }
    for (uint32_t words = count / 4; words > 0; --words) {
        StoreRawWord(base, destination, LoadRawWord(base, source));
        destination += 4;
        source += 4;
    }
    for (uint32_t rest = count % 4; rest > 0; --rest) StoreByte(base, destination++, LoadByte(base, source++));
}

}  // namespace

void CopyMedium(uint8_t* destination, const uint8_t* source, uint32_t count) {
    if (g_wide_moves) return CopyMediumWide(destination, source, count);
    std::memcpy(destination, source, count);
}

void CopyForward(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count) {
    if (count == 0) return;
    if (InOneView(destination, count) && InOneView(source, count)) {
        if (!MayShare(destination, count, source, count)) {
            std::memcpy(base + destination, base + source, count);
            return;
        }
        // Within one view with the destination at or below the source, every
        // source byte is read before the ascending copy overwrites it: a move.
        if (ViewOf(destination) == ViewOf(source) && destination <= source) {
            std::memmove(base + destination, base + source, count);
            return;
        }
    }
    CopyForwardInOrder(base, destination, source, count);
}

}  // namespace c_runtime
