// Choosing the pace state's target car among the cars of the driver's target
// mask by the gaps the driver keeps about them: the nearest car behind, else
// the nearest car ahead (PickTarget), or the nearest car ahead alone
// (PickTargetBehind).
#include "ai_drivers/pace.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;

constexpr uint32_t kZero = 0x82000A34u;  // the sign of a gap: 0 or more is behind
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Car j may be the target: not the driver's own slot, its bit in the mask set.
bool Candidate(uint8_t* base, uint32_t d, uint32_t j) {
    if (j == Word(base, d + driver::kSlot)) return false;
    const uint32_t mask = guest::load_be<uint16_t>(base, d + driver::kTargetMask);
    return ((mask >> j) & 1u) != 0;
}

double GapTo(uint8_t* base, uint32_t d, uint32_t j) {
    return Single(base, d + driver::kOthers + other::kSize * j + other::kGap);
}

int32_t Chosen(uint8_t* base, uint32_t d) { return static_cast<int32_t>(Word(base, d + driver::kTargetIndex)); }

}  // namespace

// void AiDriver::PickTarget(AiDriver* d)
uint32_t PickTarget(uint8_t* base, uint32_t d) {
    LogRunning(kPickTargetLabel);
    if (Chosen(base, d) >= 0) return d;
    PutWord(base, d + driver::kTargetIndex, kNone);
    const double zero = Single(base, kZero);
    for (uint32_t j = 0; j < kDriverCount; ++j) {
        if (!Candidate(base, d, j)) continue;
        const double gap = GapTo(base, d, j);
        const int32_t chosen = Chosen(base, d);
        bool take = chosen < 0;
        if (!take) {
            const double best = GapTo(base, d, static_cast<uint32_t>(chosen));
            if (gap >= zero)
                take = best < zero || best > gap;  // nearer behind, or the first car behind
            else
                take = best < gap;  // nearer ahead
        }
        if (take) PutWord(base, d + driver::kTargetIndex, j);
    }
    return d;
}

// void AiDriver::PickTargetBehind(AiDriver* d)
uint32_t PickTargetBehind(uint8_t* base, uint32_t d) {
    LogRunning(kPickTargetBehindLabel);
    PutWord(base, d + driver::kTargetIndex, kNone);
    const double zero = Single(base, kZero);
    for (uint32_t j = 0; j < kDriverCount; ++j) {
        if (!Candidate(base, d, j)) continue;
        const double gap = GapTo(base, d, j);
        if (!(gap < zero)) continue;
        const int32_t chosen = Chosen(base, d);
        if (chosen < 0 || GapTo(base, d, static_cast<uint32_t>(chosen)) < gap)
            PutWord(base, d + driver::kTargetIndex, j);
    }
    return d;
}

}  // namespace ai_drivers
