/*
 * Copies a guest text into a host string, bounding the search for its zero by both the limit and
 * the window's end.
 */
#include "kernel/guest_text.h"

#include <algorithm>
#include <cstring>

namespace kivo::kernel {

std::string ReadGuestText(const uint8_t* base, uint32_t address, size_t limit) {
    // At 0xFFFFFFF0, for example, 16 bytes are left.
    const uint64_t room = (uint64_t{1} << 32) - address;  // bytes left before the window ends
    const size_t most = static_cast<size_t>(std::min<uint64_t>(limit, room));
    const auto* first = base + address;
    const void* zero = std::memchr(first, 0, most);
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - first) : most;
    return std::string(reinterpret_cast<const char*>(first), length);
}

}  // namespace kivo::kernel
