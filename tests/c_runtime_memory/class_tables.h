// The title's character-class data as the tests build it: the locale record's
// information with its own class table, and the table the class functions
// read through 0x8266BC10, at addresses of the tests' choosing.
#pragma once

#include <cstdint>

#include "c_runtime/ctype_functions.h"
#include "support/guest_image.h"

namespace memory_tests {

inline constexpr uint32_t kLocaleInformation = test_support::kScratch + 0x20000;
inline constexpr uint32_t kLocaleTable = test_support::kScratch + 0x21002;  // entry 0; entry -1 before it
inline constexpr uint32_t kGlobalTable = test_support::kScratch + 0x22002;
inline constexpr uint16_t kEntryBeforeZero = 0x5A5A;

// Spaces, digits and the ASCII letters as the title's tables class them, plus
// a lead byte (0x81) and an accented lower-case letter (0xE1).
inline uint16_t ClassOf(int c) {
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 0x0008;
    if (c >= '0' && c <= '9') return 0x0084;
    if (c >= 'A' && c <= 'Z') return 0x0181;
    if (c >= 'a' && c <= 'z') return 0x0182;
    if (c == 0x81) return 0x8000;
    if (c == 0xE1) return 0x0102;
    return 0;
}

inline void WriteClassTable(const test_support::GuestImage& image, uint32_t table) {
    image.Write<uint16_t>(table - 2, kEntryBeforeZero);
    for (int c = 0; c < 256; ++c) image.Write<uint16_t>(table + 2 * c, ClassOf(c));
}

// Both tables, the locale's largest character length, and the two pointers.
inline void WriteClassData(const test_support::GuestImage& image, uint32_t max_char_length = 1) {
    WriteClassTable(image, kLocaleTable);
    WriteClassTable(image, kGlobalTable);
    image.Write<uint32_t>(c_runtime::kLocaleRecord, kLocaleInformation);
    image.Write<uint32_t>(kLocaleInformation + c_runtime::kLocaleClassTable, kLocaleTable);
    image.Write<uint32_t>(kLocaleInformation + c_runtime::kLocaleMaxCharLength, max_char_length);
    image.Write<uint32_t>(c_runtime::kCharClassTablePointer, kGlobalTable);
}

}  // namespace memory_tests
