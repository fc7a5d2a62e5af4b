// Big-endian access to guest memory for the runtime's own code: one swap
// primitive, with loads and stores named by width.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kivo::kernel {

template <class T>
constexpr T byteswap(T value) {
    static_assert(std::is_unsigned_v<T>);
    if constexpr (sizeof(T) == 1) {
        return value;
    } else if constexpr (sizeof(T) == 2) {
        return __builtin_bswap16(value);
    } else if constexpr (sizeof(T) == 4) {
        return __builtin_bswap32(value);
    } else {
        return __builtin_bswap64(value);
    }
}

// load_be<uint32_t>(base, address): the value at a guest address, or at a
// byte offset of a host buffer holding big-endian data.
template <class T>
inline T load_be(const uint8_t* base, uint64_t address) {
    T value;
    std::memcpy(&value, base + address, sizeof(value));
    return byteswap(value);
}

template <class T>
inline void store_be(uint8_t* base, uint64_t address, T value) {
    value = byteswap(value);
    std::memcpy(base + address, &value, sizeof(value));
}

}  // namespace kivo::kernel
