/*
 * Lays out guest memory for the director's tests and runs the director on it. The constructor
 * writes the fixed records, binds the fakes and ends with an empty stage, so a test calls SetStage
 * again with its own racers before Direct. The list functions stand apart: they work on the list
 * address passed in and keep their state in the image.
 */
#include "race_cameras/director_world.h"

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/data_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/vehicle.h"
#include "support/race_image.h"

PPC_FUNC(sub_82596E68);  // ResourcePackage::ResourcePackage
PPC_FUNC(sub_82156CC0);  // RaceCameras::Direct

namespace race_cameras_test::director {

namespace rc = race_cameras;
namespace dr = race_cameras::director;

namespace lists {

// Sixteen 4-byte nodes (next index, payload slot) come first, then the free head at +64, the used
// head at +68 and the count at +72; 0xFFFF ends a chain. Reset puts every node on the free chain.
void Reset(const GuestImage& image, uint32_t list) {
    for (uint32_t i = 0; i < 16; ++i) {
        image.Write<uint16_t>(list + 4 * i, static_cast<uint16_t>(i < 15 ? i + 1 : 0xFFFF));
        image.Write<uint16_t>(list + 4 * i + 2, static_cast<uint16_t>(i));
    }
    image.Write<uint16_t>(list + 64, 0);
    image.Write<uint16_t>(list + 66, 0xFFFF);
    image.Write<uint16_t>(list + 68, 0xFFFF);
    image.Write<uint16_t>(list + 70, 0xFFFF);
    image.Write<uint16_t>(list + 72, 0);
}

// The link slot: the used head for p = 0, else the next field of the node
// p - 1 steps past the used head's first node.
void Link(const GuestImage& image, uint32_t list, int16_t p) {
    // p must not exceed the count, as the walk does not check for 0xFFFF.
    uint32_t slot = list + 68;
    if (p != 0) {
        uint16_t node = image.Read<uint16_t>(list + 68);
        for (int16_t i = 0; i < p - 1; ++i) node = image.Read<uint16_t>(list + 4u * node);
        slot = list + 4u * node;
    }
    const uint16_t f = image.Read<uint16_t>(list + 64);
    ASSERT_NE(f, 0xFFFF) << "a full list in a fake";
    // The free head must move on before the node's next field is reused. After a Reset, two links
    // at p = 0 take nodes 0 and 1 and leave the used chain 1, 0 and the free head 2.
    image.Write<uint16_t>(list + 64, image.Read<uint16_t>(list + 4u * f));
    image.Write<uint16_t>(list + 4u * f, image.Read<uint16_t>(slot));
    image.Write<uint16_t>(slot, f);
    image.Write<uint16_t>(list + 72, static_cast<uint16_t>(image.Read<uint16_t>(list + 72) + 1));
}

uint32_t PayloadAt(const GuestImage& image, uint32_t list, uint32_t index, uint32_t size) {
    uint16_t node = image.Read<uint16_t>(list + 68);
    for (uint32_t i = 0; i < index; ++i) node = image.Read<uint16_t>(list + 4u * node);
    // The payload slot comes from the node, not from its position: in that chain index 0 is slot
    // 1, at list + 76 + size.
    return list + 76 + size * image.Read<uint16_t>(list + 4u * node + 2);
}

uint32_t Count(const GuestImage& image, uint32_t list) { return image.Read<uint16_t>(list + 72); }

void Insert(const GuestImage& image, uint32_t list, uint32_t source, int16_t p, uint32_t size) {
    Link(image, list, p);
    // Once linked at p, the new node is the p-th in the used chain, so the same number finds its
    // payload.
    const uint32_t to = PayloadAt(image, list, static_cast<uint32_t>(p), size);
    for (uint32_t k = 0; k < size; k += 4) image.Write<uint32_t>(to + k, image.Read<uint32_t>(source + k));
}

}  // namespace lists

DirectorWorld::DirectorWorld(ConstantSet constants) : RaceCamerasWorld(constants, false) {
    image.PlaceInLookupTable(0x82596E68u, &sub_82596E68);
    Write<uint32_t>(race_object::kPointer, kRaceObject);
    Write<uint32_t>(::vehicles::kTableWord, kVehicleTable);
    Write<uint32_t>(data_tables::kTablesWord, 0x49700000u);
    Write<uint32_t>(0x49700000u + data_tables::kItems, kItems);

    fakes.BindBody(rc::fn::kZoomFromAngle, [](PPCContext& ctx, uint8_t*) { ctx.f1 = kZoom; });
    // The quotient is exactly 3, which a float holds without rounding.
    Write<float>(Viewport(0, rc::view::kNearNumerator), 3.75f);
    Write<float>(Viewport(0, rc::view::kNearDenominator), 1.25f);

    fakes.BindBody(dr::fn::kAnimsLoad);
    fakes.BindBody(rc::fn::kAnimsReleaseAll);
    fakes.BindBody(rc::fn::kAnimsClear);
    fakes.BindBody(rc::sequence_fn::kMovieInit);
    fakes.BindBody(rc::sequence_fn::kMovieRequest);

    // Player 0's pad and its mapper.
    Write<uint32_t>(dr::step::kPlayerPads, kPlayerPad);
    // The pad number differs from the player number, so a lookup by player 0 itself would not
    // reach this mapper.
    Write<uint32_t>(dr::step::kPads + dr::step::kPadSize * kPlayerPad, kMapper);
    Write<uint32_t>(dr::step::kPads + dr::step::kPadSize * kPlayerPad + dr::step::kPadState, 0);
    Write<uint32_t>(kMapper, kMapperTable);
    Write<uint32_t>(kMapperTable + 4 * dr::step::kActionSlot, kMapperSlotFake);
    // The set is read at each call, so a test can change `actions` after construction.
    fakes.Bind(kMapperSlotFake, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = actions.count(static_cast<uint32_t>(ctx.r4)) != 0 ? 1 : 0;
    });

