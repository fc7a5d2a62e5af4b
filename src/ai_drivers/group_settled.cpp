// The settling test of the start group, natively: each member's record is
// copied into the guest frame and tested there, so that what the test writes
// (the target the pace rules pick) lands in the copy and no record changes.
#include "ai_drivers/groups.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/pace.h"
#include "ai_drivers/records.h"
#include "ai_drivers/reset_words.h"
#include "c_runtime/guest_views.h"
#include "c_runtime/mem_functions.h"
#include "car_physics/guest_singles.h"
#include "ppc_float_ops.h"
#include "track_collision/race_racer_count.h"

namespace ai_drivers {
namespace {

using reset_words::SetWord;
using reset_words::Word;
using car_physics::guest_singles::Single;
namespace dr = driver;
namespace gf = group_frames;

// The settling windows of the gap to the target car, per pace state.
constexpr uint32_t kState2Far = 0x82002568u, kState2Near = 0x82008D44u;
constexpr uint32_t kState3Far = 0x820027A8u, kState3Near = 0x82008E5Cu;
// The lowest member speed starts here and must pass it once raised by the margin.
constexpr uint32_t kSpeedLimit = 0x82008930u, kSpeedMargin = 0x820021F4u;
constexpr uint32_t kCopyLast = 0x9FFFFFFFu;  // the copy area must start at or below

int32_t ActiveRacers(uint32_t count) {
    const int32_t n = static_cast<int32_t>(count);
    return n > static_cast<int32_t>(race::kActiveSlots) ? static_cast<int32_t>(race::kActiveSlots) : n;
}

// Calls `visit(record)` for each member in race order until it answers false.
template <typename Visit>
void ForEachMember(uint8_t* base, int32_t racers, Visit&& visit) {
    const uint32_t race_object = Word(base, kRaceObjectWord);
    for (int32_t i = 0; i < racers; ++i) {
        const uint32_t entry = Word(base, race_object + race::kEntries + 4 * static_cast<uint32_t>(i));
        if ((Word(base, entry + race::kEntryFlags) & race::kStartGroupBit) == 0) continue;
        const int32_t slot = static_cast<int32_t>(Word(base, entry + race::kEntrySlot));
        if (slot < 0) continue;
        if (!visit(Word(base, kDriverTableWord) + kDriverSize * static_cast<uint32_t>(slot))) return;
    }
}

// Whether the record's 6,160 bytes can be copied to the copy area with one
// host copy: the area below 0xA0000000, both ranges within the region each
// starts in, and the two host ranges apart.
bool PlainCopy(uint32_t copy, uint32_t record) {
    if (copy > kCopyLast) return false;
    if (!c_runtime::InOneView(copy, kDriverSize) || !c_runtime::InOneView(record, kDriverSize)) return false;
    return !c_runtime::MayShare(copy, kDriverSize, record, kDriverSize);
}

}  // namespace

uint32_t IsSettled(uint8_t* base, uint32_t d) {
    LogRunning(kIsSettledLabel);
    const uint32_t state = Word(base, d + dr::kState);
    if (state == 0) return 1;
    SetWord(base, d + dr::kTargetIndex, 0xFFFFFFFFu);
    PickTarget(base, d);
    const int32_t target = static_cast<int32_t>(Word(base, d + dr::kTargetIndex));
    if (target < 0) return 1;
    const double gap = Single(base, d + dr::kOthers + 40 * static_cast<uint32_t>(target) + other::kGap);
    // A NaN gap passes both tests and counts as settled.
    switch (state) {
        case 2: return gap > Single(base, kState2Far) || gap < Single(base, kState2Near) ? 0 : 1;
        case 3: return gap > Single(base, kState3Far) || gap < Single(base, kState3Near) ? 0 : 1;
        default: return 1;
    }
}

// sub_8213ADF8 AiDrivers::AllSettled(), frame F = r1 - 6320.
bool AllSettled(uint8_t* base, uint32_t frame, uint32_t* result) {
    const uint32_t count = track_collision::RaceRacerCount(base);
    const bool walk = Word(base, kDriverTableWord) != 0 && static_cast<int32_t>(count) >= 1;
    // qel-fix: the race keeps seven active slots; the title walked the whole
    // racer count and read entries past them. The count is clamped to 7.
    const int32_t racers = walk ? ActiveRacers(count) : 0;
    const uint32_t copy = frame + gf::kSettledCopy;
    // Every member's copy is checked before the first write, also those past
    // the first unsettled member, which the walk never copies: which member
    // that is shows only once the copies are made. Declining on such a
    // member only leaves the call to the translated function, which gives
    // the same answer.
    bool plain = true;
    ForEachMember(base, racers, [&](uint32_t record) { return plain = PlainCopy(copy, record); });
    if (!plain) return false;
    LogRunning(kAllSettledLabel);

    double best = Single(base, kSpeedLimit);
    uint32_t members = 0;
    bool settled = true;
    ForEachMember(base, racers, [&](uint32_t record) {
        c_runtime::Memcpy(base, copy, record, kDriverSize);
        ++members;
        if (IsSettled(base, copy) == 0) return settled = false;
        const double speed = Single(base, copy + dr::kSpeedKmh);
        if (speed < best) best = speed;
        return true;
    });
    if (!settled) {
        *result = 0;
    } else if (members == 1) {
        *result = 1;
    } else {
        const double raised = ppc_ops::Fadds(Single(base, kSpeedMargin), best);
        *result = raised > Single(base, kSpeedLimit) ? 1 : 0;
    }
    return true;
}

}  // namespace ai_drivers
