// The wide forms of the host copies and fills (mem_host_bytes.h): where the
// processor has 32-byte moves, they take over above 32 bytes and do ranges up
// to kMediumBytes inline too, for at those sizes the C library's call and
// size dispatch cost as much as the bytes. They are reached only from entries
// that the program's loader chose once (HostHasWideMoves), never through a
// test on each call.
#pragma once

#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "c_runtime/mem_host_bytes.h"

namespace c_runtime {

// Whether the processor has the 32-byte moves of the wide forms. For the
// resolvers that pick an entry when the program is loaded: that is before
// anything is set up, so no sanitizer may look at it.
[[gnu::no_sanitize("address", "thread", "undefined")]] inline bool HostHasWideMoves() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

// Plain inline functions, not forced inline, so that they may be compiled
// for the 32-byte moves: an entry built with those moves (gnu::target("avx2"))
// and flattened takes them inline.
inline constexpr uint32_t kMediumBytes = 256;

namespace detail {
[[gnu::target("avx2")]] inline __m256i Load32(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2")]] inline void Store32(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
}  // namespace detail

// CopyDisjoint, with 32 < count <= kMediumBytes copied here as the first
// and the last 32, 64 or 128 bytes, every load before the first store (a
// store between would make later loads wait on it whenever the two ranges lie
// at like offsets in their pages).
[[gnu::target("avx2")]] inline void CopyDisjointWide(uint8_t* destination, const uint8_t* source, uint32_t count) {
    using detail::Load32, detail::Store32;
    const uint8_t* source_end = source + count;
    uint8_t* destination_end = destination + count;
    // The tests are laid out for the title's most frequent copies, a few dozen
    // bytes: 16 to 32 run straight on from the entry's tests and 33 to 64 take
    // one jump. Each taken branch before the moves costs about a cycle; with
    // the tests in order of size, 16 to 32 bytes took two.
    if (count <= 64) [[likely]] {
        if (count <= 32) [[likely]] {
            if (count >= 16) [[likely]] return detail::CopyBothEnds<16>(destination, source, count);
            return CopyDisjoint(destination, source, count);
        }
        const __m256i h0 = Load32(source), t0 = Load32(source_end - 32);
        Store32(destination, h0), Store32(destination_end - 32, t0);
        return;
    }
    // Named values rather than arrays: the compiler would move arrays of
    // this size through the stack.
    if (count <= 128) {
        const __m256i h0 = Load32(source), h1 = Load32(source + 32);
        const __m256i t0 = Load32(source_end - 64), t1 = Load32(source_end - 32);
        Store32(destination, h0), Store32(destination + 32, h1);
        Store32(destination_end - 64, t0), Store32(destination_end - 32, t1);
        return;
    }
    if (count <= kMediumBytes) {
        const __m256i h0 = Load32(source), h1 = Load32(source + 32), h2 = Load32(source + 64), h3 = Load32(source + 96);
        const __m256i t0 = Load32(source_end - 128), t1 = Load32(source_end - 96), t2 = Load32(source_end - 64),
                      t3 = Load32(source_end - 32);
        Store32(destination, h0), Store32(destination + 32, h1), Store32(destination + 64, h2);
        Store32(destination + 96, h3);
        Store32(destination_end - 128, t0), Store32(destination_end - 96, t1), Store32(destination_end - 64, t2);
        Store32(destination_end - 32, t3);
        return;
    }
    std::memcpy(destination, source, count);
}

// FillBytes, with 32 < count <= 128 filled here from both ends, and up to
// kMediumBytes so too at a destination on a 32-byte boundary. Elsewhere,
// eight unaligned 32-byte stores ran well behind the host's memset here.
[[gnu::target("avx2")]] inline void FillBytesWide(uint8_t* destination, uint8_t value, uint32_t count) {
    using detail::Store32;
    // 16 to 32 bytes run straight on from the entry's tests, as copies do.
    if (count <= 32) [[likely]] {
        if (count >= 16) [[likely]] return detail::FillBothEnds<16>(destination, value, count);
        return FillBytes(destination, value, count);
    }
    // Each taken branch before the stores costs about a cycle: 33 to 64
    // bytes take one (with the test for the host's memset first, they took
    // two), and every longer fill is tested only after those stores.
    const __m256i bytes = _mm256_set1_epi8(static_cast<char>(value));
    uint8_t* end = destination + count;
    if (count <= 64) [[likely]] {
        Store32(destination, bytes), Store32(end - 32, bytes);
        return;
    }
    if (count <= 128) {
        Store32(destination, bytes), Store32(destination + 32, bytes), Store32(end - 64, bytes);
        Store32(end - 32, bytes);
        return;
    }
    if (count > kMediumBytes || (reinterpret_cast<uintptr_t>(destination) & 31) != 0) {
        std::memset(destination, value, count);
        return;
    }
    Store32(destination, bytes), Store32(destination + 32, bytes), Store32(destination + 64, bytes);
    Store32(destination + 96, bytes), Store32(end - 128, bytes), Store32(end - 96, bytes);
    Store32(end - 64, bytes), Store32(end - 32, bytes);
}

}  // namespace c_runtime
