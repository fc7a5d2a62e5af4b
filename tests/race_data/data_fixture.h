// The race data suite's fixture: the shared race image with the race data at
// its fixed address, the suite's fakes, and a context whose flush bits are
// set as vector code leaves them. The callees other groups own (the set-up
// default and fill, the stage list's and racer records' resets) and the car
// record's clear are faked through stand-ins, so a case binds what it needs
// and sees every call; Car::ResetEntry, Racers::Reset, Racers::Add,
// RaceData::Reset and RaceData::RaceData have stand-ins too, for the cases
// of their callers, and so have operator new and free, for the race arena.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "records/race_data.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"

namespace data_test {

namespace rd = race_data;
namespace race = test_support::race;
using test_support::FakeCallees;
using test_support::GuestImage;

// The callees by guest address.
inline constexpr uint32_t kCarClear = 0x820CD5D8u;
inline constexpr uint32_t kSetupSetDefault = 0x82101990u;
inline constexpr uint32_t kSetupFill = 0x82101A10u;
inline constexpr uint32_t kStagesReset = 0x82101860u;
inline constexpr uint32_t kRacerRecordsReset = 0x82101FD0u;
inline constexpr uint32_t kEntryRecordConstructor = 0x82101D20u;
inline constexpr uint32_t kResetEntry = 0x820FF808u;
inline constexpr uint32_t kRacersReset = 0x820FF978u;
inline constexpr uint32_t kRacersAdd = 0x820FF860u;
inline constexpr uint32_t kRaceDataReset = 0x821020F0u;
inline constexpr uint32_t kRaceDataConstructor = 0x821021B8u;

// A car the suite adds, away from the race data: its every byte a pattern
// of its offset, its model word as given.
inline constexpr uint32_t kCar = test_support::kScratch + 0x10000u;
uint8_t CarPattern(uint32_t offset);
void WriteCar(const GuestImage& image, uint32_t car, int32_t model);

// Garbage in the upper halves of argument registers: a 32-bit reader never
// sees it.
inline constexpr uint64_t kHigh = 0xA5A5A5A500000000ull;

class RaceDataTest : public testing::Test {
protected:
    explicit RaceDataTest(const race::RaceImageOptions& options = {});

    // r1 on the test stack, the flush bits set.
    static PPCContext Context();
    // Runs a function with the context's floating-point mode in the host and
    // the host's default mode back afterwards.
    void Run(PPCFunc* function, PPCContext& ctx);

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t RaceWord(uint32_t offset) const { return image_.Read<uint32_t>(race::RaceField(offset)); }
    void SetRaceWord(uint32_t offset, uint32_t value) const { image_.Write<uint32_t>(race::RaceField(offset), value); }

    GuestImage image_;
    FakeCallees fakes_;
};

}  // namespace data_test
