/*
 * Builds synthetic records in guest memory for the AI driver tests and stores their addresses in
 * the global words the drivers start from. A placement clears a block at a fixed address, fills in
 * its fields and then points the global word at it, so placing the same record again starts it
 * afresh. The methods are const because they change guest memory reached through image_, not the
 * object's own members. Cars and parameter records live inside tables: PlaceCar and PlaceParams
 * place the table first if its global word does not already point at the fixture's block. A slot,
 * index or racer count out of range records a test failure and returns 0 without writing.
 */
#include "support/ai_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace test_support::ai {
namespace {

namespace g = ai_drivers;
namespace v = ai_drivers::vehicle;

// Fills the bytes directly through the host pointer, which needs no care for byte order because
// zero reads the same either way. The range is not checked, so address and size must lie inside
// the image.
void Zero(const GuestImage& image, uint32_t address, uint32_t size) {
    std::fill_n(image.base() + address, size, uint8_t{0});
}

}  // namespace

AiImage::AiImage(ConstantSet set) : set_(set) { physics::WriteTitleConstants(image_, set); }

// A second call clears the driver records a test has already filled, so place the table before
// writing into them.
uint32_t AiImage::PlaceDriverTable() const {
    Zero(image_, kDriverTable, g::kDriverTableSize);
    image_.Write<uint32_t>(g::kDriverTableWord, kDriverTable);
    return kDriverTable;
}

// Only the global word changes; the table's bytes stay where they were, and Driver answers 0 from
// then on.
void AiImage::RemoveDriverTable() const { image_.Write<uint32_t>(g::kDriverTableWord, 0); }

// Goes through the global word rather than kDriverTable, so it follows a word the test has pointed
// elsewhere. The slot is not checked against the table's size.
uint32_t AiImage::Driver(uint32_t slot) const {
    const uint32_t table = image_.Read<uint32_t>(g::kDriverTableWord);
    return table == 0 ? 0 : table + g::kDriverSize * slot;
}

// Clears all seven slots at once, so calling it after PlaceCar removes the cars placed so far.
uint32_t AiImage::PlaceVehicleTable() const {
    Zero(image_, kVehicleTable, g::kDriverCount * v::kSize);
    image_.Write<uint32_t>(g::kVehicleTableWord, kVehicleTable);
    return kVehicleTable;
}

