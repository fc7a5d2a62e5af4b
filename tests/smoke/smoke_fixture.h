// The smoke's fixture: a guest image on one of the shared title-word sets
// with the smoke's class table, a parameter record and its Init descriptor,
// a texture entry, the camera passes, the random state, a smoke block
// holding a pattern of its addresses, a SmokeFrame and the region ends, the
// list recorder answered by a stand-in that keeps what it was handed; and a
// clone of the image for the host model.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "smoke_model.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace smoke_test {

using test_support::physics::ConstantSet;
using test_support::physics::SetName;

inline constexpr uint32_t kSmoke = 0x40200000u;
inline constexpr uint32_t kTopSmoke = 0xFFFF8080u;  // the block ends at 2^32
inline constexpr uint32_t kDescription = 0x40300000u;
inline constexpr uint32_t kParams = 0x40300040u;
inline constexpr uint32_t kFrame = 0x40300100u;     // a SmokeFrame
inline constexpr uint32_t kEndA = 0x40300200u;
inline constexpr uint32_t kEndB = 0x40300210u;
inline constexpr uint32_t kPosition = 0x40300220u;
inline constexpr uint32_t kTextureEntry = 0x40300300u;
inline constexpr uint32_t kTextureHandle = 0x7E0011A0u;

struct Params {
    uint32_t life;
    float alpha;
    uint32_t fade;
};

using Handed = test_support::HandedSpriteList;

class SmokeTest : public testing::TestWithParam<ConstantSet> {
protected:
    SmokeTest();

    void WriteParams(const Params& p) const;
    // A run of a translated function from a fresh context.
    PPCContext Run(PPCFunc* function, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0,
                   uint64_t r7 = 0, double f1 = 0.0, double f2 = 0.0) const;
    // A smoke constructed, initialised (N 45) and given its texture in both
    // images.
    void Build(uint32_t smoke = kSmoke);
    // The frame's position, axle value and word, in both images.
    void WriteFrame(float x, float y, float z, float axle = 0.5f, float word = 0.25f) const;
    void WriteVec(uint32_t at, float x, float y, float z, float w = 1.0f) const;
    void WriteCamera(uint32_t pass, std::array<float, 4> dir, std::array<float, 3> eye) const;
    // Emit in both forms and compare every word of the smoke and the random
    // state.
    void Emit(uint32_t shown, double count, double speed, bool flag = false, uint32_t smoke = kSmoke);
    void Update(uint32_t smoke = kSmoke);
    void ExpectSame(uint32_t at, uint32_t size, const std::string& what) const;
    void ExpectSmoke(const std::string& what, uint32_t smoke = kSmoke) const;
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
    SmokeModel model_;
    std::vector<Handed> handed_;
};

}  // namespace smoke_test
