// The race tasks' table-wide resets between race phases, natively.
#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "ai_drivers/reset_steps.h"
#include "ai_drivers/reset_words.h"
#include "ai_drivers/resets.h"
#include "track_collision/race_racer_count.h"

namespace ai_drivers {
namespace {

using namespace reset_words;
namespace dr = driver;

uint32_t RacerEntry(uint8_t* base, uint32_t race_object, uint32_t racer) {
    return Word(base, race_object + race::kEntries + 4 * racer);
}

// qel-fix: the race keeps seven active slots; the title's loops ran over the
// whole count and read entries past them. The count is clamped to 7.
int32_t ActiveRacers(int32_t count) {
    return count > static_cast<int32_t>(race::kActiveSlots) ? static_cast<int32_t>(race::kActiveSlots) : count;
}

// AiDriver::Restart(r3 driver, r4 address of the target mask), frame F:
// handed over, a fresh path, pace state 5 over the mask's slots.
uint32_t Restart(uint8_t* base, uint32_t d, uint32_t mask_address, uint32_t frame) {
    LogRunning(kRestartLabel);
    ResetControl(base, d, frame - frames::kResetControl);
    const uint32_t left = reset_steps::ResetPath(base, d + dr::kPath);
    SetWord(base, d + dr::kPreviousState, Word(base, d + dr::kState));
    SetWord(base, d + dr::kState, 5);
    SetHalf(base, d + dr::kTargetMask, static_cast<uint16_t>(Word(base, mask_address)));
    return left;
}

}  // namespace

// sub_82139750 AiDrivers::ResetAll(), frame F = r1 - 128.
uint32_t ResetAll(uint8_t* base, uint32_t frame) {
    LogRunning(kResetAllLabel);
    const uint32_t count = track_collision::RaceRacerCount(base);
    SetWord(base, frame + frames::kWord80, 0);
    if (Word(base, kDriverTableWord) == 0 || static_cast<int32_t>(count) <= 0) return count;
    const int32_t racers = ActiveRacers(static_cast<int32_t>(count));
    const uint32_t race_object = Word(base, kRaceObjectWord);
    const auto restarts = [&](uint32_t entry, int32_t* slot) {
        *slot = static_cast<int32_t>(Word(base, entry + race::kEntrySlot));
        return (Word(base, entry + race::kEntryFlags) & race::kStartGroupBit) == 0 && *slot >= 0;
    };
    uint32_t mask = 0;
    for (int32_t i = 0; i < racers; ++i) {
        int32_t slot;
        // slw: a shift count with bit 0x20 set gives 0.
        if (restarts(RacerEntry(base, race_object, i), &slot))
            mask |= (slot & 0x20) != 0 ? 0u : 1u << (slot & 0x1F);
    }
    SetWord(base, frame + frames::kWord80, mask);
    uint32_t left = count;
    for (int32_t i = 0; i < racers; ++i) {
        int32_t slot;
        if (!restarts(RacerEntry(base, race_object, i), &slot)) continue;
        const uint32_t d = Word(base, kDriverTableWord) + kDriverSize * static_cast<uint32_t>(slot);
        left = Restart(base, d, frame + frames::kWord80, frame - frames::kRestart);
    }
    return left;
}

// sub_8213A140 AiDrivers::ClearAll(), frame F = r1 - 128.
uint32_t ClearAll(uint8_t* base, uint32_t frame) {
    LogRunning(kClearAllLabel);
    const uint32_t count = track_collision::RaceRacerCount(base);
    if (Word(base, kDriverTableWord) == 0 || static_cast<int32_t>(count) <= 0) return count;
    const int32_t racers = ActiveRacers(static_cast<int32_t>(count));
    const uint32_t race_object = Word(base, kRaceObjectWord);
    uint32_t left = count;
    for (int32_t i = 0; i < racers; ++i) {
        const int32_t slot = static_cast<int32_t>(Word(base, RacerEntry(base, race_object, i) + race::kEntrySlot));
        if (slot < 0) continue;
        const uint32_t d = Word(base, kDriverTableWord) + kDriverSize * static_cast<uint32_t>(slot);
        ResetControl(base, d, frame - frames::kResetControl);
        left = reset_steps::ClearPlan(base, d);
    }
    return left;
}

}  // namespace ai_drivers
