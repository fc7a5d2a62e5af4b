// The save link as its suite meets it: the shared race image with a race set
// up in it (five racers whose cars the real refresh resolved against a small
// set of car tables, three stages with the third running, two racer
// records, a mode tail), an input recording store whose start snapshot has a
// header the restores accept and whose recording 0 holds a pattern, save
// slot 0's settings block, and a save image (its own pattern, marked empty).
// The snapshot object's copy, the snapshot block's constructor, the objects'
// destructor and the store's delete are faked through stand-ins, so that each
// call and its arguments show; the copy moves the whole object.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/race_data.h"
#include "records/racer_snapshots.h"
#include "records/save_image.h"
#include "save_functions.h"
#include "support/car_tables.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace save_test {

namespace rd = race_data;
namespace si = save_image;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

// Where the records lie: the race image's race data, store and save slot 0,
// and the save image after them.
inline constexpr uint32_t kRace = test_support::race::kRaceData;
inline constexpr uint32_t kStore = test_support::race::kRecordings;
inline constexpr uint32_t kSaveData = test_support::race::kSaveSlot0;
inline constexpr uint32_t kImage = 0x49000000u;

// The race the fixture sets up.
inline constexpr uint32_t kRacers = 5;
inline constexpr uint32_t kStages = 3;
inline constexpr uint32_t kCurrentStage = 2;
inline constexpr uint32_t kRecords = 2;
inline constexpr uint32_t kSpecs = 4;
inline constexpr uint32_t kWheels = 6;

// Guest addresses inside the fixture's records.
constexpr uint32_t Entry(uint32_t k) { return test_support::race::CarEntry(k); }
constexpr uint32_t StageAt(uint32_t s) { return test_support::race::Stage(s); }
constexpr uint32_t RecordAt(uint32_t r) { return test_support::race::RacerRecord(r); }
constexpr uint32_t StoredCar(uint32_t k) { return si::Car(kImage, k); }
inline constexpr uint32_t kStartSnapshots = kStore + input_store::kStart;

// The words the fixture's race holds.
uint32_t RecordWordOf(uint32_t record, uint32_t word);  // word 0..3: +3,916 .. +3,928
uint32_t StageRacerOf(uint32_t stage, uint32_t slot);   // the racer id of a used slot
inline constexpr uint32_t kDenormalCar = 3;  // its +3,920 is a denormal
inline constexpr uint32_t kNanCar = 4;       // its +3,920 a signalling NaN

// One fixture: `set` for the title constants and the set-up table.
class SaveLink : public ::testing::Test {
protected:
    explicit SaveLink(ConstantSet set = ConstantSet::kScrambled);

    PPCContext Store(uint32_t save_data, uint32_t previous);
    PPCContext Load();

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    std::vector<uint8_t> Bytes(uint32_t address, uint32_t size) const;

    // A header of the start snapshot that the restores accept.
    void WriteValidHeader(uint32_t object) const;

    GuestImage image_ = test_support::race::MakeRaceImage();
    test_support::FakeCallees fakes_{image_};
    test_support::car_tables::Tables tables_;
};

// The `size` bytes of `image` from guest `address` on: for comparing a field
// of the image with the same field of a clone taken before a call.
std::vector<uint8_t> ReadBytes(const GuestImage& image, uint32_t address, uint32_t size);

// The guest range [start, start + size).
struct Range {
    uint32_t start;
    uint32_t size;
};

// The guest addresses at which `after` differs from `before` (at most
// `most`), leaving out the test stack and `ranges`: what a call wrote where
// it may not.
std::vector<uint32_t> ChangedOutside(const GuestImage& before, const GuestImage& after,
                                     std::initializer_list<Range> ranges, size_t most = 16);

}  // namespace save_test
