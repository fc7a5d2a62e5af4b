// The part sets' fixture: a guest image with the title's words of one
// constant set and the title's name tables, a model parts record in free
// memory (its part-set block B at +176), and the recording of the calls the
// sets make into the model parts' routines, which run as built behind the
// recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace part_sets_test {

using test_support::physics::ConstantSet;

inline constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

inline constexpr uint32_t kRecord = test_support::kScratch + 0x10000u;
inline constexpr uint32_t kRecordSize = 37296;
inline constexpr uint32_t kBlock = kRecord + 176;
inline constexpr uint32_t kBlockSize = 37076;
inline constexpr uint32_t kPartSize = 240;
inline constexpr uint8_t kCanary = 0xA5;

// The guest functions the sets call.
inline constexpr uint32_t kReset = 0x820CEA08u;
inline constexpr uint32_t kSetName = 0x820CE900u;
inline constexpr uint32_t kSetName2 = 0x820CE8D8u;
inline constexpr uint32_t kBindToNode = 0x820CEB30u;
inline constexpr uint32_t kBindToNodeWithMatrix = 0x820D02D0u;
inline constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;
// The skeleton's posing calls of the bone binding, faked: the stand-in
// models' skeletons are not posed.
inline constexpr uint32_t kPosingCalls[] = {0x82599AF0u, 0x82599C58u, 0x825998A0u};

// The float the binders and the slot-7 initialiser hand on, and the one.
inline constexpr uint32_t kValueWord = test_support::physics::model_parts_words::kEntryValue;
inline constexpr uint32_t kOneWord = 0x82000A30u;

struct World {
    explicit World(ConstantSet set);
    PPCContext Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const;
    void Fill(uint32_t at, uint32_t size, uint8_t byte) const;
    uint32_t Word(uint32_t at) const { return image.Read<uint32_t>(at); }

    // Records the part routines' calls; they still run as built, a reset
    // after `on_reset` has seen its part. The value call is always only
    // recorded (what it writes is the mesh entries' own tests'), and the
    // posing calls are always faked.
    void RecordPartCalls();
    std::function<void(uint32_t part)> on_reset;
    // The calls recorded since RecordPartCalls, without the posing calls.
    std::vector<test_support::RecordedCall> PartCalls() const;

    ConstantSet set;
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    size_t first_part_call = 0;
};

// The guest addresses in [at, at + size) whose words differ between the
// images, outside the ranges allowed (pairs of start and length).
std::vector<uint32_t> ChangedOutside(const test_support::GuestImage& before, const test_support::GuestImage& after,
                                     uint32_t at, uint32_t size,
                                     const std::vector<std::pair<uint32_t, uint32_t>>& allowed);

}  // namespace part_sets_test
