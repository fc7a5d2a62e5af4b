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
}  // namespace detail

// load_be<uint32_t>(base, address): the value at a guest address (or at a byte
// offset of a host buffer that holds big-endian data).
template <class T>
inline T load_be(const uint8_t* base, uint64_t address) {
    using Bits = typename detail::BitsOf<T>::type;
    Bits bits;
    std::memcpy(&bits, base + address, sizeof(bits));
    return std::bit_cast<T>(byteswap(bits));
}

template <class T>
inline void store_be(uint8_t* base, uint64_t address, T value) {
    using Bits = typename detail::BitsOf<T>::type;
    Bits bits = byteswap(std::bit_cast<Bits>(value));
    std::memcpy(base + address, &bits, sizeof(bits));
}

}  // namespace kivo