uint32_t AiImage::PlaceCar(uint32_t slot, const CarValues& c) const {
    // ADD_FAILURE does not end the test, so the caller carries on with 0 as the car's address.
    if (slot >= g::kDriverCount) {
        ADD_FAILURE() << "PlaceCar: slot " << slot << " is past the seven vehicle slots";
        return 0;
    }
    // Places the table only when the word points elsewhere; doing it on each call would wipe the
    // cars in the other slots.
    if (image_.Read<uint32_t>(g::kVehicleTableWord) != kVehicleTable) PlaceVehicleTable();
    const uint32_t car = Vehicle(slot);
    // Clearing the record also resets the pointers below, so a car placed again without a
    // collision object or car entry reads 0 there, not the earlier car's address.
    Zero(image_, car, v::kSize);

    // Slot 3's body, for example, is at 0x44020000 + 3 * 0x400 = 0x44020C00.
    const uint32_t body = kBodies + kBodyStride * slot;
    Zero(image_, body, kBodyStride);
    // Rows are 16 bytes apart. The default heading (0.6, 0.8) gives row 0 = (0.6, 0, 0.8), row 1 =
    // (0, 1, 0) and row 2 = (-0.8, 0, 0.6). The heading is not normalised here, so a caller must
    // pass a unit vector to get a pure rotation.
    image_.Write<float>(body + kBodyOrientation + 0, c.heading_x);
    image_.Write<float>(body + kBodyOrientation + 8, c.heading_z);
    image_.Write<float>(body + kBodyOrientation + 20, 1.0f);  // rows 1 and 2 of a turn about y
    image_.Write<float>(body + kBodyOrientation + 32, -c.heading_z);
    image_.Write<float>(body + kBodyOrientation + 40, c.heading_x);
    // Only y is set; x and z stay 0 from the clearing, so the body turns about the vertical axis
    // alone.
    image_.Write<float>(body + kBodyAngularVelocity + 4, c.yaw_rate);

    image_.Write<float>(car + v::kSpeed, c.speed);
    image_.Write<float>(car + v::kSteerAngle, c.steer_angle);
    image_.Write<float>(car + v::kSteerRange316, c.steer_range_316);
    image_.Write<float>(car + v::kSteerRange320, c.steer_range_320);
    image_.Write<uint32_t>(car + v::kBody, body);
    image_.Write<float>(car + vehicle_extra::kSteerWeightSin, c.steer_weight_sin);
    image_.Write<float>(car + vehicle_extra::kSteerWeightCos, c.steer_weight_cos);
    if (c.collision_object) {
        const uint32_t object = kCollisionObjects + kCollisionObjectStride * slot;
        Zero(image_, object, kCollisionObjectStride);
        image_.Write<uint16_t>(object + kObjectHalf114, c.object_half114);
        image_.Write<uint32_t>(car + v::kCollisionObject, object);
    }
    image_.Write<float>(car + v::kEngineValue, c.engine_value);
    image_.Write<uint8_t>(car + v::kStarted, c.started);
    image_.Write<float>(car + v::kYawFactor, c.yaw_factor);
    image_.Write<uint8_t>(car + v::kPlayerByte, c.player_byte);
    image_.Write<float>(car + v::kBonusOut, c.bonus_out);
    image_.Write<float>(car + v::kCarData3444, c.car_data_3444);
    image_.Write<float>(car + v::kCarData3508, c.car_data_3508);
    image_.Write<float>(car + v::kCarData3512, c.car_data_3512);
    image_.Write<float>(car + v::kCarData3900, c.car_data_3900);
    image_.Write<uint32_t>(car + vehicle_extra::kKindWord, c.kind_word);
    image_.Write<float>(car + vehicle_extra::kEngineReference, c.engine_reference);
    image_.Write<float>(car + v::kBoxLowA, c.box_low_a);
    image_.Write<float>(car + v::kBoxLowB, c.box_low_b);
    image_.Write<float>(car + v::kBoxHighA, c.box_high_a);
    image_.Write<float>(car + v::kBoxHighB, c.box_high_b);
    image_.Write<int16_t>(car + v::kTrackPosition + 4, c.section);
    image_.Write<int16_t>(car + v::kTrackPosition + 6, c.slice);
    for (uint32_t lane = 0; lane < 4; ++lane)
        image_.Write<float>(car + v::kTrackPosition + 16 + 4 * lane, c.position[lane]);
    if (c.car_entry) {
        const uint32_t entry = kCarEntries + kCarEntryStride * slot;
        Zero(image_, entry, kCarEntrySize);
        image_.Write<int32_t>(entry + kCarEntryModel, c.model);
        image_.Write<uint32_t>(car + v::kCarEntry, entry);
    }
    image_.Write<uint32_t>(car + v::kFlagWord, c.flag_word);
    image_.Write<uint32_t>(car + v::kFlagWord6152, c.flag_word_6152);
    image_.Write<uint32_t>(car + v::kWord6168, c.word_6168);
    return car;
}

uint32_t AiImage::PlaceRace(std::span<const RacerValues> racers, std::optional<int32_t> count) const {
    // The limit matches the 14 entries cleared below. An empty list is accepted and gives a race
    // with a count of 0.
    if (racers.size() > 14) {
        ADD_FAILURE() << "PlaceRace: " << racers.size() << " racers do not fit the race object's entry list";
        return 0;
    }
    Zero(image_, kRaceObject, g::race::kRacerCount + 4);
    // Clears all 14 entries, not just those about to be used, so nothing remains of a longer race
    // placed earlier.
    Zero(image_, kRacerEntries, kRacerEntryStride * 14);
    for (uint32_t i = 0; i < racers.size(); ++i) {
        const uint32_t entry = RacerEntry(i);
        image_.Write<uint32_t>(entry + g::race::kEntryFlags, racers[i].flags);
        image_.Write<int32_t>(entry + g::race::kEntrySlot, racers[i].slot);
        image_.Write<uint32_t>(kRaceObject + g::race::kEntries + 4 * i, entry);
    }
    // A given count is stored as it is, even when it disagrees with the list. With two racers and
    // a count of 5, entry pointers 2 to 4 are 0.
    image_.Write<int32_t>(kRaceObject + g::race::kRacerCount, count ? *count : static_cast<int32_t>(racers.size()));
    image_.Write<uint32_t>(g::kRaceObjectWord, kRaceObject);
    return kRaceObject;
}

uint32_t AiImage::PlaceRaceData(const RaceDataValues& values) const {
    // The race mode is the block's last word, so the cleared size ends right after it.
    Zero(image_, kRaceData, kRaceDataSize);
    image_.Write<int32_t>(kRaceData + g::race_data::kSetUpKey, values.set_up_key);
    image_.Write<uint32_t>(kRaceData + g::race_data::kSetUpFlags, values.set_up_flags);
    image_.Write<uint32_t>(kRaceData + g::race_data::kSetUpOrigin, values.set_up_origin);
    image_.Write<int32_t>(kRaceData + g::race_data::kRaceMode, values.race_mode);
    image_.Write<uint32_t>(g::kRaceDataWord, kRaceData);
    return kRaceData;
}

