// What the normalising tests share: the calls of each normaliser in its two
// forms, a mask list's place, the callee frames (not compared: the
// normalisers' frames hold only their own temporaries) and a run of one
// override in both forms that also leaves the native's outcome in the image.
#pragma once

#include <cstdint>
#include <vector>

#include "step_route.h"

namespace track_route_test {

inline constexpr uint32_t kMasks = test_support::kScratch + 0x2100;

// The frames below kStepEntryR1 that the translated normalisers open.
test_support::ScratchMask NormaliserFrames();

// u32 masks at kMasks as given (the test ends them itself).
void WriteMasks(const test_support::GuestImage& image, const std::vector<uint32_t>& masks);

// r3 the route, r4 kPosition, r5 and r6 as given, r1 kStepEntryR1, the
// flush bits set.
PPCContext NormaliseCall(uint32_t r5, uint32_t r6 = 0);

TwoForms NormalizeBackForms();
TwoForms NormalizeForwardForms();  // r5 the mask list

struct Normalised {
    uint32_t r3;
    Position at;
    bool operator==(const Normalised&) const = default;
};

// Runs `override` (Normalize or NormalizePath) with the switch off and on
// on copies, failing on any difference outside the frames; then runs the
// native on `image` itself and answers its r3 and the position.
Normalised NormaliseBothWays(const test_support::GuestImage& image, const PPCContext& ctx, PPCFunc* override);

// The same for the two forms of a normaliser without an override.
Normalised NormaliseTwoForms(const test_support::GuestImage& image, const PPCContext& ctx, const TwoForms& forms);

}  // namespace track_route_test
