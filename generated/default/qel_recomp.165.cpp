// Translated functions: the day topics and their daily update. The block of
// two topics at save +8 is recomputed from the car-part, record and statistic
// pickers; variants are kept, restored from the saved topics at save +28, or
// drawn afresh from the title's random generator.
#include <atomic>
#include <cstddef>

#include "qel_pch.h"

#include "base/log.h"
#include "guest/trap.h"
#include "records/guest_call.h"
#include "records/save_progress_days.h"

namespace save_progress::days {

namespace {

constexpr size_t kKinds = static_cast<size_t>(Bound::kCount);
constexpr const char* kLines[kKinds] = {
    "save record: car list node or walk out of bounds ({}); the car is not used",
    "save record: garage car slot {} outside 0 to 49; the car is not used",
    "data tables: item count {} above 400; the item walk stops at 400",
    "data tables: event table longer than its {} state words; the count stops there",
    "save record: recent races count {} above 15; only 15 entries are read",
    "day topics: level {} above 15; the pickers start at 15",
};
std::atomic<uint64_t> g_crossings[kKinds];
std::atomic<bool> g_reported[kKinds];

}  // namespace

void ReportBound(Bound bound, int64_t value) {
    const size_t kind = static_cast<size_t>(bound);
    if (kind >= kKinds) return;
    g_crossings[kind].fetch_add(1, std::memory_order_relaxed);
    if (g_reported[kind].exchange(true, std::memory_order_relaxed)) return;
    base::Log(base::LogLevel::kError, fmt::runtime(kLines[kind]), value);
}

uint64_t BoundCrossings(Bound bound) {
    const size_t kind = static_cast<size_t>(bound);
    return kind < kKinds ? g_crossings[kind].load(std::memory_order_relaxed) : 0;
}

uint32_t NextRandom(uint8_t* base) {
    const uint32_t state = PPC_LOAD_U32(kRandState) * kRandMultiplier + kRandIncrement;
    PPC_STORE_U32(kRandState, state);
    return (state >> 16) & 0x7FFFu;
}

int32_t Percent(PPCContext& ctx, uint8_t* base, int32_t numerator, int32_t denominator) {
    const int32_t scaled = static_cast<int32_t>(100u * static_cast<uint32_t>(numerator));
    if (denominator == 0) {
        ppc_trap(ctx, base, 0);  // the divide check
        return 0;
    }
    // qel-fix: the one quotient that overflows (the lowest value by -1) is
    // undefined on the guest and would stop the host; it wraps to itself.
    if (denominator == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(scaled));
    return scaled / denominator;
}

void WriteTopics(uint8_t* base, uint32_t block, const TopicFields& fields) {
    PPC_STORE_U8(block + topics::kLevel, fields.level);
    PPC_STORE_U32(block + topics::kKindA, fields.kind_a);
    PPC_STORE_U16(block + topics::kIndexA, static_cast<uint16_t>(fields.index_a));
    PPC_STORE_U8(block + topics::kVariantA, fields.variant_a);
    PPC_STORE_U32(block + topics::kKindB, fields.kind_b);
    PPC_STORE_U16(block + topics::kIndexB, static_cast<uint16_t>(fields.index_b));
    PPC_STORE_U8(block + topics::kVariantB, fields.variant_b);
}

}  // namespace save_progress::days

using namespace save_progress::days;

namespace {

constexpr uint32_t kFrameSize = 144;
constexpr uint32_t kWorking = 80;  // the working block W in the frame

// The level of a level source count: thresholds passed, up to 15.
uint8_t LevelOf(int32_t source) {
    uint8_t level = 0;
    while (level < kMaxLevel && kLevelThresholds[level] <= source) ++level;
    return level;
}

void CopyTopics(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < topics::kSize; k += 4) PPC_STORE_U32(to + k, PPC_LOAD_U32(from + k));
}

bool SameTopic(uint8_t* base, uint32_t x, uint32_t y, uint32_t kind, uint32_t index) {
    return PPC_LOAD_U32(x + kind) == PPC_LOAD_U32(y + kind) && PPC_LOAD_U16(x + index) == PPC_LOAD_U16(y + index);
}

