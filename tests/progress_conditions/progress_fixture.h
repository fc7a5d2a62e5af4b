// The guest world the achievement checks and the progress conditions'
// entries read: the title constants in one of their two sets, player 0's
// save data (its item records), the race rules record, the online object's
// pad counters, the pad map and the signed-in pads; object_fixture.h adds
// the data tables' items and the progress conditions object.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/achievements.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace progress_test {

namespace ach = achievements;
namespace pc = progress_conditions;
namespace aw = test_support::physics::achievement_words;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kSaveSlots = 0x826C5B58u;      // SaveData::Of's table
inline constexpr uint32_t kSignedInPads = 0x826C7954u;   // bits 0-3: the pads with a user
inline constexpr uint32_t kSave = 0x40000000u;
inline constexpr uint32_t kRules = 0x40100000u;
inline constexpr uint32_t kOnline = 0x40200000u;

class ProgressWorld {
public:
    explicit ProgressWorld(ConstantSet set) : set_(set) {
        test_support::physics::WriteTitleConstants(image_, set);
        image_.Write<uint32_t>(kSaveSlots, kSave);
        image_.Write<uint32_t>(ach::kRaceRules, kRules);
        image_.Write<uint32_t>(ach::kOnline, kOnline);
        // The achievement writes reach the runtime's wrapper by address, as
        // the function table places it.
        image_.PlaceInLookupTable(ach::fn::kWrite, &__imp__AchievementWrite);
    }

    const GuestImage& image() const { return image_; }
    uint8_t* base() const { return image_.base(); }
    ConstantSet set() const { return set_; }
    uint32_t Title(uint32_t address) const { return test_support::physics::TitleWordValue(address, set_); }

    void Finish(uint32_t item, uint16_t count = 1) const {
        image_.Write<uint16_t>(kSave + ach::kItemRecords + ach::kItemRecordBytes * item + ach::kFinishCount, count);
    }
    // Player 0 on pad `pad`, the pads of `signed_in` (bits) signed in.
    void Pads(uint32_t pad, uint32_t signed_in) const {
        image_.Write<uint32_t>(ach::kPlayerPad, pad);
        image_.Write<uint32_t>(kSignedInPads, signed_in);
    }
    void Counter(uint32_t index, uint32_t value) const {
        image_.Write<uint32_t>(kOnline + ach::kPadCounters + 4 * index, value);
    }
    void RaceResult(int32_t time_index, uint32_t packed_time) const {
        image_.Write<uint32_t>(kRules + ach::kTimeIndex, static_cast<uint32_t>(time_index));
        image_.Write<uint32_t>(kRules + ach::kRaceTime, packed_time);
    }

private:
    GuestImage image_;
    ConstantSet set_;
};

}  // namespace progress_test
