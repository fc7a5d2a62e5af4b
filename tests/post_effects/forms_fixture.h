// The natives against their translated forms: one effects image per case
// (either title-word set), effects of a class of these tests' own whose
// deleting destructor is a recording fake that marks the object with its
// place in the calling order, and the run of a function behind
// native_post_effects on two copies of the image with only the callee
// frames below r1 masked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/post_effects_image.h"

namespace post_effects_forms {

using test_support::GuestImage;
using test_support::ScratchMask;
using test_support::physics::ConstantSet;

// The entry r1 of every run, and its caller's return address.
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x400;
inline constexpr uint32_t kCallerReturn = 0x8215B8F0u;

// The effects' class: its table, the destructor fake of its slot 1, the
// word counting the destructor's calls (in guest memory, so each copy keeps
// its own) and where each call writes its number into the object.
inline constexpr uint32_t kClassTable = 0x45280000u;
inline constexpr uint32_t kDestroyFake = 0x82F83000u;
inline constexpr uint32_t kDestroyCount = 0x45280100u;
inline constexpr uint32_t kDestroyedMark = 60;  // u32 in the object: 1 + the call's number
inline constexpr uint32_t kEffects = 0x45400000u;  // the effect of slot n at kEffects + 0x4000 n
constexpr uint32_t EffectAt(uint32_t slot) { return kEffects + 0x4000u * slot; }

// The race record Race::ToggleEffects is given, and its screen objects.
inline constexpr uint32_t kRace = 0x45600000u;
inline constexpr uint32_t kScreenObjects = 0x45680000u;  // object i at + 0x40 i

struct EffectWords {
    uint32_t flags = 0;       // +32
    uint32_t no_history = 0;  // +44
    uint32_t updated = 0;     // +48
};

class FormsImage {
public:
    explicit FormsImage(ConstantSet set);

    // A live effect of the tests' class in `slot`, at `at` (EffectAt(slot)
    // when 0), the rest of its first 64 bytes a pattern of its address.
    uint32_t PlaceEffect(uint32_t slot, const EffectWords& words, uint32_t at = 0);

    GuestImage image;
    test_support::FakeCallees fakes{image};
};

// A context as a translated caller hands one over, with garbage in the
// high words of r3 and r4 and, when asked, the flush bits set.
PPCContext CallContext(uint32_t r3, bool flush = false);

// Every guest byte from the stack's bottom up to r1 - the offsets kept.
ScratchMask FramesBelow(uint32_t r1, std::vector<uint32_t> kept = {});

// The differences of the two forms, the flush bits the native left among
// them.
std::vector<std::string> Differences(const test_support::DifferentialOutcome& outcome, const PPCContext& entry);

std::string SetName(ConstantSet set);

}  // namespace post_effects_forms
