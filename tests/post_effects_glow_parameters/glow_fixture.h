// The glow's parameters under test: an effects image of either title-word set
// with the glow's class table, its setters, getters and speed mapping in the
// lookup table as the program's function table holds them, and one glow
// whose parameters hold a pattern.
#pragma once

#include <bit>
#include <cstdint>

#include "kivo/ppc_context.h"
#include "records/glow.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/post_effects_image.h"

namespace glow_parameters_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
namespace gl = post_effects::glow;

inline constexpr uint32_t kGlow = 0x45400000u;
// A glow whose 8,480 bytes end at 2^32.
inline constexpr uint32_t kTopGlow = static_cast<uint32_t>(0x100000000ull - gl::kSize);
inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x400;
inline constexpr uint32_t kCallerReturn = 0x8215D3A4u;  // inside the race task that calls the mapping

// The pattern word of parameter k before a test writes it.
constexpr uint32_t PatternWord(uint32_t k) { return 0x3E100000u + 0x1111u * k; }

struct GlowImage {
    explicit GlowImage(ConstantSet set);

    // A glow at `at`: the glow's class table and the pattern in its
    // parameters (and in the words around them).
    void PlaceGlow(uint32_t at) const;
    float K(uint32_t address) const { return std::bit_cast<float>(image.Read<uint32_t>(address)); }
    uint32_t Param(uint32_t at, uint32_t k) const { return image.Read<uint32_t>(at + gl::Parameter(k)); }

    GuestImage image;
    test_support::FakeCallees fakes{image};
};

// A context as a translated caller hands one over: garbage in the high
// words of r3, the value in f1, the flush bits set when asked.
PPCContext CallContext(uint32_t object, double f1, bool flush);

// The words SetFromSpeed's translated frame keeps below the caller's r1
// (link, r31, f31), which the override does not write.
test_support::ScratchMask SpeedFrameMask();

std::string SetName(ConstantSet set);

}  // namespace glow_parameters_test
