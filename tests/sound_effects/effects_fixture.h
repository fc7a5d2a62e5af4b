// The sound effects tests' guest image: the title words of one set, the
// audio library's allocator as an object whose slot 5 answers blocks from a
// bump area (or 0) with the sizes recorded, the processing lock recorded (it
// still takes the stand-in's lock), the frame accessor recorded and answering
// a description whose samples lie at kSamples, and the equaliser's frequency
// tables written as the start-up would leave them.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/sound_effects.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace sound_effects_test {

namespace se = sound_effects;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kInit = test_support::kScratch + 0x100;       // an EffectInit
inline constexpr uint32_t kAllocator = test_support::kScratch + 0x200;  // the allocator object
inline constexpr uint32_t kAllocatorTable = test_support::kScratch + 0x240;
inline constexpr uint32_t kAllocateFake = 0x9E100000u;
inline constexpr uint32_t kOut = test_support::kScratch + 0x300;        // an out word
inline constexpr uint32_t kParam = test_support::kScratch + 0x400;      // an EffectParam
inline constexpr uint32_t kBuffer = test_support::kScratch + 0x1000;    // the caller's buffer (1,024 bytes)
inline constexpr uint32_t kFrame = test_support::kScratch + 0x2000;     // the frame buffer
inline constexpr uint32_t kSamples = test_support::kScratch + 0x3000;   // the frame's samples
inline constexpr uint32_t kBlocks = 0x50000000u;                       // the allocator's bump area
inline constexpr uint32_t kPoison = 0xA5A5A5A5u;

// The equaliser's frequency tables as the start-up would fill them.
float TangentEntry(uint32_t i);
float CosineEntry(uint32_t i);

class EffectsTest : public testing::TestWithParam<ConstantSet> {
protected:
    EffectsTest();

    ConstantSet Set() const { return GetParam(); }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, Set()); }

    uint32_t Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0);
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    float Float(uint32_t address) const { return std::bit_cast<float>(Word(address)); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    void SetFloat(uint32_t address, float value) const { SetWord(address, std::bit_cast<uint32_t>(value)); }
    void Poison(uint32_t address, uint32_t bytes) const;
    void LoadFloats(uint32_t at, const std::vector<float>& values) const;
    std::vector<float> Floats(uint32_t at, uint32_t count) const;
    std::vector<uint32_t> Words(uint32_t at, uint32_t count) const;
    bool AllWords(uint32_t address, uint32_t bytes, uint32_t value) const;

    // An effect created through its create operation on a poisoned block;
    // its address.
    uint32_t Create(PPCFunc* create, uint32_t init_word = 0x12345678u);
    std::vector<uint32_t> LockCalls() const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<uint32_t> allocations_;
    uint32_t next_block_ = kBlocks;
    int fail_allocation_ = -1;  // the allocation (counted from 0) that answers 0
    int lock_depth_ = 0;
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

}  // namespace sound_effects_test
