// What the suspension's and the wheel axes' natives share: guest words read
// and written big-endian (guest_singles.h), the sign flip of a single, a
// wheel block's address, and the adapter of an override whose native returns
// r3 and hands back f1.
#pragma once

#include <bit>
#include <cstdint>

#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "kivo/ppc_context.h"
#include "vector_library/float_rules.h"

namespace car_physics::suspension_words {

using guest_singles::Float;
using guest_singles::PutByte;
using guest_singles::PutFloat;
using guest_singles::PutWord;
using guest_singles::Word;

// fneg: the sign bit flipped, NaNs included.
using vector_library::NegF;
inline uint32_t WheelAt(uint32_t vehicle, uint32_t w) { return vehicle + vehicle_record::Wheel(w); }

// The override's adapter: flush bits cleared, the native run on r3 with the
// frame at r1 - Frame, its r3 and f1 written back.
template <uint32_t (*Native)(uint8_t*, uint32_t, uint32_t, double*), uint32_t Frame>
void Adapt(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    double f1 = 0.0;
    ctx.r3 = Native(base, guest::Low(ctx.r3), guest::Low(ctx.r1) - Frame, &f1);
    ctx.f1 = f1;
}

}  // namespace car_physics::suspension_words
