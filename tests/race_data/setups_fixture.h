// The set-up suite's fixture: the shared race image with the set-up table
// written in the same constant set, a context that enters with the flush
// bits set as vector code leaves them, and recording fakes of the car
// entry's three routines that the stage set-up calls (stand-ins, so that
// they hold whether the routines are built or not).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/race_data.h"
#include "setups_table.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"

namespace setups_test {

inline constexpr uint32_t kCarResetEntry = 0x820FF808u;
inline constexpr uint32_t kCarSetModel = 0x820CD8A8u;
inline constexpr uint32_t kCarRefresh = 0x820C4998u;

// A record a test fills before a call: away from the race image's records.
inline constexpr uint32_t kRecord = test_support::kScratch + 0x10000u;
inline constexpr uint8_t kFill = 0xA5;

inline const char* SetName(ConstantSet set) { return set == ConstantSet::kScrambled ? "Scrambled" : "Plausible"; }
inline constexpr ConstantSet kBothSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

// The race image and the table, both in `set`.
GuestImage SetupsImage(ConstantSet set, uint32_t cars = 0);
// The same without the race records: the constants and the table only.
GuestImage TableImage(ConstantSet set);

// A context on the test stack with the flush bits set; Call runs a guest
// function in the host mode the context asks for and puts the host's back.
PPCContext EntryContext();
void Call(PPCFunc* function, PPCContext& ctx, const GuestImage& image);

// The word a constant set keeps at an address.
uint32_t ConstantWord(uint32_t address, ConstantSet set);

// One call of the Car::Refresh fake: the entry's model and flags then.
struct Refreshed {
    uint32_t entry;
    int32_t model;
    uint32_t flags;
};

// The three car routines faked: Car::ResetEntry writes EntryPattern over the
// whole entry with the reset's words on top (flags 0, +3,892 1, the start
// halves, ids -1, +3,920 K34, +3,924 0); Car::SetModel stores its model at
// +12; Car::Refresh records the entry and writes kRefreshMark | model at
// +1,888 (its resolved block) and, with `refresh_sets_flush`, returns with
// the flush bits set, as vector code leaves them.
class CarFakes {
public:
    CarFakes(const GuestImage& image, ConstantSet set, bool refresh_sets_flush = false);
    const std::vector<Refreshed>& refreshed() const { return refreshed_; }
    test_support::FakeCallees& callees() { return fakes_; }

    static constexpr uint32_t kRefreshMark = 0xC0DE0000u;
    static uint8_t EntryPattern(uint32_t offset) { return static_cast<uint8_t>(offset * 7 + 0x31); }
    // A reserve car's entry as the three fakes and the set-up leave it.
    static std::vector<uint8_t> ReserveEntry(int32_t model, ConstantSet set);

private:
    test_support::FakeCallees fakes_;
    std::vector<Refreshed> refreshed_;
};

}  // namespace setups_test
