// A guest world for the translated track sets: the title's floats from the
// scrambled set, the native switches off (the translated functions run,
// whatever overrides are linked), and the title's operator new[] and
// operator delete[] faked by a small recording arena.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "memory/flags.h"
#include "model_animation/flags.h"
#include "qel_pch.h"
#include "records/track_sets.h"
#include "support/arena_allocators.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "support/track_blocks.h"

namespace model_animation_test {

namespace ts = track_sets;
namespace tb = test_support::track_blocks;
using test_support::kScratch;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kSet = kScratch + 0x100;     // the set under test, sentinels around it
inline constexpr uint32_t kBlock = kScratch + 0x1000;  // the track block
inline constexpr uint32_t kArena = kScratch + 0x200000;
inline constexpr uint32_t kArenaEnd = kScratch + 0x400000;
inline constexpr uint32_t kArenaFill = 0xA5A5A5A5u;

inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }
inline uint32_t SingleBits(double f) { return std::bit_cast<uint32_t>(static_cast<float>(f)); }

class TrackSetWorld : public testing::Test {
protected:
    TrackSetWorld() { test_support::physics::WriteTitleConstants(image_, ConstantSet::kScrambled); }

    float F30() const { return test_support::physics::TitleK(ts::kOneWord, ConstantSet::kScrambled); }
    float F34() const { return test_support::physics::TitleK(ts::kZeroWord, ConstantSet::kScrambled); }
    float F21E8() const { return test_support::physics::TitleK(ts::kCubicWord, ConstantSet::kScrambled); }
    uint32_t F30Bits() const { return Bits(F30()); }
    uint32_t F34Bits() const { return Bits(F34()); }

    // Runs a translated function with r3 onwards and f1; answers the context.
    PPCContext Run(PPCFunc* function, std::initializer_list<uint32_t> args, double f1 = 0.0) {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6};
        int i = 0;
        for (uint32_t a : args) *regs[i++] = a;
        ctx.f1 = f1;
        function(ctx, image_.base());
        return ctx;
    }
    uint32_t R3(PPCFunc* function, std::initializer_list<uint32_t> args, double f1 = 0.0) {
        return static_cast<uint32_t>(Run(function, args, f1).r3);
    }
    uint32_t F1Bits(PPCFunc* function, std::initializer_list<uint32_t> args, double f1 = 0.0) {
        return SingleBits(Run(function, args, f1).f1);
    }

    // A set as a set-up leaves it over `block` with slots at `slots`.
    void PlaceSet(uint32_t set, uint32_t block, uint32_t slots) {
        image_.Write<uint32_t>(set + ts::kBlock, block);
        image_.Write<uint32_t>(set + ts::kCountWord, block + ts::kDataCount);
        image_.Write<uint32_t>(set + ts::kFirstTrack, block + ts::kDataTracks);
        image_.Write<uint32_t>(set + ts::kStart, image_.Read<uint32_t>(block + ts::kDataStart));
        image_.Write<uint32_t>(set + ts::kSlots, slots);
    }
    void SetWords(uint32_t set, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
        const uint32_t words[] = {a, b, c, d, e};
        for (uint32_t k = 0; k < 5; ++k) image_.Write<uint32_t>(set + 4 * k, words[k]);
    }
    std::vector<uint32_t> Words(uint32_t address, uint32_t count) const {
        std::vector<uint32_t> out;
        for (uint32_t k = 0; k < count; ++k) out.push_back(image_.Read<uint32_t>(address + 4 * k));
        return out;
    }
    void Fill(uint32_t address, uint32_t count, uint32_t word) {
        for (uint32_t k = 0; k < count; ++k) image_.Write<uint32_t>(address + 4 * k, word);
    }

    test_support::GuestImage image_;
    test_support::ScopedSwitch translated_{FLAGS_native_model_animation_storage_(), false};
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::FakeCallees fakes_{image_};
    test_support::ArenaAllocators arena_{
        image_, fakes_, {kArena, kArenaEnd - kArena, kArenaFill}, {ts::kOperatorNewArray}, {ts::kOperatorDeleteArray}};
};

}  // namespace model_animation_test
