// The title's 12-byte multiplication and power-of-ten scaling, on work areas
// of 12-byte slots in working form. Internal to the conversions that use it:
// each including file gets its own copy.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "c_runtime/long_double12.h"
#include "c_runtime/number_guest_data.h"
#include "guest/byte_order.h"

namespace c_runtime {
namespace {

// A zero-initialised host work area; slots are named by their byte offset.
struct Frame {
    std::array<uint8_t, 200> bytes{};

    LongDouble12 Get(uint32_t slot) const { return LongDouble12::Load(bytes.data() + slot); }
    void Set(uint32_t slot, const LongDouble12& value) { value.Store(bytes.data() + slot); }
};

inline LongDouble12 Ld12Infinity(uint16_t sign) { return {static_cast<uint16_t>(sign | kLd12MaxExponent), 0x80000000u, 0, 0}; }

// The five 16-bit words of a mantissa and extension, word 0 the extension.
inline std::array<uint32_t, 5> Ld12Words(const LongDouble12& v) {
    return {v.extension, v.low & 0xFFFFu, v.low >> 16, v.high & 0xFFFFu, v.high >> 16};
}

inline bool Ld12FractionZero(const LongDouble12& v) { return (v.high | v.low | v.extension) == 0; }

// x = x * y, rounded to 80 bits to nearest with ties to even. The products
// of the lowest word pairs are never formed, and a carry out of a partial sum
// goes one word up only, as the title computes it.
inline void Ld12Mul(Frame& frame, uint32_t x_slot, uint32_t scratch_slot, uint32_t y_slot) {
    const LongDouble12 x = frame.Get(x_slot);
    const LongDouble12 y = frame.Get(y_slot);
    const uint16_t sign = (x.exponent ^ y.exponent) & kLd12SignBit;
    const int ex = x.BiasedExponent();
    const int ey = y.BiasedExponent();
    int sum = ex + ey;

    if (ex == kLd12MaxExponent || ey == kLd12MaxExponent || sum >= 0xBFFE) {
        frame.Set(x_slot, Ld12Infinity(sign));
        return;
    }
    if (sum <= 0x3FBF) {
        frame.Set(x_slot, LongDouble12{});
        return;
    }
    if (ex == 0) {
        ++sum;
        if (Ld12FractionZero(x)) {
            frame.Set(x_slot, LongDouble12{});
            return;
        }
    }
    if (ey == 0) {
        ++sum;
        if (Ld12FractionZero(y)) {
            frame.Set(x_slot, LongDouble12{});
            return;
        }
    }

    const auto xw = Ld12Words(x);
    const auto yw = Ld12Words(y);
    std::array<uint16_t, 7> acc{};  // word 6 only catches a carry that cannot occur
    for (int i = 0; i < 5; ++i) {
        for (int a = i; a < 5; ++a) {
            const int b = 4 + i - a;
            const uint32_t product = xw[a] * yw[b];
            const uint32_t before = acc[i] | (static_cast<uint32_t>(acc[i + 1]) << 16);
            const uint32_t after = before + product;
            acc[i] = static_cast<uint16_t>(after);
            acc[i + 1] = static_cast<uint16_t>(after >> 16);
            if (after < before) ++acc[i + 2];
        }
    }

    // The 96-bit accumulator, word 0 lowest.
    unsigned __int128 m = 0;
    for (int w = 5; w >= 0; --w) m = (m << 16) | acc[w];
    constexpr unsigned __int128 kMask96 = (static_cast<unsigned __int128>(1) << 96) - 1;
    constexpr unsigned __int128 kTop96 = static_cast<unsigned __int128>(1) << 95;

    sum -= 0x3FFE;
    while (static_cast<int16_t>(sum) > 0 && (m & kTop96) == 0) {
        m = (m << 1) & kMask96;
        --sum;
    }
    if (static_cast<int16_t>(sum) <= 0) {
        sum = static_cast<int16_t>(sum) - 1;
        bool lost = false;
        while (sum < 0) {
            lost |= (m & 1) != 0;
            m >>= 1;
            ++sum;
        }
        if (lost) m |= 1;
    }

    const uint32_t guard = static_cast<uint32_t>(m) & 0xFFFFu;
    if (guard > 0x8000u || (guard == 0x8000u && (m & 0x10000u) != 0)) {
        uint32_t mid = static_cast<uint32_t>(m >> 16);          // words 1-2
        uint32_t upper = static_cast<uint32_t>(m >> 48);        // words 3-4
        uint32_t top = static_cast<uint32_t>(m >> 80) & 0xFFFF;  // word 5
        if (++mid == 0 && ++upper == 0) {
            if (++top == 0x10000u) {
                top = 0x8000u;
                ++sum;
            }
        }
        m = (static_cast<unsigned __int128>(top) << 80) | (static_cast<unsigned __int128>(upper) << 48) |
            (static_cast<unsigned __int128>(mid) << 16) | guard;
    }

    // The product's top 96 bits stay in the scratch slot, as in the title's frame.
    for (int w = 0; w < 6; ++w) {
        const uint16_t word = static_cast<uint16_t>(m >> (16 * (5 - w)));
        frame.bytes[scratch_slot + 2 * w] = static_cast<uint8_t>(word >> 8);
        frame.bytes[scratch_slot + 2 * w + 1] = static_cast<uint8_t>(word);
    }

    if (sum >= kLd12MaxExponent) {
        frame.Set(x_slot, Ld12Infinity(sign));
        return;
    }
    LongDouble12 out;
    out.exponent = static_cast<uint16_t>(sign | sum);
    out.high = static_cast<uint32_t>(m >> 64);
    out.low = static_cast<uint32_t>(m >> 32);
    out.extension = static_cast<uint16_t>(m >> 16);
    frame.Set(x_slot, out);
}

// value = value * 10^power, with the title's powers-of-ten tables read from
// guest memory: 29 entries each, in groups of seven, group g holding
// 10^(k * 8^g) for k = 1 ... 7. Each entry whose extension is 0x8000 or more
// is lowered by one in its low mantissa word before it is used.
inline void MultTenPow(const uint8_t* base, Frame& frame, uint32_t value_slot, uint32_t scratch_slot,
                       uint32_t operand_slot, int power) {
    if (power == 0) return;
    const uint32_t table = power < 0 ? kNegativePowersOfTen : kPositivePowersOfTen;
    uint32_t rest = power < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(power)) : static_cast<uint32_t>(power);
    for (uint32_t group = 0; rest != 0; ++group, rest >>= 3) {
        const uint32_t digit = rest & 7u;
        if (digit == 0) continue;
        const uint32_t entry = table + (group * 7 + digit - 1) * kLd12Size;
        std::memcpy(frame.bytes.data() + operand_slot, base + entry, kLd12Size);
        LongDouble12 operand = frame.Get(operand_slot);
        if (operand.extension >= 0x8000u) {
            --operand.low;
            frame.Set(operand_slot, operand);
        }
        Ld12Mul(frame, value_slot, scratch_slot, operand_slot);
    }
}

}  // namespace
}  // namespace c_runtime
