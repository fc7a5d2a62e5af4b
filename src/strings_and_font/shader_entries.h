// The font's pixel shader entries, written at start-up by the static
// initialiser sub_825D9590: four records of 12 bytes at 0x826C5C04, record i
// {the address of entry name i (word i at 0x8260333C), the name's length in
// bytes before its 0 byte, 0}. Its override runs InitShaderEntries behind
// native_strings_and_font and leaves every register as it came.
#pragma once

#include <cstdint>

namespace strings_and_font {

void InitShaderEntries(uint8_t* base);

}  // namespace strings_and_font
