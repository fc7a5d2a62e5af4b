// The aero part getters and the body-kit count, natively. The part tables
// stay in guest memory as the archive stored them (little-endian words); a
// getter copies one entry into the caller's record and swaps the copy, or
// writes the empty part from the title's K30 and K34 words. A copy is made
// here only where the title's memcpy would make a plain host copy of it;
// every other copy is handed back (false) to the translated getter, whose
// memcpy then does what it does with such ranges.
#include "car_specs/aero_parts.h"

#include <bit>
#include <cstring>

#include "c_runtime/guest_views.h"
#include "car_specs/car_record.h"
#include "car_specs/record_swaps.h"
#include "car_specs/records.h"
#include "guest/byte_order.h"

namespace car_specs {
namespace {

// Where tables 77 and 82 stand in the nine part-table addresses (table 74 at
// 0).
constexpr unsigned int kTable77 = 3;
constexpr unsigned int kTable82 = 8;
// Table 82's entries that CountBodyKits looks at: 0 and 1.
constexpr uint32_t kBodyKitEntries = 2;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// {K34, K34, K34, K34, K30, K30, 0}, and two zeros more in a 36-byte record.
// Both constants are read before the first store, so a record laid over the
// constants' own words receives them as they were.
void WriteEmptyPart(uint8_t* base, uint32_t out, uint32_t size) {
    const uint32_t k34 = Word(base, kK34);
    const uint32_t k30 = Word(base, kK30);
    for (const uint32_t word : empty_part::kK34Words) SetWord(base, out + word, k34);
    for (const uint32_t word : empty_part::kK30Words) SetWord(base, out + word, k30);
    SetWord(base, out + empty_part::kZeroWord, 0);
    if (size == aero_part::kSize36)
        for (const uint32_t word : empty_part::kZeroWords36) SetWord(base, out + word, 0);
}

}  // namespace

// The shared body of AeroParts::Get74 .. Get82 (r3 record, r4 the nine
// part-table addresses, r5 id): the empty part when the id chooses none,
// else entry id - 1 of table `index`, copied and swapped.
bool AeroPart(unsigned char* base, unsigned int out, const unsigned int* parts, int id, unsigned int index,
              unsigned int size, bool has) {
    if (!has) {
        WriteEmptyPart(base, out, size);
        return true;
    }
    // Any other copy is the translated getter's, through the title's memcpy.
    const uint32_t source = parts[index] + (static_cast<uint32_t>(id) - 1u) * size;
    if (!c_runtime::NativeCopyIsPlain(out, source, size)) return false;
    std::memcpy(base + out, base + source, size);
    if (size == aero_part::kSize36) {
        SwapAeroPart36(base, out);
    } else {
        SwapAeroPart(base, out);
    }
    return true;
}

// AeroPart* AeroParts::Get77(AeroPart* out, const AeroPart* const parts[9], int id)
bool AeroPart77(unsigned char* base, unsigned int out, const unsigned int* parts, int id) {
    guest::LogRunning(kGet77Label);
    return AeroPart(base, out, parts, id, kTable77, aero_part::kSize, ChoosesPart77(id));
}

// AeroPart36* AeroParts::Get82(AeroPart36* out, const AeroPart* const parts[9], int id)
bool AeroPart82(unsigned char* base, unsigned int out, const unsigned int* parts, int id) {
    guest::LogRunning(kGet82Label);
    return AeroPart(base, out, parts, id, kTable82, aero_part::kSize36, ChoosesPart(id));
}

// int CountBodyKits(const AeroPart* const parts[9])
//
// Each entry's first word is read as stored, little-endian, and compared as
// a float with K34: the byte reverse that the title's swap makes of it is
// the big-endian float the translated function compares. A NaN compares
// unequal and counts. Its adapter clears the flush bits first, so a denormal
// compares as itself, as under the translated fcmpu.
unsigned int CountBodyKits(unsigned char* base, unsigned int parts) {
    guest::LogRunning(kCountBodyKitsLabel);
    const uint32_t table = Word(base, parts + 4 * kTable82);
    const float k34 = std::bit_cast<float>(Word(base, kK34));
    unsigned int count = 0;
    for (uint32_t entry = 0; entry < kBodyKitEntries; ++entry) {
        const uint32_t stored = guest::byteswap(Word(base, table + aero_part::kSize36 * entry));
        if (std::bit_cast<float>(stored) != k34) ++count;
    }
    return count;
}

}  // namespace car_specs
