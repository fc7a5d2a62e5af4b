// Character-class lookups in the title's own tables.
#include "c_runtime/ctype_functions.h"
#include "c_runtime/mem_guest_access.h"

namespace c_runtime {

// The address wraps at 32 bits, so c = 0xFFFFFFFF (-1) reads the entry at table - 2.
uint16_t ClassEntry(const uint8_t* base, uint32_t table, uint32_t c) { return LoadUnit(base, table + 2 * c); }

uint32_t CTypeC(uint8_t* base, uint32_t c, uint32_t mask) {
    return ClassEntry(base, LoadWord(base, kCharClassTablePointer), c) & mask;
}

uint32_t IsLeadByte(uint8_t* base, uint32_t c) {
    const uint32_t locale = LoadWord(base, kLocaleRecord);
    const uint32_t table = LoadWord(base, locale + kLocaleClassTable);
    // Cutting c to its low byte keeps the index within 0 to 255: -1 reads entry 255 here.
    return ClassEntry(base, table, c & 0xFFu) & kClassLeadByte;
}

}  // namespace c_runtime
