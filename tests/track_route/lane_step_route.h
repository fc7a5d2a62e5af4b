// What the lane stepping tests share: the lane word's place, a call of
// NormalizeLane or NormalizeLaneMasked, a run of one of them in both forms
// that also leaves the native's outcome in the image, and a fork whose three
// branches a case shapes.
#pragma once

#include <array>
#include <cstdint>

#include "normalise_forms.h"

namespace track_route_test {

inline constexpr uint32_t kLane = test_support::kScratch + 0x2080;

// r3 the route, r4 kPosition, r5 kLane, r6 the mask list, r1 kStepEntryR1,
// the flush bits set.
PPCContext LaneCall(uint32_t masks = 0);

void WriteLane(const test_support::GuestImage& image, int16_t lane);
int16_t ReadLane(const test_support::GuestImage& image);

struct LaneOutcome {
    uint32_t r3;
    Position at;
    int16_t lane;
    bool operator==(const LaneOutcome&) const = default;
};

// Runs `override` (sub_820FA210 or sub_820FA350) from `from` with `lane` in
// both forms on copies, failing on any difference outside the frames; then
// the native on `image` itself, answering what it left.
LaneOutcome LaneBothWays(const test_support::GuestImage& image, PPCFunc* override, Position from, int16_t lane,
                         uint32_t masks = 0);

// One branch of LaneFork: whether the trunk links to it, its kind byte, its
// lane count, group, whether it has ahead links of its own (the links the
// lane maps are read through) and the lane map value for every lane (kKeep:
// the lane itself).
inline constexpr int kKeep = 1000;
struct Branch {
    bool linked = true;
    uint8_t kind = 0, lanes = 2, group = 0;
    bool own_links = true;
    int map = kKeep;
};

// Section 0 (the trunk: 4 slices, 3 lanes) links ahead with links 0, 1 and 2
// to sections 1, 2 and 3 (4 slices each, shaped by `branches`), whose ahead
// links 0 to 2 all lead to section 4 (4 slices, 2 lanes; no ahead link).
// From (0, 5) with the trunk's 4 slices as the step the branch is entered at
// offset 1.
RouteBuilder LaneFork(const std::array<Branch, 3>& branches);

}  // namespace track_route_test
