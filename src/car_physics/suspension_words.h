// What the suspension's and the wheel axes' natives share: guest words read
// and written big-endian, the sign flip of a single, a wheel block's address,
// and the adapter of an override whose native returns r3 and hands back f1.
#pragma once

#include <bit>
#include <cstdint>

#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "kivo/ppc_context.h"

namespace car_physics::suspension_words {

inline float F(uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
inline void SetF(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }
inline uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t word) { guest::store_be<uint32_t>(base, address, word); }
inline void SetByte(uint8_t* base, uint32_t address, uint8_t value) { guest::store_be<uint8_t>(base, address, value); }
// fneg: the sign bit flipped, NaNs included.
inline float Neg(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ 0x80000000u); }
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
