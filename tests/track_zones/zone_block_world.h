// What the zone block tests share: the range walk's route (range_path_route.h)
// loaded, a race object with racer entries, a vehicle table whose cars stand
// at chosen route positions, and a zone block laid out as Create leaves it,
// its zones' class records naming the title's Zone::Update and IsInside or
// fakes, and their ranges built through RouteRange::Init and AddBranch.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "track_zones/zone_record.h"

namespace track_zones_test {

inline constexpr uint32_t kRaceObject = test_support::kScratch + 0x100000;
inline constexpr uint32_t kRacerEntry = test_support::kScratch + 0x101000;  // 0x40 bytes per slot
inline constexpr uint32_t kVehicles = 0x46000000u;
inline constexpr uint32_t kVehicleBytes = 6272;
inline constexpr uint32_t kTheBlock = 0x45000000u;
inline constexpr uint32_t kCallR1 = test_support::kStackTop - 0x1000;
inline constexpr uint32_t kCallerLr = 0x82400104u;
// Fakes a class record may name in place of the title's functions.
inline constexpr uint32_t kFakeUpdate = 0x82480010u;
inline constexpr uint32_t kFakeIsInside = 0x82480020u;
inline constexpr uint32_t kFakeSetup = 0x82480030u;

// One range of a zone: its ends and the branch it takes (-1 none), the state
// it starts with.
struct ZoneRange {
    int16_t s0, o0, s1, o1;
    int16_t branch = -1;
    uint32_t state = 1;
};

// A zone: the functions its class record names (0: the title's), its ranges
// and `inside` as the tick before left it.
struct ZoneShape {
    std::vector<ZoneRange> ranges;
    uint32_t update = 0;
    uint32_t is_inside = 0;
    uint32_t inside = 0;
    uint32_t vehicle_slot = 0;  // the car it follows; kNoVehicle for none
};
inline constexpr uint32_t kNoVehicle = 0xFFFFFFFFu;

class ZoneBlockWorld {
public:
    ZoneBlockWorld();

    const test_support::GuestImage& image() const { return image_; }
    test_support::FakeCallees& fakes() { return fakes_; }

    // Racer slot n's entry with the given flags and vehicle number; 0 for
    // `present` false leaves the slot without an entry.
    void SetRacer(uint32_t slot, bool present, uint32_t flags, uint32_t vehicle_number) const;
    uint32_t Vehicle(uint32_t number) const { return kVehicles + kVehicleBytes * number; }
    // The car's route position in its track position record.
    void PlaceCar(uint32_t number, int16_t section, int16_t offset) const;

    // The block at kTheBlock with these zones in list order (the class
    // record of zone k at 0x82011AF0 + 12 k), its word set.
    void LayOutBlock(const std::vector<ZoneShape>& zones) const;
    static uint32_t ZoneAt(uint32_t k) {
        return kTheBlock + track_zones::zone_block::kFirstZone + track_zones::zone::kSize * k;
    }
    static uint32_t RangeOf(uint32_t k, uint32_t item) {
        return ZoneAt(k) + track_zones::zone::kRangeItems + 1064 * item;
    }

    // A context at kCallR1 with the caller's link register and r3, r4.
    static PPCContext Call(uint32_t r3, uint32_t r4 = 0);

private:
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

// The stack below r1 that the translated frames use (masked), with the words
// above it compared.
test_support::ScratchMask FramesBelow(uint32_t r1, uint32_t bytes = 0x800);

// Both forms of a function behind native_track_zones from ctx, every
// difference reported but the frames below r1.
void ExpectSameZoneForms(const test_support::GuestImage& image, const PPCContext& ctx, PPCFunc* function);
// The context a form left (switch on or off), run on the image itself.
PPCContext RunZoneForm(const test_support::GuestImage& image, const PPCContext& ctx, PPCFunc* function, bool native);

}  // namespace track_zones_test
