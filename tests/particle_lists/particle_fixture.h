// The particle lists' fixture: a guest image on one of the shared title-word
// sets with both lists' class tables (their slots in the lookup table), the
// two parameter records, a texture entry, the 21 camera passes, the random
// state, a list B and a list C block holding a pattern of their addresses,
// the sprite list reset answered by a recording fake and the list recorder
// by a stand-in that keeps what it was handed; and a clone of the image for
// the host model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "particle_model.h"
#include "records/particle_lists.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace particle_lists_test {

using test_support::physics::ConstantSet;
using test_support::physics::SetName;

inline constexpr uint32_t kListB = 0x40200000u;
inline constexpr uint32_t kListC = 0x40210000u;
inline constexpr uint32_t kDescription = 0x40220000u;
inline constexpr uint32_t kPositionIn = 0x40220100u;
inline constexpr uint32_t kTextureEntry = 0x40220200u;
inline constexpr uint32_t kTextureHandle = 0x7E0011A0u;
inline constexpr uint32_t kFrames = 0x11000u;  // below r1: the draws' frames and their callees'
// The natives' suites: the high word of an argument register, which 32-bit
// guest code never reads, and the lists ending at 2^32.
inline constexpr uint64_t kGarbage = 0xA5C3E1F700000000ull;
inline constexpr uint32_t kTopB = 0u - ::particle_lists::b::kSize;
inline constexpr uint32_t kTopC = 0u - ::particle_lists::c::kSize;

struct Params {
    uint32_t life;
    float size, alpha;
    uint32_t fade;
};

// What the list recorder was handed.
using Handed = test_support::HandedSpriteList;

class ParticleTest : public testing::TestWithParam<ConstantSet> {
protected:
    ParticleTest();

    void WriteParamsB(const Params& p) const;
    void WriteParamsC(const Params& p) const;
    // A run of a translated function from a fresh context.
    PPCContext Run(PPCFunc* function, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, double f1 = 0.0) const;
    // A list constructed and initialised (count 15 or 20) in both images.
    void BuildB(uint32_t list = kListB);
    void BuildC(uint32_t list = kListC);
    void WritePosition(float x, float y, float z) const;
    // Camera pass n's view vector, in both images.
    void WriteCameraVector(uint32_t n, float x, float y, float z, float w = 0.0f) const;
    void ExpectSame(uint32_t at, uint32_t size, const std::string& what) const;
    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t K(uint32_t address) const { return test_support::physics::TitleWordValue(address, set_); }
    void PutBoth(uint32_t address, uint32_t value) const {
        image_.Write<uint32_t>(address, value);
        model_image_.Write<uint32_t>(address, value);
    }

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::GuestImage model_image_;
    ParticleModel model_;
    std::vector<Handed> handed_;
};

}  // namespace particle_lists_test
