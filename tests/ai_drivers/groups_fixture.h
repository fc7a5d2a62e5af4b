// What the start-group suites share: a driver table of seven records filled
// with scrambled words (so that a field a step must leave, or one it writes
// wrongly, shows), cars in every slot but one, a race of chosen racer
// entries on a short route whose branch gives the group a branch kind, the
// three overridden functions run in either form, and the stack masks of
// their translated frames.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ai_drivers/flags.h"
#include "ai_drivers/groups.h"
#include "ai_drivers/records.h"
#include "kivo/ppc_context.h"
#include "support/ai_image.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace ai_drivers_groups_test {

namespace ai = test_support::ai;
namespace dr = ai_drivers::driver;
namespace pa = ai_drivers::path;

inline constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
inline constexpr uint32_t kStackFill = 0x2000u;   // bytes below r1 the fixture scrambles
inline constexpr uint32_t kMember = 0x10;         // racer entry flag: in the start group
inline constexpr uint32_t kNoCarSlot = 5;         // a driver whose record has no vehicle
inline constexpr uint32_t kPlayerSlot = 0;        // the first local player's car (flag 0x01)
inline constexpr uint32_t kSecondPlayerSlot = 1;  // the second's (0x80)
inline constexpr int32_t kRouteKind = 5;          // the branch kind of the cars' route section

enum class Call { kStartGroup, kStartRanked, kAllSettled };

// The translated frames (and their callees') below kEntryR1 for `call`.
test_support::ScratchMask CallFrames(Call call, uint32_t entry_r1 = kEntryR1);
// The frames of one per-driver state step entered at kEntryR1 (its callees' included).
test_support::ScratchMask StepFrames(ai_drivers::group_frames::Frame step);
// The function's address in the function table (through its override).
PPCFunc* Function(Call call);
// One form: the switch set to `native` for the call (the other switches on).
void RunForm(Call call, bool native, PPCContext& ctx, uint8_t* base);

class GroupWorld {
public:
    explicit GroupWorld(test_support::physics::ConstantSet set = test_support::physics::ConstantSet::kScrambled,
                        uint32_t seed = 1);

    const ai::AiImage& ai() const { return ai_; }
    const test_support::GuestImage& image() const { return ai_.image(); }
    uint8_t* base() const { return ai_.base(); }
    uint32_t Driver(uint32_t slot) const { return ai_.Driver(slot); }
    float K(uint32_t address) const { return ai_.K(address); }

    uint32_t Word(uint32_t address) const { return image().Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image().Write<uint32_t>(address, value); }
    void SetSingle(uint32_t address, float value) const { image().Write<float>(address, value); }

    // The race's entries in race order and its count (unset: their number).
    void Race(const std::vector<ai::RacerValues>& racers, std::optional<int32_t> count = {}) const;
    // A driver's gap to the local player's car.
    void Gap(uint32_t slot, float gap) const { SetSingle(Driver(slot) + dr::kGapToPlayer, gap); }
    // A driver's pace state, targetMask and speed in km/h, with its
    // targetIndex scrambled (IsSettled sets it before it picks); the gaps to
    // the other cars are set one by one with OtherGap.
    void Pace(uint32_t slot, int32_t state, uint16_t mask, float speed_kmh) const;
    // The gap in a driver's record of another car (AiOther `other`).
    void OtherGap(uint32_t slot, uint32_t other, float gap) const;

    // A context on the test stack with the flush bits set.
    PPCContext Context(uint32_t r1 = kEntryR1) const;

private:
    ai::AiImage ai_;
};

// The guest addresses whose bytes differ between two copies of one image (the first 64).
using test_support::ChangedAddresses;

}  // namespace ai_drivers_groups_test
