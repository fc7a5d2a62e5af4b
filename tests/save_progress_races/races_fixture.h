// A guest world for the item race, race result and tally routines: a save
// record, a race data record and the data tables' item records at fixed
// scratch addresses, the title-image constants they read, and recording
// fakes for the race data, stage, car and progress-condition callees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_progress_races.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace save_progress_races_test {

using namespace save_progress::races;

inline constexpr uint32_t kSave = test_support::kScratch;                 // the save block of slot 0
inline constexpr uint32_t kRace = test_support::kScratch + 0x00100000u;   // the race data
inline constexpr uint32_t kTables = test_support::kScratch + 0x00200000u; // the DataTables object
inline constexpr uint32_t kItems = test_support::kScratch + 0x00210000u;  // 400 item records
inline constexpr uint32_t kConditions = test_support::kScratch + 0x00400000u;
inline constexpr uint32_t kConditionRecords = kConditions + 0x100u;
inline constexpr uint32_t kSaveRecordSize = 120108;
inline constexpr uint32_t kRaceSize = 670456;

// Title-image constants, chosen so that a hard-coded copy would show.
inline constexpr float kK0 = 0.125f;
inline constexpr float kRateOne = 1.5f;
inline constexpr float kValueScale = 0.001f;
inline constexpr float kMaxScale = 3.6f;

// The save record's counters and fields the tests read, by name.
struct SaveView {
    const test_support::GuestImage& image;
    int16_t Half(uint32_t offset) const { return image.Read<int16_t>(kSave + offset); }
    int32_t Word(uint32_t offset) const { return image.Read<int32_t>(kSave + offset); }
    uint32_t Bits(uint32_t offset) const { return image.Read<uint32_t>(kSave + offset); }
    float Float(uint32_t offset) const { return image.Read<float>(kSave + offset); }
};

class RacesTest : public testing::Test {
protected:
    RacesTest();

    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }

    // Runs a function on a copy of the test context; returns that context.
    PPCContext Call(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0);

    // Item record i with its kind, race mode and opponents (-1 ends them).
    uint32_t Item(int32_t id) const { return kItems + item::kSize * static_cast<uint32_t>(id); }
    void SetItem(int32_t id, int8_t kind, int16_t mode = 0, std::vector<int16_t> opponents = {}) const;

    // The garage car list: cars in list order, each with its record slot; the
    // nodes are taken from the end so that node and slot numbers differ.
    void SetCarList(const std::vector<int16_t>& slots, int32_t position) const;

    // The player's racer record as the last of count records.
    uint32_t Racer(int32_t count = 1) const;

    // A copy of guest bytes, and the offsets (from its start) that differ now.
    std::vector<uint8_t> Bytes(uint32_t from, uint32_t size) const;
    std::vector<uint32_t> ChangedOffsets(const std::vector<uint8_t>& before, uint32_t from) const;

    // The names (with arguments) of the callee fakes in call order.
    std::vector<std::string> log_;
    // Answers of the fakes.
    int32_t scan_answer_ = -1;
    uint64_t refresh_leaves_r4_ = 0x5EED0004u;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    SaveView save_{image_};
};


}  // namespace save_progress_races_test
