// The in-race HUD's image for its suites: the title words of one set, the
// race UI block, the race data record (race mode, flags, the car entries),
// racers with their vehicles (the floats and words the readouts read), the
// race rules' racer blocks, small test movies whose nodes are found by
// (movie, item, field) and made on first use (digit groups, gauges, bars),
// the movie table answering loaded ids from their slots and the others the
// default slot, and a small course's track zones the car is inside.
// The movie library, the vehicle look-up and the zone test beneath the HUD
// are recording fakes bound to their guest addresses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::hud_image {

using physics::ConstantSet;

// Where the image's records lie.
inline constexpr uint32_t kUi = kScratch + 0x1000;                // RaceUi (1,040 bytes)
inline constexpr uint32_t kNodes = kScratch + 0x100000;           // the movies' nodes
inline constexpr uint32_t kNodeBytes = 128;
inline constexpr uint32_t kSlots = kScratch + 0x80000;            // movie slots, one word per id
inline constexpr uint32_t kRaceDataRecord = kScratch + 0x600000;  // RaceData
inline constexpr uint32_t kZoneRecords = kScratch + 0x700000;     // the course's zones
inline constexpr uint32_t kRacerBlocks = kScratch + 0x780000;     // the race rules' racer blocks
inline constexpr uint32_t kVehicles = kScratch + 0x500000;        // vehicle i at kVehicles + kVehicleStride * i
inline constexpr uint32_t kVehicleStride = 0x4000;
inline constexpr uint32_t kMovieTable = 0x826C5CCCu, kDefaultSlot = 0x826C5CDCu;
inline constexpr uint32_t kRaceDataPointer = 0x826C5B2Cu;
inline constexpr uint32_t kZonesPointer = 0x828161ECu;

// RaceData's words the HUD reads.
namespace race_data {
inline constexpr uint32_t kFlags = 20, kCourse = 4, kCarEntries = 48, kCarEntryBytes = 3936;
inline constexpr uint32_t kRacerCount = 670408, kRaceMode = 670448;
}  // namespace race_data

// A vehicle's words and its car entry's words the readouts read.
namespace vehicle {
inline constexpr uint32_t kSpeed = 48, kFloat2224 = 2224, kGear = 2252, kLevel = 2420, kSecondNeedle = 2944;
inline constexpr uint32_t kCollision = 340, kCarEntry = 5712;
inline constexpr uint32_t kSlotInteger150 = 6252, kSlotInteger = 6256, kSlotDecimal = 6260;
inline constexpr uint32_t kEntryModel = 12, kEntryFlag = 3892;
}  // namespace vehicle

// The race rules' 972-byte racer blocks: the state and the bar value.
namespace racer_block {
inline constexpr uint32_t kBytes = 972, kState = 12, kBarValue = 788;
}

// The movie library's, the vehicles' and the zones' addresses the image fakes.
namespace callee {
inline constexpr uint32_t kFindNode = 0x8211A578u, kFind = 0x8211B3F0u, kUpdate = 0x8211E1B8u;
inline constexpr uint32_t kDrawStill = 0x8211D280u, kPlay = 0x8211D978u, kPlayNamed = 0x8211DAC8u;
inline constexpr uint32_t kStopNamed = 0x8211DF20u, kAnimationTime = 0x8211BA00u;
inline constexpr uint32_t kNamedAnimationTime = 0x8211BB18u, kPlayUi = 0x821103F0u;
inline constexpr uint32_t kIsInside = 0x8228BDD0u, kSetText = 0x8211C1F8u, kClearText = 0x8211C470u;
inline constexpr uint32_t kVehicleGet = 0x820C0468u;
}  // namespace callee

// A movie's address for an id: distinct, never 0.
constexpr uint32_t MovieOf(uint32_t id) { return kScratch + 0x200000 + 0x1000 * (id + 1); }

// One racer's vehicle and car entry.
struct Racer {
    float speed = 0, f2224 = 0, level = 0, second_needle = 0;
    int32_t gear = 1;
    uint32_t model = 0, flag = 1;
    uint32_t collision = 0;
};

class HudImage {
public:
    HudImage(GuestImage& image, FakeCallees& fakes) : image_(image), fakes_(fakes) {}

