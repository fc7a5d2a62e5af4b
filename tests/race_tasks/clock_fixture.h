// The world the race clock's tests run in: a synthetic course route of
// section records written straight into guest memory behind the route
// record at 0x826C5B10, a race progress record with its racer slots and race
// entries, and vehicles that a Vehicle::Get stand-in hands out by index.
//
// The route's section table has a decoy word before it (the record that
// "section -1" would be read through): a record whose links name every
// section a test asks about and whose slice count is that of the chain's
// sections, so that a walker reading it gives a different answer.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "hooks/vehicle_speed.h"
#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/vehicle.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

PPC_FUNC(sub_82162F78);  // RaceRules::SectionsLinked
PPC_FUNC(sub_82162E70);  // RaceRules::SectionBefore
PPC_FUNC(sub_82163000);  // RaceRules::FindJoin
PPC_FUNC(sub_82163930);  // RaceRules::CarryPosition
PPC_FUNC(sub_821622A8);  // Pair::NotAfter
PPC_FUNC(sub_82162230);  // RaceTime::Subtract
PPC_FUNC(sub_82162E08);  // RaceRules::CountRacerTime
PPC_FUNC(sub_82163140);  // RaceRules::CrossingTime
PPC_FUNC(sub_82164090);  // RaceRules::CheckSplit
PPC_FUNC(sub_82164E18);  // RaceRules::CheckGoal

namespace clock_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kRouteRecord = 0x826C5B10u;
inline constexpr uint32_t kRouteData = test_support::kScratch;             // its word +12 the section table
inline constexpr uint32_t kSectionTable = test_support::kScratch + 0x100;  // the decoy word at -4
inline constexpr uint32_t kDecoy = test_support::kScratch + 0x800;
inline constexpr uint32_t kSections = test_support::kScratch + 0x10000;
inline constexpr uint32_t kSectionStride = 0x2000;  // room for 96 slices

inline constexpr uint32_t kProgress = test_support::kScratch + 0x100000;  // RaceProgress
inline constexpr uint32_t kEntries = test_support::kScratch + 0x110000;   // 28-byte race entries
inline constexpr uint32_t kVehicles = test_support::kScratch + 0x120000;  // one vehicle each 0x2000
inline constexpr uint32_t kVehicleStride = 0x2000;
inline constexpr uint32_t kResult = test_support::kScratch + 0x140000;    // 8-byte result buffer
inline constexpr uint32_t kArgs = test_support::kScratch + 0x140100;      // pairs and times handed by address
inline constexpr uint32_t kReturnAddress = 0x82990000u;

// Vehicle fields the clock reads.
inline constexpr uint32_t kVehicleSpeed = hooks::kVehicleSpeed;
inline constexpr uint32_t kVehiclePosition = vehicles::record::kTrackPosition + 4;  // the identity record's Pair
inline constexpr uint32_t kVehicleCarFlags = vehicles::record::kCarFlags;
// The route state's distance along the route: how far the car is past its slice.
inline constexpr uint32_t kVehiclePastSlice = vehicles::record::kRouteState + vehicles::route_state::kAlongDistance;

inline constexpr uint32_t kGetVehicle = 0x820C0468u;
inline constexpr uint32_t kLookupSetup = 0x820FFF50u;

// Section numbers of the shared shape: a chain A -> B -> C, A' alongside A
// (A's link 7, A''s link 6) leading into B' alongside B, a branch D off A's
// link 2 (behind a -1 link 1) with a parallel D', P before both A and A', and
// Z leading into D.
enum : int16_t { A = 0, B = 1, C = 2, A2 = 3, B2 = 4, D = 5, D2 = 6, P = 7, Z = 8, kSectionCountShape = 9 };

