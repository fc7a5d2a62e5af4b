// The wide string functions and mbtowc's single-byte path.
#include "c_runtime/mem_guest_access.h"
#include "c_runtime/string_functions.h"
#include "guest/once_log.h"

namespace c_runtime {
namespace {

// Works on strings of two-byte guest units, advancing guest addresses by kUnit and stopping at a
// zero unit. Length and concatenation share UnitsBeforeZero, and concatenation finishes through
// Wcscpy.
constexpr uint32_t kUnit = 2;

uint32_t UnitsBeforeZero(const uint8_t* base, uint32_t text) {
    uint32_t units = 0;
    while (LoadUnit(base, text + kUnit * units) != 0) ++units;
    return units;
}

}  // namespace

uint32_t Wcslen(uint8_t* base, uint32_t text) {
    QEL_LOG_ONCE("sub_825A9958 wcslen");
    return UnitsBeforeZero(base, text);
}

void Wcscpy(uint8_t* base, uint32_t destination, uint32_t source) {
    for (;;) {
        const uint16_t unit = LoadUnit(base, source);
        StoreUnit(base, destination, unit);
        // Tested after the store, so the terminator is copied too and an empty source still writes
        // one unit.
        if (unit == 0) return;
        source += kUnit;
        destination += kUnit;
    }
}

void Wcscat(uint8_t* base, uint32_t destination, uint32_t source) {
    // The copy starts on the destination's zero unit, replacing it with the source's first unit.
    Wcscpy(base, destination + kUnit * UnitsBeforeZero(base, destination), source);
}

int Wcscmp(uint8_t* base, uint32_t a, uint32_t b) {
    for (;; a += kUnit, b += kUnit) {
        const uint16_t unit_a = LoadUnit(base, a);
        const uint16_t unit_b = LoadUnit(base, b);
        if (unit_a != unit_b) return unit_a < unit_b ? -1 : 1;
        // Checking one side is enough, as the units are equal here; if only one string had ended,
        // they would have differed above.
        if (unit_a == 0) return 0;
    }
}

int Mbtowc(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count) {
    QEL_LOG_ONCE("sub_825B7EC8 mbtowc");
    if (source == 0 || count == 0) return 0;
    const uint8_t c = LoadByte(base, source);
    // The byte is zero-extended, so 0xE9 becomes 0x00E9. A zero byte is stored as well, though the
    // result is then 0.
    if (destination != 0) StoreUnit(base, destination, c);
    return c != 0 ? 1 : 0;
}

}  // namespace c_runtime
