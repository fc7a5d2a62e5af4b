// The records the platform's name calls build: the counted text and the
// object attributes that name an object by it.
#pragma once

#include <array>
#include <cstdint>

namespace helpers {

// Counted text (8 bytes): u16 length, u16 maximum length, u32 text address.
inline constexpr uint32_t kAnsiStringSize = 8;
// Object attributes (12 bytes): u32 root directory, u32 name address, u32 attributes.
inline constexpr uint32_t kObjectAttributesSize = 12;
inline constexpr uint32_t kRootDirectoryNone = 0xFFFFFFFC;
inline constexpr uint32_t kAttributesCaseInsensitive = 0x80;

// The big-endian image of the counted text over a host copy of the guest
// text at text_address; a null text gives all zeros.
std::array<uint8_t, kAnsiStringSize> AnsiString_Init(const char* text, uint32_t text_address);
// The big-endian image of the attributes naming an object by a counted text.
std::array<uint8_t, kObjectAttributesSize> NamedObjectAttributes(uint32_t name_address);

// The title's debug text output: nothing is written anywhere.
void DebugOutput(const char* text);

}  // namespace helpers
