// The race lights' block in a guest image of its own: a RaceSceneData-sized
// area whose block at +30,064 starts poisoned, the shared title words of one
// constant set, and readers of the block's records and of the published
// globals. A light record's vectors and a published slot read as four words.
#pragma once

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <bit>
#include <cstdint>

#include "qel_pch.h"
#include "records/race_lights.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"

PPC_FUNC(sub_8215CF78);  // RaceLights::SetUp
PPC_FUNC(sub_8215C368);  // RaceLights::SetUpLight
PPC_FUNC(sub_8215D008);  // RaceLights::Update
PPC_FUNC(sub_8215C698);  // RaceLights::PublishDirectional

namespace lights_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::TitleWordValue;
using Words = test_support::physics::Words4;

namespace rl = race_lights;
namespace blk = race_lights::block;
namespace rec = race_lights::record;
namespace pub = race_lights::published;

inline constexpr uint32_t kSceneData = 0x5B000000u;
inline constexpr uint32_t kBlock = kSceneData + rl::kBlockOffset;
inline constexpr uint8_t kPoison = 0xA5;
inline constexpr uint32_t kPoisonWord = 0xA5A5A5A5u;
inline constexpr uint32_t kReturn = 0x82000000u;  // a return address outside the lights

inline constexpr uint32_t Record(uint32_t i) { return kBlock + blk::Record(i); }
inline uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

class LightsTest : public testing::Test {
protected:
    explicit LightsTest(ConstantSet set = ConstantSet::kPlausible) : set_(set), fakes_(image_) {
        test_support::physics::WriteTitleConstants(image_, set_);
        for (uint32_t a = 0; a < rl::kBlockSize; ++a) image_.Write<uint8_t>(kBlock + a, kPoison);
        for (uint32_t a = 0; a < 16 * pub::kSlots; a += 4) {
            image_.Write<uint32_t>(pub::kDirections + a, kPoisonWord);
            image_.Write<uint32_t>(pub::kFirstColours + a, kPoisonWord);
            image_.Write<uint32_t>(pub::kSecondColours + a, kPoisonWord);
        }
        for (uint32_t a = 0; a < 16; a += 4) image_.Write<uint32_t>(pub::kFixedVector + a, kPoisonWord);
    }

    // The translations enter the vector unit's flush mode and leave it set on
    // the host; the next test starts from the default mode.
    ~LightsTest() override { _mm_setcsr(test_support::kDefaultFpControl); }

    uint32_t K(uint32_t address) const { return TitleWordValue(address, set_); }
    Words KVector(uint32_t x, uint32_t y, uint32_t z, uint32_t w) const { return {K(x), K(y), K(z), K(w)}; }

    Words ReadVector(uint32_t address) const { return test_support::physics::ReadWords4(image_, address); }
    void WriteVector(uint32_t address, const Words& words) const {
        test_support::physics::WriteWords4(image_, address, words);
    }
    void WriteFloats(uint32_t address, float x, float y, float z, float w) const {
        WriteVector(address, {F(x), F(y), F(z), F(w)});
    }

    PPCContext Call(void (*function)(PPCContext&, uint8_t*), uint64_t r3, uint64_t r4 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.lr = kReturn;
        _mm_setcsr(ctx.fp_control);  // the host in the mode the context gives, as a guest caller leaves it
        function(ctx, image_.base());
        return ctx;
    }
    void RunSetUp(uint32_t block = kBlock) { Call(sub_8215CF78, block); }
    void RunUpdate(uint32_t block = kBlock) { Call(sub_8215D008, block); }

    // A record of the given kind with a direction and both colours.
    void WriteLight(uint32_t i, uint32_t kind, const Words& direction, const Words& first, const Words& second) {
        image_.Write<uint32_t>(Record(i) + rec::kKind, kind);
        WriteVector(Record(i) + rec::kDirection, direction);
        WriteVector(Record(i) + rec::kFirstColour, first);
        WriteVector(Record(i) + rec::kSecondColour, second);
    }

    ConstantSet set_;
    GuestImage image_;
    FakeCallees fakes_;
};

}  // namespace lights_test
