// The world the energy, contact and hit checks and the progress tick run in:
// the shared race world with a race progress record, up to four racers
// (race entry, vehicle, collision object and first contact each) and a data
// tables object, all in guest memory of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "qel_pch.h"
#include "records/data_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/vehicle.h"
#include "support/race_world.h"
#include "support/title_constants.h"

namespace energy_test {

using test_support::physics::ConstantSet;
using test_support::physics::TitleK;

inline constexpr uint32_t kProgress = 0x5A000000u;  // the RaceProgress record
inline constexpr uint32_t kResult = 0x5A002000u;    // an 8-byte result buffer
inline constexpr uint32_t kVehicles = 0x5A010000u;  // the vehicle table (seven records)
inline constexpr uint32_t kEntries = 0x5A020000u;   // race entry i at + 28 i
inline constexpr uint32_t kObjects = 0x5A030000u;   // collision object i at + 256 i
inline constexpr uint32_t kContacts = 0x5A040000u;  // racer i's first contact at + 128 i
inline constexpr uint32_t kOtherCar = 0x5A048000u;  // the other object of a car contact
inline constexpr uint32_t kTables = 0x5A050000u;    // the data tables object
inline constexpr uint32_t kItems = 0x5A060000u;     // data-table item n at + 3008 n
inline constexpr uint32_t kItemSize = 3008;

// Vehicle words the checks read.
inline constexpr uint32_t kCarFlags = vehicles::record::kCarFlags;
inline constexpr uint32_t kContactFlags = 6152;
inline constexpr uint32_t kContactSpeed = 6160;

class EnergyTest : public testing::Test {
protected:
    explicit EnergyTest(ConstantSet constants = ConstantSet::kPlausible)
        : constants_(constants), world_({.constants = constants}) {
        namespace rp = race_progress;
        for (uint32_t a = 0; a < rp::kSize; a += 4) Write<uint32_t>(kProgress + a, 0);
        Write<uint32_t>(vehicles::kTableWord, kVehicles);
        Write<uint32_t>(data_tables::kTablesWord, kTables);
        Write<uint32_t>(kTables + data_tables::kItems, kItems);
        Write<uint32_t>(race_tasks::kRaceProgressWord, kProgress);
    }

    template <class T>
    T Read(uint32_t address) const {
        return world_.Read<T>(address);
    }
    template <class T>
    void Write(uint32_t address, T value) const {
        world_.Write<T>(address, value);
    }
    float K(uint32_t address) const { return TitleK(address, constants_); }

    static uint32_t Slot(uint32_t i) { return kProgress + race_progress::Slot(i); }
    static uint32_t Racer(uint32_t i) { return kProgress + race_progress::Racer(i); }
    static uint32_t Vehicle(uint32_t i) { return kVehicles + vehicles::kRecordSize * i; }
    static uint32_t Entry(uint32_t i) { return kEntries + racer_entry::kSize * i; }
    static uint32_t Contact(uint32_t i) { return kContacts + 128 * i; }
    static uint32_t Lap(uint32_t i, uint32_t k) { return Racer(i) + racer_progress::LapRecord(k); }

    // Racer i: its slot's race entry (vehicle index i), vehicle with the car
    // flags, no contact, full energy, level 2.
    void AddRacer(uint32_t i, uint32_t car_flags, uint32_t entry_flags = 0) const {
        Write<uint32_t>(Slot(i) + racer_slot::kRaceEntry, Entry(i));
        Write<uint32_t>(Slot(i) + racer_slot::kLevel, 2);
        Write<uint32_t>(Entry(i) + racer_entry::kFlags, entry_flags);
        Write<uint32_t>(Entry(i) + racer_entry::kVehicle, i);
        Write<uint32_t>(Vehicle(i) + kCarFlags, car_flags);
        Write<uint32_t>(Vehicle(i) + vehicles::record::kCollisionObject, kObjects + 256 * i);
        Write<uint32_t>(kObjects + 256 * i + 240, 0);
        Write<int32_t>(Racer(i) + racer_progress::kEnergy, 12000);
        Write<int32_t>(Racer(i) + racer_progress::kStartEnergy, 12000);
        const uint32_t count = Read<uint32_t>(kProgress + race_progress::kRacerCount);
        if (i + 1 > count) Write<uint32_t>(kProgress + race_progress::kRacerCount, i + 1);
    }
    // Racer i's first contact: with the course (other = 0) or another car.
    void GiveContact(uint32_t i, float strength, uint32_t other) const {
        Write<uint32_t>(kObjects + 256 * i + 240, Contact(i));
        Write<uint32_t>(Contact(i) + 0, other);
        Write<uint32_t>(Contact(i) + 4, 0);
        Write<float>(Contact(i) + 64, strength);
    }
    int32_t Energy(uint32_t i) const { return Read<int32_t>(Racer(i) + racer_progress::kEnergy); }
    void SetEnergy(uint32_t i, int32_t energy) const { Write<int32_t>(Racer(i) + racer_progress::kEnergy, energy); }

    // Runs a check with the result buffer and the record (and the racer).
    void Check(PPCFunc* function) {
        Write<uint32_t>(kResult, 0xBADC0DE1u);
        Write<uint32_t>(kResult + 4, 0xBADC0DE2u);
        world_.Call(function, {kResult, kProgress});
    }
    void CheckRacer(PPCFunc* function, uint32_t i) {
        Write<uint32_t>(kResult, 0xBADC0DE1u);
        Write<uint32_t>(kResult + 4, 0xBADC0DE2u);
        world_.Call(function, {kResult, kProgress, i});
    }
    std::pair<uint32_t, uint32_t> Result() const { return {Read<uint32_t>(kResult), Read<uint32_t>(kResult + 4)}; }

    ConstantSet constants_;
    test_support::race_world::RaceWorld world_;
};

}  // namespace energy_test
