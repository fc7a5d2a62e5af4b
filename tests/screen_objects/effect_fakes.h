// Post effects A and B as the screen object's tests give them: two objects
// with tables whose slots are recording fakes. A's capture slots (13, 21,
// 22) answer kCaptures, B's slot 9 writes kCapturesB; every set slot (A's 2,
// 10, 11 and B's 4, reported as kEffectBSet) hands its floats to a sink.
#pragma once

#include <cstdint>
#include <functional>

#include "kivo/ppc_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace screen_objects_test {

inline constexpr uint32_t kEffectA = test_support::kScratch + 0x1000;
inline constexpr uint32_t kEffectB = test_support::kScratch + 0x2000;
inline constexpr float kCaptures[3] = {0.625f, -1.75f, 3.125f};  // what A's slots 13, 21, 22 answer
inline constexpr float kCapturesB[3] = {0.5f, 2.25f, -0.375f};   // what B's slot 9 writes
inline constexpr uint32_t kEffectBSet = 100;                      // B's slot 4 in the sink

// The sink of the set slots: (slot, the context the fake received).
using EffectSetSink = std::function<void(uint32_t slot, const PPCContext& ctx)>;

void BindEffects(const test_support::GuestImage& image, test_support::FakeCallees& fakes, EffectSetSink sink);

}  // namespace screen_objects_test
