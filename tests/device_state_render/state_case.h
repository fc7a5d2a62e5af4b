// One row of a render-state table: a setter called with a value on a seeded
// device record (dirty words cleared, a few words set first), and the words
// it must leave. Both forms run; they must agree, the listed words must hold
// their expected bits with their other bits kept, every other word of the
// record must be as it was, and the dirty words must hold exactly the bits
// listed.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "support/device_forms.h"

namespace device_state_render_test {

// A guest word written before the call.
struct Preset {
    uint32_t address;
    uint32_t value;
};

// After the call, (word & mask) == bits and (word & ~mask) is as before.
struct Expected {
    uint32_t address;
    uint32_t mask;
    uint32_t bits;
};

struct StateCase {
    const char* name;
    uint32_t setter;  // guest address
    uint32_t value;
    std::vector<Preset> presets;
    std::vector<Expected> expected;
    test_support::DirtyWords dirty;  // from all zero
};

inline void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

// A device word (offset from the device) and an absolute guest word.
inline Preset Device(uint32_t offset, uint32_t value) { return {test_support::kDevice + offset, value}; }
inline Expected Word(uint32_t offset, uint32_t value) { return {test_support::kDevice + offset, ~0u, value}; }
inline Expected Bits(uint32_t offset, uint32_t mask, uint32_t bits) {
    return {test_support::kDevice + offset, mask, bits};
}

// Dirty words with the given bits of word 0, 1 and 2 of RegistersDirty.
inline test_support::DirtyWords Dirty(uint64_t w0, uint64_t w1 = 0, uint64_t w2 = 0) { return {{0, 0, w0, w1, w2}}; }
constexpr uint64_t Bit(unsigned n) { return uint64_t{1} << n; }

// The title's float constants the setters read, with values no hard-coded
// copy of the usual ones would match.
inline constexpr uint32_t kColorScale = 0x82002200u;       // 2.0
inline constexpr uint32_t kPointSizeScale = 0x82000C34u;   // 2.0
inline constexpr uint32_t kPointLimitScale = 0x820021ECu;  // 4.0
inline constexpr uint32_t kDepthBiasZero = 0x82000A34u;    // 1.0
void WriteTitleConstants(const test_support::GuestImage& image);

// The function the program's function table holds for a guest address
// (nullptr when none).
PPCFunc* ProgramFunction(uint32_t address);

// Runs the case through both forms (the value in r4 over a non-zero upper
// half) and checks it.
void CheckStateCase(const StateCase& c);

}  // namespace device_state_render_test