// The global side is an array of seven pointers rather than a single word, one for each car input
// record.
void AiImage::PlaceCarInputs() const {
    for (uint32_t i = 0; i < g::kDriverCount; ++i) {
        Zero(image_, CarInput(i), kCarInputStride);
        image_.Write<uint32_t>(g::kCarInputsWord + 4 * i, CarInput(i));
    }
}

uint32_t AiImage::PlaceRaceRules(const RaceRulesValues& values) const {
    namespace r = ai_drivers::race_rules;
    Zero(image_, kRaceRules, kRaceRulesSize);
    // Entries beyond the record's capacity are dropped without a failure, and the default count
    // below is the capped number.
    const uint32_t used = std::min<uint32_t>(values.used, r::kEntryCapacity);
    for (uint32_t i = 0; i < used; ++i) {
        const uint32_t entry = kRaceRules + r::kEntries + r::kEntrySize * i;
        image_.Write<int32_t>(entry + r::kEntryDriver, values.entries[i].driver);
        image_.Write<int32_t>(entry + r::kEntryValue, values.entries[i].value);
        image_.Write<float>(entry + r::kEntryWord, values.entries[i].word);
    }
    // An explicit count overrides the number of entries written, which lets a test present a count
    // that does not match them.
    image_.Write<int32_t>(kRaceRules + r::kEntryCount, values.count ? *values.count : static_cast<int32_t>(used));
    image_.Write<int32_t>(kRaceRules + r::kSidesWord, values.sides);
    image_.Write<uint32_t>(kRaceRules + r::kClock, values.clock);
    image_.Write<uint32_t>(g::kRaceRulesWord, kRaceRules);
    return kRaceRules;
}

// Clears every item as well, so parameter records placed before this call are lost.
uint32_t AiImage::PlaceDataTables() const {
    Zero(image_, kDataTables, 32);
    Zero(image_, kDataTableItems, g::kDataTableItemSize * kDataTableItemCapacity);
    image_.Write<uint32_t>(kDataTables + g::kDataTableItems, kDataTableItems);
    image_.Write<uint32_t>(g::kDataTablesWord, kDataTables);
    return kDataTables;
}

uint32_t AiImage::PlaceParams(uint32_t index, const ParamsValues& p) const {
    namespace pr = ai_drivers::params;
    if (index >= kDataTableItemCapacity) {
        ADD_FAILURE() << "PlaceParams: item " << index << " is past the fixture's " << kDataTableItemCapacity;
        return 0;
    }
    // Like the vehicle table in PlaceCar, the tables are placed only when missing, so earlier
    // items survive.
    if (image_.Read<uint32_t>(g::kDataTablesWord) != kDataTables) PlaceDataTables();
    const uint32_t item = Item(index);
    Zero(image_, item, g::kDataTableItemSize);
    image_.Write<int16_t>(item + pr::kDriverNumber, p.driver_number);
    image_.Write<int8_t>(item + pr::kBranchKind, p.branch_kind);
    image_.Write<int16_t>(item + pr::kPathMode, p.path_mode);
    image_.Write<int8_t>(item + pr::kPreferredSide, p.preferred_side);
    const uint32_t table = item + pr::kSkillTable;
    for (uint32_t i = 0; i < p.skill_values.size(); ++i) image_.Write<int16_t>(table + 2 * i, p.skill_values[i]);
    for (uint32_t t = 0; t < p.triggers.size(); ++t) {
        // Triggers are 8 bytes apart: the kind at +0, the value at +4 and two bytes left 0. An
        // unused slot must still be written, since its kind is 0xFFFFFFFF and the cleared item
        // would read as kind 0.
        const uint32_t trigger = table + ai_drivers::skill::kTableTriggers + 8 * t;
        image_.Write<uint32_t>(trigger, p.triggers[t].kind);
        image_.Write<int16_t>(trigger + 4, p.triggers[t].value);
    }
    return item;
}

uint32_t AiImage::PlaceProgressConditions() const {
    // The 32 bytes cleared cover the whole 20-byte object.
    Zero(image_, kProgressConditions, 32);
    image_.Write<uint32_t>(g::kProgressConditionsWord, kProgressConditions);
    return kProgressConditions;
}

}  // namespace test_support::ai
