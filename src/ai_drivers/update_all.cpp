// The drivers' tick, natively: every driver's update step in race order (the
// translated step its record names, through the call-back), then every pair
// of racers compared once, the lower slot's record first.
#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/others.h"
#include "ai_drivers/records.h"
#include "ai_drivers/reset_words.h"
#include "ai_drivers/tick.h"
#include "track_collision/race_racer_count.h"

namespace ai_drivers {
namespace {

using reset_words::SetWord;
using reset_words::Word;
namespace dr = driver;

// Racer i's slot, read through the race object word as the title reads it on
// every use.
uint32_t SlotOf(uint8_t* base, uint32_t racer) {
    const uint32_t race_object = Word(base, kRaceObjectWord);
    const uint32_t entry = Word(base, race_object + race::kEntries + 4 * racer);
    return Word(base, entry + race::kEntrySlot);
}

uint32_t RecordOf(uint8_t* base, uint32_t slot) { return Word(base, kDriverTableWord) + kDriverSize * slot; }

// qel-fix: a racer without a car has slot -1, and the title called the step
// named 12 bytes before the table and compared a "record" there, writing
// into the heap block in front of the table. Slots outside 0..6 are skipped
// in both loops.
bool UsableSlot(uint32_t slot) { return slot < kDriverCount; }

}  // namespace

uint64_t UpdateAll(uint8_t* base, uint32_t frame, DriverUpdateCall call, const guest::GuestEnv* context) {
    LogRunning(kUpdateAllLabel);
    const double f1_on_entry = context != nullptr ? context->ctx->f1 : 0.0;
    const uint32_t count = track_collision::RaceRacerCount(base);
    uint64_t r3 = count;
    int32_t n = static_cast<int32_t>(count);
    if (n < 1 || Word(base, kDriverTableWord) == 0) return r3;
    // qel-fix: the race keeps seven active slots; the title ran over the whole
    // racer count. The count is clamped to 7.
    if (n > static_cast<int32_t>(race::kActiveSlots)) n = static_cast<int32_t>(race::kActiveSlots);

    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
        const uint32_t slot = SlotOf(base, i);
        if (!UsableSlot(slot)) continue;
        const uint32_t d = RecordOf(base, slot);
        r3 = call(context, d, Word(base, d + dr::kUpdateEntry));
    }

    const uint32_t other_word = frame + tick_frames::kOtherSlotWord;
    const uint32_t compare_frame = frame - others_frames::kCompareWith;
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
        for (uint32_t j = i + 1; j < static_cast<uint32_t>(n); ++j) {
            const uint32_t si = SlotOf(base, i);
            const uint32_t sj = SlotOf(base, j);
            if (!UsableSlot(si) || !UsableSlot(sj)) continue;
            const bool i_lower = static_cast<int32_t>(si) < static_cast<int32_t>(sj);
            SetWord(base, other_word, i_lower ? sj : si);
            r3 = CompareWith(base, RecordOf(base, i_lower ? si : sj), other_word, compare_frame);
        }
    }
    if (context != nullptr) context->ctx->f1 = f1_on_entry;
    return r3;
}

}  // namespace ai_drivers
