// The one byte-order primitive for guest memory. Everything the title keeps in
// memory is big-endian; a float or double is the swapped word reinterpreted.
// The program's code reaches it as guest::load_be / guest::store_be.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kivo {

template <class T>
constexpr T byteswap(T value) {
    static_assert(std::is_integral_v<T>);
    if constexpr (sizeof(T) == 1) {
        return value;
    } else if constexpr (sizeof(T) == 2) {
        return static_cast<T>(__builtin_bswap16(static_cast<uint16_t>(value)));
    } else if constexpr (sizeof(T) == 4) {
        return static_cast<T>(__builtin_bswap32(static_cast<uint32_t>(value)));
    } else {
        return static_cast<T>(__builtin_bswap64(static_cast<uint64_t>(value)));
    }
}

namespace detail {
template <class T>
struct BitsOf {
    using type = T;
};
template <>
struct BitsOf<float> {
    using type = uint32_t;
};
template <>
struct BitsOf<double> {
    using type = uint64_t;
};

// The copies between a guest address and a host word. ThreadSanitizer sees an
// unaligned copy as a range access, which costs it several times a sized one;
// under it an aligned address takes the sized access (the same bytes checked).
template <class Bits>
inline void CopyIn(Bits* bits, const uint8_t* from) {
#if defined(__SANITIZE_THREAD__)
    if ((reinterpret_cast<uintptr_t>(from) & (sizeof(Bits) - 1)) == 0) {
        std::memcpy(bits, __builtin_assume_aligned(from, sizeof(Bits)), sizeof(Bits));
        return;
    }
#endif
    std::memcpy(bits, from, sizeof(Bits));
}

template <class Bits>
inline void CopyOut(uint8_t* to, Bits bits) {
#if defined(__SANITIZE_THREAD__)
    if ((reinterpret_cast<uintptr_t>(to) & (sizeof(Bits) - 1)) == 0) {
        std::memcpy(__builtin_assume_aligned(to, sizeof(Bits)), &bits, sizeof(Bits));
        return;
    }
#endif
    std::memcpy(to, &bits, sizeof(Bits));
}
}  // namespace detail

// load_be<uint32_t>(base, address): the value at a guest address (or at a byte
// offset of a host buffer that holds big-endian data).
template <class T>
inline T load_be(const uint8_t* base, uint64_t address) {
    using Bits = typename detail::BitsOf<T>::type;
    Bits bits;
    detail::CopyIn(&bits, base + address);
    return std::bit_cast<T>(byteswap(bits));
}

template <class T>
inline void store_be(uint8_t* base, uint64_t address, T value) {
    using Bits = typename detail::BitsOf<T>::type;
    Bits bits = byteswap(std::bit_cast<Bits>(value));
    detail::CopyOut(base + address, bits);
}

}  // namespace kivo
