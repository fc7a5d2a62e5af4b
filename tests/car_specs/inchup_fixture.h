// What the inch-up's tests share: a tire record in guest memory between two
// guard words, its five read floats given by value and its other words by a
// pattern no step writes, and the two forms as the title's callers reach
// them: the translated function on the registers, and the native as the
// native refresh calls it, with the flush bits cleared first.
#pragma once

#include <bit>
#include <cstdint>

#include "car_record_values.h"
#include "car_specs/inch_up.h"
#include "guest/fp_mode.h"
#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace inchup_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
namespace tire = car_specs::tire;
namespace words = car_specs::inch_up_words;

using car_record_values::kGarbageHigh;
// Where the tire lies, with a guard word on each side.
inline constexpr uint32_t kTire = test_support::kScratch + 0x1000u;
// A tire whose words from +48 on lie past 2^32, at the bottom of memory.
inline constexpr uint32_t kWrappingTire = 0xFFFFFFD0u;

// The five floats the inch-up reads.
struct TireFloats {
    float radius, width, root_scaled, rim_inches, profile;
};

// A 205/55 tire on a 16-inch rim, its width in the unit in which the shared
// plausible set makes whole steps (width x 2 x growth): 102.5 gives 205
// steps before the growth.
inline constexpr TireFloats kPlausibleTire = {0.316f, 102.5f, 1.5f, 16.0f, 0.55f};

// The word a tire's untouched offset holds: a pattern no step computes.
constexpr uint32_t PatternWord(uint32_t offset) { return 0x5A5A0000u | offset; }
inline constexpr uint32_t kGuardBefore = 0xA1B2C3D4u;
inline constexpr uint32_t kGuardAfter = 0xD4C3B2A1u;

inline void WriteTire(const GuestImage& image, uint32_t address, const TireFloats& t) {
    for (uint32_t offset = 0; offset < tire::kSize; offset += 4) image.Write<uint32_t>(address + offset, PatternWord(offset));
    image.Write<uint32_t>(address - 4, kGuardBefore);
    image.Write<uint32_t>(address + tire::kSize, kGuardAfter);
    image.Write<float>(address + tire::kRadius, t.radius);
    image.Write<float>(address + tire::kWidth, t.width);
    image.Write<float>(address + tire::kRootScaled, t.root_scaled);
    image.Write<float>(address + tire::kRimInches, t.rim_inches);
    image.Write<float>(address + tire::kProfile, t.profile);
}

// An image with one set of the title's constants and the tire at `address`.
inline GuestImage TireImage(ConstantSet set, const TireFloats& t, uint32_t address = kTire) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, set);
    WriteTire(image, address, t);
    return image;
}

// The registers of a call: r3 the tire, r4 n, garbage above both.
inline PPCContext CallContext(uint32_t address, int32_t n) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbageHigh | address;
    ctx.r4 = kGarbageHigh | static_cast<uint32_t>(n);
    return ctx;
}

inline void RunTranslated(PPCContext& ctx, uint8_t* base) { __imp__sub_820C46B8(ctx, base); }
// As the native refresh reaches it: its adapter has cleared the flush bits.
inline void RunNative(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    car_specs::InchUp(base, static_cast<uint32_t>(ctx.r3), static_cast<int32_t>(static_cast<uint32_t>(ctx.r4)));
}

// The translated form's two red-zone temporaries, the conversions' words
// below r1, which the native does not write.
inline test_support::ScratchMask RedZoneMask(const PPCContext& ctx) {
    return {{{static_cast<uint32_t>(ctx.r1) - 16u, 16u}}};
}

inline float ReadFloat(const GuestImage& image, uint32_t address) { return image.Read<float>(address); }
inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace inchup_test
