/*
 * Copies a row of guest texels to the staging in one pass, swapping bytes and optionally widening
 * 16-bit texels. StageLinearRow checks the row against physical memory, picks the ConvertRow made
 * for its endian and widening from a table, and that converts 16-byte groups and then the
 * remainder.
 */
#include "graphics/texture_cache/linear_rows.h"

#include <array>
#include <cstring>

#include "graphics/physical_memory.h"
#include "graphics/texture_cache/texel_conversion.h"
#include "graphics/texture_cache/texel_lanes.h"

namespace native {
namespace {

// Whole 16-byte groups in registers; the last few bytes through the row
// conversions (they start a unit, 16 bytes being whole units).
template <uint32_t kEndian, bool kWiden>
void ConvertRow(const uint8_t* from, uint64_t bytes, uint8_t* out) {
    constexpr uint64_t kOutGroup = kWiden ? 32 : 16;
    uint64_t done = 0;
    // A 20-byte row takes one group here and leaves 4 bytes for the tail.
    for (; done + 16 <= bytes; done += 16, out += kOutGroup) lanes::ConvertGroup<kEndian, kWiden>(from + done, out);
    const uint64_t rest = bytes - done;
    if (rest == 0) return;
    uint8_t tail[16];
    // The swap works in place, so the tail is copied out first; the source is guest memory and
    // must not change.
    std::memcpy(tail, from + done, rest);
    SwapEndian(tail, rest, kEndian);
    if constexpr (kWiden) {
        Expand4444(tail, rest / 2, out);
    } else {
        std::memcpy(out, tail, rest);
    }
}

using RowConvert = void (*)(const uint8_t*, uint64_t, uint8_t*);

// The choice is made once per row, leaving the inner loop free of branches on the endian.
template <bool kWiden>
constexpr std::array<RowConvert, 4> kByEndian = {ConvertRow<0, kWiden>, ConvertRow<1, kWiden>, ConvertRow<2, kWiden>,
                                                 ConvertRow<3, kWiden>};

}  // namespace

void StageLinearRow(const uint8_t* base, uint64_t row_address, uint64_t bytes, uint32_t endian, bool widen,
                    uint8_t* out) {
    if (row_address + bytes > kPhysicalSize) {
        std::memset(out, 0, widen ? 2 * bytes : bytes);
        return;
    }
    const uint8_t* from = PhysicalByte(base, static_cast<uint32_t>(row_address));
    (widen ? kByEndian<true> : kByEndian<false>)[endian & 3](from, bytes, out);
}

}  // namespace native
