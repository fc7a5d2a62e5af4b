// The tire inch-up natively: one 92-byte tire record adapted to a rim n
// inches larger (or smaller), with the title's constants read from the guest
// image on every call.
#pragma once

#include <cstdint>

#include "guest/once_log.h"

namespace car_specs {

QEL_ONCE_LABEL(kInchUpLabel, "sub_820C46B8 Tire::InchUp")

// The tire record (92 bytes, two sets of 21 in every car specification): the
// floats the inch-up reads and writes. Every other byte is left alone.
namespace tire {
inline constexpr uint32_t kSize = 92;
inline constexpr uint32_t kRadius = 44;           // f32 read: times a constant, the outer size
inline constexpr uint32_t kWidth = 48;            // f32 the width; rewritten as a whole number of width steps
inline constexpr uint32_t kRootScaled = 64;       // f32 scaled by the ratio of the new to the old root term
inline constexpr uint32_t kRootScaledCopy = 68;   // f32 written only: the same value as +64
inline constexpr uint32_t kRimInches = 80;        // f32 the rim's diameter in inches; n added
inline constexpr uint32_t kProfile = 84;          // f32 sidewall over width; recomputed
inline constexpr uint32_t kSizeStep = 88;         // f32 written only: the size step's code, a whole number
}  // namespace tire

// The title's constants the inch-up reads, by guest address: single floats,
// but for the two doubles of the size step.
namespace inch_up_words {
inline constexpr uint32_t kRimStepGain = 0x82002204u;    // per inch of rim, the width's growth
inline constexpr uint32_t kProfileFactor = 0x82001FD4u;  // weighs width x profile against the rim in the root term
inline constexpr uint32_t kRootScale = 0x82002D10u;      // the root's factor in the root term
inline constexpr uint32_t kRadiusScale = 0x820021E8u;    // the radius to the outer size; the size step's scale
inline constexpr uint32_t kRimScale = 0x82002D0Cu;       // the old and new rim's inches in the root term
inline constexpr uint32_t kCircleScale = 0x82002CCCu;    // the circle factor under the root
inline constexpr uint32_t kOne = 0x82000A30u;            // K30, the one: added to the root and to the growth
inline constexpr uint32_t kWidthScale = 0x82001BDCu;     // the width to whole width steps; again in the size step
inline constexpr uint32_t kDiameterScale = 0x82002D28u;  // the new rim's inches against the outer size
inline constexpr uint32_t kWidthUnit = 0x820029D8u;      // the width of one whole step
inline constexpr uint32_t kHalf = 0x82001BE4u;           // halves the sidewall and the root term
inline constexpr uint32_t kRootFactor = 0x820029DCu;     // the root term's last factor
inline constexpr uint32_t kWidthLimit = 0x82002D24u;     // a new width below it keeps the size step's added double
inline constexpr uint32_t kWidthBase = 0x82002D20u;      // taken off the scaled width in the size step
inline constexpr uint32_t kStepScale = 0x82001FBCu;      // the scaled width's share of the size step
inline constexpr uint32_t kStepDouble = 0x820022B8u;     // double: the size step's factor, and taken off
inline constexpr uint32_t kBaseDouble = 0x82002D18u;     // double: the size step's base
}  // namespace inch_up_words

// void Tire::InchUp(Tire* tire /* r3 */, int n /* r4 */) (0x820C46B8): nothing
// for n = 0. Reached only from the native car specification copy, which has
// cleared the flush bits; the guest's stack temporaries of the translated
// form are not written.
void InchUp(unsigned char* base, unsigned int tire, int n);

}  // namespace car_specs