struct Section {
    uint16_t slices = 10;
    uint8_t kind = 0, area = 0;
    std::array<int16_t, 10> links{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float spacing = 2.0f;  // slice s at (0, 0, spacing * s) plus the origin
    float origin_x = 0.0f;
};

inline uint32_t SectionAddress(int16_t s) { return kSections + kSectionStride * static_cast<uint32_t>(s); }

inline void WriteSection(const GuestImage& image, uint32_t at, const Section& s) {
    image.Write<uint16_t>(at + 0, s.slices);
    image.Write<uint8_t>(at + 2, s.kind);
    image.Write<uint8_t>(at + 3, s.area);
    for (uint32_t k = 0; k < 10; ++k) image.Write<int16_t>(at + 28 + 4 * k, s.links[k]);
    for (uint32_t i = 0; i < s.slices; ++i) {
        const uint32_t slice = at + 124 + 84 * i;
        image.Write<float>(slice + 0, s.origin_x);
        image.Write<float>(slice + 4, 0.0f);
        image.Write<float>(slice + 8, s.spacing * static_cast<float>(i));
    }
}

// The shared shape's sections; a test changes what it needs before Write.
inline std::vector<Section> ShapeSections() {
    std::vector<Section> s(kSectionCountShape);
    s[A].links[0] = B;
    s[A].links[1] = -1;
    s[A].links[2] = D;
    s[A].links[3] = P;
    s[A].links[7] = A2;
    s[A2].links[0] = B2;
    s[A2].links[3] = P;
    s[A2].links[6] = A;
    s[A2].slices = 8;
    s[A2].origin_x = 10.0f;
    s[B].links[0] = C;
    s[B].links[3] = A;
    s[B].links[6] = B2;
    s[B2].links[0] = C;
    s[B2].links[3] = A2;
    s[B2].links[6] = B;
    s[B2].slices = 5;
    s[B2].spacing = 4.0f;
    s[B2].origin_x = 10.0f;
    s[C].links[3] = B;
    s[D].links[6] = D2;
    s[D].links[7] = Z;
    s[D].links[8] = A2;
    s[D].links[9] = C;
    s[D].links[3] = A;
    s[D2].links[6] = D;
    s[P].links[0] = A;
    s[P].links[1] = A2;
    s[Z].links[0] = D;
    return s;
}

inline void WriteRoute(const GuestImage& image, const std::vector<Section>& sections) {
    image.Write<uint32_t>(kRouteRecord, kRouteData);
    image.Write<uint32_t>(kRouteData + 12, kSectionTable);
    image.Write<uint32_t>(kSectionTable - 4, kDecoy);
    for (size_t i = 0; i < sections.size(); ++i) {
        const int16_t s = static_cast<int16_t>(i);
        image.Write<uint32_t>(kSectionTable + 4 * static_cast<uint32_t>(i), SectionAddress(s));
        WriteSection(image, SectionAddress(s), sections[i]);
    }
    // The decoy: every link group names A, B and B', its slice count is A's.
    Section decoy;
    decoy.links = {B, B2, A, A, B, A2, A, B, A2, B2};
    WriteSection(image, kDecoy, decoy);
}

inline PPCContext Context() {
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = kReturnAddress;
    return ctx;
}

inline uint32_t Pack(int16_t section, int16_t slice) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(section)) << 16) | static_cast<uint16_t>(slice);
}

// RaceTime packing by the field rule, of the count wrapped to 32 bits: bit
// 31 the sign, then of the magnitude the minutes (15 bits) at 16, seconds (6
// bits) at 10, milliseconds at 0.
inline uint32_t PackTime(int64_t ms) {
    const uint32_t word = static_cast<uint32_t>(ms);
    const bool negative = (word & 0x80000000u) != 0;
    const uint32_t a = negative ? 0u - word : word;
    return (negative ? 0x80000000u : 0u) | (((a / 60000u) & 0x7FFFu) << 16) |
           ((((a % 60000u) / 1000u) & 0x3Fu) << 10) | (a % 1000u);
}

// A race with `racers` racers, racer i in vehicle i with the race entry's
// vehicle word i, every vehicle standing in section A slice 0.
struct ClockWorld {
    explicit ClockWorld(ConstantSet set = ConstantSet::kPlausible, std::vector<Section> sections = ShapeSections())
        : fakes(image) {
        test_support::physics::WriteTitleConstants(image, set);
        WriteRoute(image, sections);
        image.Write<int32_t>(kProgress + race_progress::kRacerCount, 4);
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t entry = kEntries + racer_entry::kSize * i;
            image.Write<uint32_t>(kProgress + race_progress::Slot(i) + racer_slot::kRaceEntry, entry);
            image.Write<int32_t>(entry + racer_entry::kVehicle, static_cast<int32_t>(i));
        }
        fakes.BindBody(kGetVehicle, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = kVehicles + kVehicleStride * static_cast<uint32_t>(ctx.r3);
        });
        fakes.BindBody(kLookupSetup, [this](PPCContext& ctx, uint8_t* base) {
            looked_up_keys.push_back(static_cast<uint32_t>(ctx.r4));
            for (uint32_t w = 0; w < 46; ++w)
                guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4 * w, setup_entry[w]);
        });
    }

    uint32_t Vehicle(uint32_t i) const { return kVehicles + kVehicleStride * i; }
    uint32_t Racer(uint32_t i) const { return kProgress + race_progress::Racer(i); }
    void Place(uint32_t i, int16_t section, int16_t slice) const {
        image.Write<int16_t>(Vehicle(i) + kVehiclePosition, section);
        image.Write<int16_t>(Vehicle(i) + kVehiclePosition + 2, slice);
    }
    // Speed (+48) and the distance past the slice (+6228).
    void Move(uint32_t i, float speed, float past) const {
        image.Write<float>(Vehicle(i) + kVehicleSpeed, speed);
        image.Write<float>(Vehicle(i) + kVehiclePastSlice, past);
    }
    // Checkpoint k's position in the set-up entry's pair list (k = 0..4).
    void Checkpoint(uint32_t k, int16_t section, int16_t slice) { setup_entry[k] = Pack(section, slice); }

    GuestImage image;
    FakeCallees fakes;
    std::array<uint32_t, 46> setup_entry{};
    std::vector<uint32_t> looked_up_keys;
};

}  // namespace clock_test