uint32_t Pick(PPCContext& ctx, uint8_t* base, PPCFunc* picker, uint32_t save, uint32_t working, uint32_t level,
              uint32_t return_site) {
    ctx.r3 = save;
    ctx.r4 = working;
    ctx.r5 = level;
    ctx.lr = return_site;
    picker(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
}

}  // namespace

// DayTopics::IsSticky (0x821115C8): the block by value, bytes 0-7 in r3,
// 8-15 in r4 and 16-19 in the upper half of r5.
PPC_FUNC_IMPL(__imp__sub_821115C8) {
    const uint32_t kind_a = static_cast<uint32_t>(ctx.r3);
    const uint16_t index_a = static_cast<uint16_t>(ctx.r4 >> 48);
    const uint32_t kind_b = static_cast<uint32_t>(ctx.r4);
    const uint16_t index_b = static_cast<uint16_t>(ctx.r5 >> 48);
    bool sticky;
    if (kind_a == topics::kKindRecord)
        sticky = static_cast<int16_t>(index_a) >= 17 && index_a < 71;
    else
        sticky = kind_b == topics::kKindCar && static_cast<int16_t>(index_b) >= 4 && index_b < 6;
    ctx.r3 = sticky ? 1 : 0;
}

// SaveData::UpdateForDay (0x821159B0): r3 = save record, r4 = 1 when a screen
// asks, 0 from the day advance.
PPC_FUNC_IMPL(__imp__sub_821159B0) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const bool asked = static_cast<uint32_t>(ctx.r4) != 0;
    const int32_t source = static_cast<int16_t>(PPC_LOAD_U16(s + save::kLevelSource));
    if (source < kUpdateMinimum) return;
    if (static_cast<int32_t>(PPC_LOAD_U32(s + save::kDay)) < kUpdateFirstDay) return;

    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, kFrameSize);
    const uint32_t w = static_cast<uint32_t>(ctx.r1) + kWorking;
    const uint32_t current = s + save::kTopics;
    const uint32_t kept = s + save::kSavedTopics;
    CopyTopics(base, w, current);
    const uint8_t level = LevelOf(source);

    ctx.r3 = PPC_LOAD_U64(current);
    ctx.r4 = PPC_LOAD_U64(current + 8);
    ctx.r5 = static_cast<uint64_t>(PPC_LOAD_U32(current + 16)) << 32;
    ctx.lr = 0x82115A40;
    sub_821115C8(ctx, base);  // DayTopics::IsSticky
    const bool sticky = static_cast<uint32_t>(ctx.r3) != 0;

    bool pick_records;
    if (asked) {
        uint32_t found = Pick(ctx, base, &sub_82115550, s, w, level, 0x82115A6C);  // SaveData::PickPartTopic
        if (found == 0) found = Pick(ctx, base, &sub_82115708, s, w, level, 0x82115A84);  // SaveData::PickCarPartTopic
        pick_records = found == 0;
        // A car-part topic replaces the shown topics: they are kept for later.
        if (found != 0 && !sticky) CopyTopics(base, kept, current);
    } else {
        pick_records = !sticky;
    }
    if (pick_records) {
        if (Pick(ctx, base, &sub_82112260, s, w, level, 0x82115AC0) == 0) {  // SaveData::PickRecordTopic
            Pick(ctx, base, &sub_82110CA8, s, w, level, 0x82115AD8);  // SaveData::PickStatTopicA
            Pick(ctx, base, &sub_82111140, s, w, level, 0x82115AEC);  // SaveData::PickStatTopicB
        }
    }

    if (SameTopic(base, kept, w, topics::kKindA, topics::kIndexA) &&
        SameTopic(base, kept, w, topics::kKindB, topics::kIndexB)) {
        CopyTopics(base, w, kept);
    } else {
        if (!SameTopic(base, current, w, topics::kKindA, topics::kIndexA))
            PPC_STORE_U8(w + topics::kVariantA, NextRandom(base) & 1u);
        if (!SameTopic(base, current, w, topics::kKindB, topics::kIndexB))
            PPC_STORE_U8(w + topics::kVariantB, NextRandom(base) & 1u);
    }
    PPC_STORE_U8(w + topics::kLevel, level);
    CopyTopics(base, current, w);
    game_core::PopSaved(ctx, saved);
}