    SetStage({});
}

void DirectorWorld::SetStage(const std::vector<Racer>& racers, int32_t count, uint32_t empty_entries,
                             int32_t race_count) const {
    using test_support::race::CarEntry;
    using test_support::race::RaceField;
    constexpr uint32_t kStageIndex = 3;
    const uint32_t stage = test_support::race::Stage(kStageIndex);
    Write<uint32_t>(RaceField(rc::race::kCurrentStage), kStageIndex);
    // The pattern goes in first: slots without a racer keep it, and the ids and count overwrite
    // their own words.
    for (uint32_t k = 0; k < rc::stage::kSize; k += 4) Write<uint32_t>(stage + k, 0xD0000000u + k);
    for (uint32_t i = 0; i < racers.size() && i < 4; ++i)
        Write<uint32_t>(stage + rc::stage::kRacerSlots + rc::stage::kRacerSlotSize * i, racers[i].id);
    Write<int32_t>(stage + rc::stage::kRacerCount, count >= 0 ? count : static_cast<int32_t>(racers.size()));

    uint32_t entries = 0;
    // Racer entries follow the zeros: with two empty entries the first racer's pointer is word 2.
    // The pointers have room for 14 words before the count at +2364.
    for (; entries < empty_entries; ++entries) Write<uint32_t>(kRaceObject + 2308 + 4 * entries, 0);
    for (uint32_t i = 0; i < racers.size(); ++i) {
        const Racer& r = racers[i];
        if (r.id < 93) {
            const uint32_t car = CarEntry(r.id);
            // The two values differ only in flag 0x2.
            Write<uint32_t>(car + rc::race::kCarFlags, r.counted ? 0xF0F0F0F2u : 0xF0F0F0F0u);
            Write<int32_t>(car + rc::race::kDriverNumber, r.driver);
        }
        if (r.driver >= 0) {
            const uint32_t item = kItems + 3008 * static_cast<uint32_t>(r.driver);
            image.Write<uint8_t>(item + 35, r.fallback);
            Write<uint16_t>(item + 88, r.kind);
        }
        if (r.vehicle_index >= 0) {
            const uint32_t entry = RacerEntry(entries);
            Write<uint32_t>(kRaceObject + 2308 + 4 * entries, entry);
            Write<uint32_t>(entry + 20, static_cast<uint32_t>(r.vehicle_index));
            Write<uint32_t>(entry + 24, r.id);
            Write<uint32_t>(VehicleAt(static_cast<uint32_t>(r.vehicle_index)), r.marked ? 0x00000C01u : 0x00000801u);
            ++entries;
        }
    }
    // The default count includes the empty entries: two of them and one racer with a vehicle give
    // 3.
    Write<uint32_t>(kRaceObject + 2364, race_count >= 0 ? static_cast<uint32_t>(race_count) : entries);
}

PPCContext DirectorWorld::Direct() const {
    return Call(&sub_82156CC0, {kSequence, kViewports[0], kVehicles[0]});
}

}  // namespace race_cameras_test::director
