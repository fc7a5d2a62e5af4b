// The EDRAM allocation map: the record in guest memory that the surface code
// takes ranges of EDRAM tiles from, and the native functions over it. The
// translated allocator and these natives read and write the same record, so a
// range taken by one is taken for the other.
#pragma once

#include <cstdint>

namespace graphics::edram {

// The record, 804 bytes, every word big-endian.
namespace map {
inline constexpr uint32_t kCriticalSection = 0;  // 28 bytes: the title's own lock; the natives leave it alone
inline constexpr uint32_t kCriticalSectionSize = 28;
inline constexpr uint32_t kFreeUnits = 28;       // u32: units not taken
inline constexpr uint32_t kBitmap = 32;          // 192 words, unit u = bit (31 - u % 32) of word u / 32; 1 = taken
inline constexpr uint32_t kBitmapWords = 192;
inline constexpr uint32_t kEndMarker = 800;      // u32: kEndMarkerValue
inline constexpr uint32_t kSize = 804;
}  // namespace map
static_assert(map::kCriticalSection + map::kCriticalSectionSize == map::kFreeUnits);
static_assert(map::kBitmap + 4 * map::kBitmapWords == map::kEndMarker);
static_assert(map::kEndMarker + 4 == map::kSize);

inline constexpr uint32_t kUnitCount = 32 * map::kBitmapWords;  // 6,144 tiles, three times the EDRAM
inline constexpr uint32_t kEndMarkerValue = 0x55555555u;
// The title's global word holding the record's address; 0 until the first allocation.
inline constexpr uint32_t kMapWord = 0x82953E20u;
// Memory attributes of the record: a zero-filled header block.
inline constexpr uint32_t kRecordAttributes = 0x64800000u;

// Edram::NextRun (0x822B5C90): the length of the first run of free units at
// or after position, position moved to the run's first unit; 0 when there is
// none, position then unchanged.
uint32_t NextRun(uint8_t* base, uint32_t map, uint32_t& position);

// Edram::Mark (0x822B5D70): sets (taken) or clears the bits of units start to end - 1.
void Mark(uint8_t* base, uint32_t map, uint32_t start, uint32_t end, bool taken);

struct AllocResult {
    bool ok;         // false only when the record could not be made
    bool found;      // false when no free run of the asked length exists
    uint32_t start;  // the first unit taken, when found
};

// Edram::Alloc (0x822B5EF8): the smallest free run that holds count units,
// the earliest of equal ones; the record is made on first use.
AllocResult Alloc(uint8_t* base, uint32_t count);

// Edram::Free (0x822B5EA8): gives units start to start + count - 1 back.
void Free(uint8_t* base, uint32_t start, uint32_t count);

}  // namespace graphics::edram
