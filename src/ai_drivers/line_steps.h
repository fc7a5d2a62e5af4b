// What the line planning's natives share: the entry of a path index, the two
// rules every step applies (the step limit and the bounds clamp) and the
// title constants they read. Single-precision steps through the guest's own
// float helpers.
#pragma once

#include <bit>
#include <cstdint>

#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

namespace ai_drivers::line_steps {

using car_physics::guest_singles::PutSingle;
using car_physics::guest_singles::Single;

inline constexpr uint32_t kZero = 0x82000A34u;       // the zero of every step limit
inline constexpr uint32_t kLineScale = 0x82001070u;  // the approach target's and the exit's scale
inline constexpr uint32_t kStepShare = 0x82001BE4u;  // the share of the step limit per approach step

inline int16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
inline int32_t Int(uint8_t* base, uint32_t address) { return guest::load_be<int32_t>(base, address); }
inline void PutInt(uint8_t* base, uint32_t address, int32_t value) { guest::store_be<int32_t>(base, address, value); }

// The entry of path index i, 0 when i is not below entryCount.
inline uint32_t EntryOrNone(uint8_t* base, uint32_t path, int32_t i) {
    if (i >= Half(base, path + path::kEntryCount)) return 0;
    return PathEntry(base, path, i);
}

inline double LineOf(uint8_t* base, uint32_t e) { return Single(base, e + entry::kLineOffset); }

// The step limit: -r when r + d falls below the zero word, r when d - r
// rises above it, else d.
inline double StepLimit(uint8_t* base, double d, double r) {
    if (ppc_ops::Fadds(r, d) < Single(base, kZero)) return ppc_ops::Fneg(r);
    if (ppc_ops::Fsubs(d, r) > Single(base, kZero)) return r;
    return d;
}

// The entry's usable bounds applied to v.
inline double Bounds(uint8_t* base, uint32_t e, double v) {
    const double low = Single(base, e + entry::kLowBound);
    if (v < low) return low;
    const double high = Single(base, e + entry::kHighBound);
    if (v > high) return high;
    return v;
}

}  // namespace ai_drivers::line_steps
