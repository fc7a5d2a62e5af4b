// The sparks' fixture: a guest image on one of the shared title-word sets
// with the sparks' class table (its slots in the lookup table), a settings
// record, a texture entry, the 21 camera passes, the random state, sparks
// blocks holding a pattern of their addresses, the sprite list reset
// answered by a recording fake and the list recorder by a stand-in that
// keeps what it was handed; and a clone of the image for the host model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "light_sprite_model.h"
#include "sparks_model.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace sparks_test {

using test_support::physics::ConstantSet;
using test_support::physics::SetName;

inline constexpr uint32_t kSparks = 0x40200000u;
inline constexpr uint32_t kDescription = 0x40280000u;
inline constexpr uint32_t kParams = 0x40280040u;
inline constexpr uint32_t kOrigin = 0x40280100u;     // the contact point the steps hand over
inline constexpr uint32_t kPositionIn = 0x40280200u; // a vec4 for SetPosition
inline constexpr uint32_t kTextureEntry = 0x40280300u;
inline constexpr uint32_t kTextureHandle = 0x7E0011A0u;
inline constexpr uint32_t kFrames = 0x30000u;  // below r1: the draw's frame and its callees'
inline constexpr uint32_t kTopSparks = 0u - 29824u;  // a block ending at 2^32

struct Params {
    uint32_t life;
    float size, fade;
    uint32_t fade_ticks;
};

struct Vec {
    float x, y, z, w;
};

// What the list recorder was handed.
using Handed = test_support::HandedSpriteList;

class SparksTest : public testing::TestWithParam<ConstantSet> {
protected:
    SparksTest();

    void WriteParams(const Params& p) const;
    // A sparks block constructed, its texture entry set and initialised with
    // capacity 200 (the translated forms), in the image.
    void Build(uint32_t sparks = kSparks) const;
    void WriteVec(uint32_t at, const Vec& v) const;
    void WriteCameraVector(uint32_t pass, const Vec& v) const;
    // The sparks' words from the image into the model's.
    void SyncModel(uint32_t sparks = kSparks) const;
    // Register images of a vec4 by value: x high, y low.
    static uint64_t High(float x, float y);
    // A translated or overridden call from a fresh context.
    PPCContext Emit(uint32_t sparks, uint32_t origin, double strength, const Vec& position) const;
    PPCContext Streak(uint32_t sparks, double speed, const Vec& anchor, uint32_t active, uint32_t mode) const;
    void Call(PPCFunc* function, uint32_t r3, uint32_t r4 = 0) const;

    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    float F(uint32_t address) const { return image_.Read<float>(address); }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, set_); }
    void PutW(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    void PutF(uint32_t address, float value) const { image_.Write<float>(address, value); }
    uint32_t State() const;
    void SetState(uint32_t state) const;

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::GuestImage model_image_;
    SparksModel model_{model_image_};
    std::vector<Handed> handed_;
};

}  // namespace sparks_test
