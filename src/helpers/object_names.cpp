/*
 * Builds guest records as big-endian byte images in host arrays; placing them in guest memory is
 * left to the caller.
 */
#include "helpers/object_names.h"

#include <cstring>

#include "guest/byte_order.h"

namespace helpers {

std::array<uint8_t, kAnsiStringSize> AnsiString_Init(const char* text, uint32_t text_address) {
    std::array<uint8_t, kAnsiStringSize> image{};
    if (text == nullptr) return image;
    const auto length = static_cast<uint16_t>(std::strlen(text));
    guest::store_be<uint16_t>(image.data(), 0, length);
    // The maximum length also counts the terminating zero: "abc" gives 3 and 4.
    guest::store_be<uint16_t>(image.data(), 2, static_cast<uint16_t>(length + 1));
    guest::store_be<uint32_t>(image.data(), 4, text_address);
    return image;
}

std::array<uint8_t, kObjectAttributesSize> NamedObjectAttributes(uint32_t name_address) {
    std::array<uint8_t, kObjectAttributesSize> image{};
    guest::store_be<uint32_t>(image.data(), 0, kRootDirectoryNone);
    // Holds the guest address of the counted text record, not of its characters.
    guest::store_be<uint32_t>(image.data(), 4, name_address);
    guest::store_be<uint32_t>(image.data(), 8, kAttributesCaseInsensitive);
    return image;
}

void DebugOutput(const char*) {}

}  // namespace helpers
