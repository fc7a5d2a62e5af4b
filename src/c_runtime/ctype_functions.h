// The character classes as the title's standard library keeps them: tables of
// big-endian 16-bit class entries, one per character code, read in place.
#pragma once

#include <cstdint>

// The locale record, its offsets and the space and lead-byte bits.
#include "c_runtime/number_guest_data.h"

namespace c_runtime {

// The guest word that points to the character-class table (entry 0 for code 0;
// the entry for -1 lies just before it).
inline constexpr uint32_t kCharClassTablePointer = 0x8266BC10;
inline constexpr uint32_t kClassUpper = 0x0001;
inline constexpr uint32_t kClassLower = 0x0002;
inline constexpr uint32_t kClassDigit = 0x0004;
inline constexpr uint32_t kClassAlpha = 0x0100;

inline constexpr uint32_t kIsAlphaMask = kClassAlpha | kClassUpper | kClassLower;  // 0x0103
inline constexpr uint32_t kIsDigitMask = kClassDigit;                              // 0x0004
inline constexpr uint32_t kIsAlnumMask = kIsAlphaMask | kClassDigit;              // 0x0107

// toupper (sub_825A8600) and tolower (sub_825A8618): only the 26 ASCII
// letters change, whatever the locale. The step to add to the argument.
constexpr int ToUpperStep(int c) { return static_cast<uint32_t>(c) - 'a' < 26u ? -32 : 0; }
constexpr int ToLowerStep(int c) { return static_cast<uint32_t>(c) - 'A' < 26u ? 32 : 0; }

// isalpha, isdigit, isalnum (sub_825AB020, sub_825AB040, sub_825AB0A0): the
// class entry of c AND mask, not reduced to 0 or 1.
uint32_t CTypeC(uint8_t* base, uint32_t c, uint32_t mask);

// int isleadbyte(int) (sub_825B6898): the locale's entry for c's low byte AND 0x8000.
uint32_t IsLeadByte(uint8_t* base, uint32_t c);

// The entry of a character code in a class table.
uint16_t ClassEntry(const uint8_t* base, uint32_t table, uint32_t c);

}  // namespace c_runtime
