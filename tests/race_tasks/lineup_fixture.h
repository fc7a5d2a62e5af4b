// The line-up's small race: a player (car entry 0, first-player flag) and
// two rivals in the current stage, plus a racer outside the stage, on a
// three-section route (the clock tests' route writer, every slice's point at
// the origin until a test moves it); the real race object, stage list and
// vehicle table readers run on it.
#pragma once

#include <cstdint>
#include <vector>

#include "clock_fixture.h"
#include "qel_pch.h"
#include "race_route_sections.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/vehicle.h"
#include "support/guest_image.h"

namespace lineup_test {

using test_support::GuestImage;
using test_support::kScratch;
namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;

constexpr uint32_t kReach = 0x8200257Cu;
constexpr uint32_t kRaceData = kScratch + 0x100000;  // below it the route (clock_fixture.h)
constexpr uint32_t kRace = kScratch + 0x200000;
constexpr uint32_t kVehicles = kScratch + 0x300000;
constexpr uint32_t kCollisions = kScratch + 0x3C0000;
constexpr uint32_t kCounter = kScratch + 0x3F0000;
constexpr uint32_t kRacers = 4;   // slot i: car entry i, vehicle i
constexpr uint32_t kOutsider = 3;  // not in the stage

// The route: sections 0 to 2, none linked but section 1 to 0 (in its link 7,
// the parallel group), every slice's point at the origin.
inline std::vector<clock_test::Section> LineUpSections() {
    std::vector<clock_test::Section> sections(3);
    for (clock_test::Section& s : sections) s.spacing = 0.0f;
    sections[1].links[7] = 0;
    return sections;
}

struct Race {
    GuestImage image;
    explicit Race(const std::vector<clock_test::Section>& sections = LineUpSections()) {
        image.Write<uint32_t>(rd::kPointer, kRaceData);
        image.Write<uint32_t>(ro::kPointer, kRace);
        image.Write<uint32_t>(vehicles::kTableWord, kVehicles);
        clock_test::WriteRoute(image, sections);
        image.Write<float>(kReach, 25.0f);
        image.Write<int32_t>(kRaceData + rd::kRacerCount, kRacers);
        image.Write<int32_t>(kRaceData + rd::kStages + rd::stages::kCurrent, 0);
        for (uint32_t k = 0; k < 4; ++k)
            image.Write<int32_t>(kRaceData + rd::kStages + 44 + 8 * k, k < kOutsider ? int32_t(k) : -1);
        image.Write<uint32_t>(kRaceData + rd::kRacers + rd::car_entry::kFlags, rd::racer_flags::kFirstPlayer);
        image.Write<uint32_t>(kRace + ro::kRacerCount, kRacers);
        image.Write<uint32_t>(kRace + ro::kMainCount, kRacers);
        for (uint32_t i = 0; i < kRacers; ++i) {
            const uint32_t entry = Entry(i);
            image.Write<uint32_t>(kRace + ro::kActive + 4 * i, entry);
            image.Write<int32_t>(entry + re::kCarEntry, int32_t(i));
            image.Write<int32_t>(entry + re::kVehicle, int32_t(i));
            image.Write<uint32_t>(Vehicle(i) + vehicles::record::kCollisionObject, kCollisions + 0x400 * i);
            Place(i, 0, 0);
        }
    }
    static uint32_t Section(int16_t s) { return clock_test::SectionAddress(s); }
    static uint32_t Entry(uint32_t i) { return kRace + ro::kEntries + re::kSize * i; }
    static uint32_t Vehicle(uint32_t i) { return kVehicles + 6272 * i; }
    // The racer entry's route position and, for the player, its vehicle's.
    void Place(uint32_t i, int16_t section, int16_t slice) const {
        image.Write<int16_t>(Entry(i) + re::kSection, section);
        image.Write<int16_t>(Entry(i) + re::kSlice, slice);
        image.Write<int16_t>(Vehicle(i) + vehicles::record::kTrackPosition + 4, section);
    }
    void Point(int16_t section, int16_t slice, float x, float y, float z) const {
        const uint32_t at = Section(section) + race_route_sections::kSlices +
                            race_route_sections::kSliceSize * uint32_t(slice);
        image.Write<float>(at, x);
        image.Write<float>(at + 4, y);
        image.Write<float>(at + 8, z);
    }
    uint32_t Run(PPCFunc* f, uint32_t r3 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        f(ctx, image.base());
        return uint32_t(ctx.r3);
    }
};

}  // namespace lineup_test