    // The title words of `set`, and the movie library, the vehicle look-up
    // and the zone test bound as fakes.
    void SetUp(ConstantSet set);
    // The same without the vehicle look-up, for suites that bind their own.
    void SetUpMovies(ConstantSet set);

    // The node (movie, item, field), made on first use.
    uint32_t Node(uint32_t movie, int32_t item, uint32_t field);
    // A digit group (movie, item, field) of `count` children from `first`.
    void MakeGroup(uint32_t movie, int32_t item, uint32_t field, uint32_t first, uint32_t count);
    // The children's picture words, leftmost first.
    std::vector<uint32_t> Pictures(uint32_t movie, int32_t item, uint32_t first, uint32_t count);
    // Every node made so far, by key.
    const std::map<std::tuple<uint32_t, int32_t, uint32_t>, uint32_t>& Nodes() const { return nodes_; }
    // The node map and the loaded ids, for a fixture that forgets or unloads.
    std::map<std::tuple<uint32_t, int32_t, uint32_t>, uint32_t>& MutableNodes() { return nodes_; }
    std::set<uint32_t>& MutableLoaded() { return loaded_; }
    // The movie ids loaded, each found at its slot.
    void LoadMovies(std::initializer_list<uint32_t> ids);

    // The race data record at its pointer: race mode, flags, racer count and
    // course.
    void PlaceRaceData(uint32_t race_mode, uint32_t flags, uint32_t racers = 2, uint32_t course = 0);
    uint32_t CarEntry(uint32_t i) const { return kRaceDataRecord + race_data::kCarEntries + race_data::kCarEntryBytes * i; }
    // Racer i's vehicle (what Vehicle::Get answers for i) with its car entry
    // (race data's entry i).
    void PlaceRacer(uint32_t i, const Racer& racer);
    uint32_t Vehicle(uint32_t i) const { return kVehicles + kVehicleStride * i; }
    // Racer block i of the race rules: its state and bar value.
    void PlaceRacerBlock(uint32_t i, int32_t state, int32_t bar_value);
    // The course's zones: the zone pointer and the zones the car is inside.
    void PlaceZones(std::initializer_list<uint32_t> inside);

    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetFloat(uint32_t address, float value) const { image_.Write<float>(address, value); }
    float Float(uint32_t address) const { return image_.Read<float>(address); }

    std::vector<uint32_t> found_ids;  // the ids UiMovies::Find was asked for
    std::set<uint32_t> inside;        // the zones the car is inside
    uint32_t update_result = 1;       // what UiMovie::Update answers
    double animation_time = 0.0;      // what the animation time calls answer

private:
    void BindMovieLibrary();

    GuestImage& image_;
    FakeCallees& fakes_;
    std::map<std::tuple<uint32_t, int32_t, uint32_t>, uint32_t> nodes_;
    std::set<uint32_t> loaded_;
    std::map<uint32_t, uint32_t> vehicles_;  // racer -> vehicle
};

// A suite's fixture over the image, on both title-word sets.
class HudImageTest : public testing::TestWithParam<ConstantSet> {
protected:
    void SetUp() override { hud_.SetUp(GetParam()); }

    float K(uint32_t address) const { return image_.Read<float>(address); }
    double D(uint32_t address) const { return image_.Read<double>(address); }
    void SetWord(uint32_t address, uint32_t value) const { hud_.SetWord(address, value); }
    uint32_t Word(uint32_t address) const { return hud_.Word(address); }
    void SetFloat(uint32_t address, float value) const { hud_.SetFloat(address, value); }
    float Float(uint32_t address) const { return hud_.Float(address); }
    uint32_t Node(uint32_t movie, int32_t item, uint32_t field) { return hud_.Node(movie, item, field); }

    // Runs `function` with r3.. from `args` and f1; the frame must be closed.
    void Run(PPCFunc* function, std::initializer_list<uint64_t> args, double f1 = 0.0);
    std::vector<RecordedCall> CallsTo(uint32_t address) const { return fakes_.CallsTo(address); }

    GuestImage image_;
    FakeCallees fakes_{image_};
    HudImage hud_{image_, fakes_};
    PPCContext result_{};
};

}  // namespace test_support::hud_image
