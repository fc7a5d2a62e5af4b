/*
 * Builds in guest memory the surroundings a zone block function reads, then runs such a function
 * in either of its forms. The constructor loads the route, points the race and vehicle words at
 * this world's own objects and seats two racers. LayOutBlock then writes a block into the same
 * image, and Call supplies the registers. ExpectSameZoneForms compares the two forms, while
 * RunZoneForm runs one and leaves its writes in the image.
 */
#include "zone_block_world.h"

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "range_path_route.h"
#include "support/route_load.h"
#include "support/scoped_switch.h"
#include "track_route/route_position.h"
#include "track_zones/flags.h"
#include "track_zones/route_ranges.h"
#include "track_zones/zones.h"

namespace track_zones_test {

using test_support::GuestImage;

namespace {

namespace tz = track_zones;
namespace ll = track_zones::link_list;

constexpr uint32_t kRaceWord = 0x826D82F4u;
constexpr uint32_t kVehicleTableWord = 0x826C2E34u;
constexpr uint32_t kTrackRecord = 5232;

// A link list of `capacity` slots as its owner resets it.
void ResetList(const GuestImage& image, uint32_t list, uint32_t capacity) {
    // Each slot holds the next slot's number, then its own number as its item. With 16 slots, slot
    // 0 gets (1, 0) and slot 15 gets (0xFFFF, 15), where 0xFFFF ends the chain.
    for (uint32_t i = 0; i < capacity; ++i) {
        image.Write<uint16_t>(list + 4 * i, i + 1 < capacity ? static_cast<uint16_t>(i + 1) : uint16_t{0xFFFF});
        image.Write<uint16_t>(list + 4 * i + 2, static_cast<uint16_t>(i));
    }
    // The free chain starts at slot 0 and runs through the whole list; the used chain is empty.
    image.Write<uint16_t>(list + ll::FreeHead(capacity), 0);
    image.Write<uint16_t>(list + ll::FreeHead(capacity) + 2, 0xFFFF);
    image.Write<uint16_t>(list + ll::UsedHead(capacity), 0xFFFF);
    image.Write<uint16_t>(list + ll::UsedHead(capacity) + 2, 0xFFFF);
    image.Write<uint16_t>(list + ll::Count(capacity), 0);
}

// The item entry `position` of a list names.
uint32_t ItemOf(const GuestImage& image, uint32_t list, uint32_t capacity, uint32_t position) {
    // Links are read as signed, so the end mark becomes -1. The position must lie below the number
    // of linked entries, or the walk would step to the four bytes before the list.
    auto e = static_cast<int16_t>(image.Read<uint16_t>(list + ll::UsedHead(capacity)));
    for (uint32_t i = 0; i < position; ++i) e = static_cast<int16_t>(image.Read<uint16_t>(list + 4u * e));
    return image.Read<uint16_t>(list + 4u * e + 2);
}

}  // namespace

ZoneBlockWorld::ZoneBlockWorld() {
    LoadPathRoute(image_);
    image_.Write<uint32_t>(kRaceWord, kRaceObject);
    for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(kRaceObject + 2308 + 4 * slot, 0);
    image_.Write<uint32_t>(kVehicleTableWord, kVehicles);
    image_.PlaceInLookupTable(tz::kZoneUpdateAddress, &sub_8228BC80);
    image_.PlaceInLookupTable(tz::kZoneIsInsideAddress, &sub_8228B4F8);
    SetRacer(0, true, 0x41, 0);
    SetRacer(1, true, 0x40, 1);
    PlaceCar(0, 1, 3);
    PlaceCar(1, 3, 2);
}

void ZoneBlockWorld::SetRacer(uint32_t slot, bool present, uint32_t flags, uint32_t vehicle_number) const {
    // The entry is written even for an absent racer; only the pointer word in the race object
    // tells the two cases apart.
    const uint32_t entry = kRacerEntry + 0x40 * slot;
    image_.Write<uint32_t>(kRaceObject + 2308 + 4 * slot, present ? entry : 0);
    image_.Write<uint32_t>(entry + 0, flags);
    image_.Write<uint32_t>(entry + 20, vehicle_number);
}

void ZoneBlockWorld::PlaceCar(uint32_t number, int16_t section, int16_t offset) const {
    image_.Write<uint16_t>(Vehicle(number) + kTrackRecord + 4, static_cast<uint16_t>(section));
    image_.Write<uint16_t>(Vehicle(number) + kTrackRecord + 6, static_cast<uint16_t>(offset));
}

void ZoneBlockWorld::LayOutBlock(const std::vector<ZoneShape>& zones) const {
    uint8_t* base = image_.base();
    tz::ZoneBlockConstruct(base, kTheBlock);
    ResetList(image_, kTheBlock, 128);
    for (uint32_t k = 0; k < zones.size(); ++k) {
        const ZoneShape& shape = zones[k];
        const uint32_t zone = ZoneAt(k);
        tz::List128Insert(base, kTheBlock, zone, k);
        // Class records go by zone number at fixed addresses outside the block, so a second layout
        // replaces the functions named for the same numbers.
        const uint32_t record = tz::kClassRecords + tz::zone_class::kSize * k;
        image_.Write<uint32_t>(record + tz::zone_class::kSetup, kFakeSetup);
        image_.Write<uint32_t>(record + tz::zone_class::kUpdate,
                               shape.update != 0 ? shape.update : tz::kZoneUpdateAddress);
        image_.Write<uint32_t>(record + tz::zone_class::kIsInside,
                               shape.is_inside != 0 ? shape.is_inside : tz::kZoneIsInsideAddress);
        const uint32_t ranges = zone + tz::zone::kRanges;
        ResetList(image_, ranges, 16);
        for (const ZoneRange& r : shape.ranges) {
            // The count is taken before linking, which makes it the position of the entry about to
            // be added. ItemOf turns that position into an item, since range storage goes by item
            // and not by list order: item 2 lies 2128 bytes past item 0.
            const uint16_t count = image_.Read<uint16_t>(ranges + ll::Count(16));
            tz::List16Link(base, ranges, static_cast<int16_t>(count));
            const uint32_t range = zone + tz::zone::kRangeItems + 1064 * ItemOf(image_, ranges, 16, count);
            tz::RangeInit(base, range, track_route::ZoneWord({r.s0, r.o0}), track_route::ZoneWord({r.s1, r.o1}));
            if (r.branch != -1) tz::RangeAddBranch(base, range, static_cast<uint32_t>(int32_t{r.branch}));
            // Written after RangeInit so that the shape's state is the one that stays.
            image_.Write<uint32_t>(range + tz::route_range::kState, r.state);
        }
        image_.Write<uint32_t>(zone + tz::zone::kIndex, k);
        // The slot serves directly as a vehicle number, without a racer entry in between: 1 gives
        // 0x46001880.
        image_.Write<uint32_t>(zone + tz::zone::kVehicle,
                               shape.vehicle_slot == kNoVehicle ? 0 : Vehicle(shape.vehicle_slot));
        image_.Write<uint32_t>(zone + tz::zone::kInside, shape.inside);
    }
    image_.Write<uint32_t>(tz::kBlockWord, kTheBlock);
}

PPCContext ZoneBlockWorld::Call(uint32_t r3, uint32_t r4) {
    PPCContext ctx = test_support::MakeContext(kCallR1);
    // The upper halves hold garbage, so a form that takes all 64 bits where only the low 32 count
    // can show a difference.
    ctx.r3 = 0x7A11000000000000ull | r3;
    ctx.r4 = 0x7A12000000000000ull | r4;
    ctx.lr = kCallerLr;
    return ctx;
}

// Covers r1 - bytes up to but not including r1, so the word at r1 is still compared.
test_support::ScratchMask FramesBelow(uint32_t r1, uint32_t bytes) { return {{{r1 - bytes, bytes}}}; }

void ExpectSameZoneForms(const GuestImage& image, const PPCContext& ctx, PPCFunc* function) {
    EXPECT_SAME_FORMS(image, ctx, function, FLAGS_native_track_zones_storage_(),
                      FramesBelow(static_cast<uint32_t>(ctx.r1)));
}

PPCContext RunZoneForm(const GuestImage& image, const PPCContext& ctx, PPCFunc* function, bool native) {
    test_support::ScopedSwitch flag(FLAGS_native_track_zones_storage_(), native);
    // The registers are copied, so ctx can start another run; memory is not, and that run would
    // begin from what this one wrote.
    PPCContext run = ctx;
    function(run, image.base());
    return run;
}

}  // namespace track_zones_test
