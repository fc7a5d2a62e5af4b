// The packed race time of a tick count natively.
#include "ai_drivers/adapters.h"
#include "ai_drivers/once_labels.h"
#include "ai_drivers/reading.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"

namespace ai_drivers {
namespace {

constexpr uint32_t kTicksPerSecond = 30;
constexpr uint32_t kTicksPerMinute = 60 * kTicksPerSecond;
}  // namespace

// sub_82101760 RaceTime::FromTicks(r3 ticks, signed 1/30 s) -> r3: bit 31 the
// sign, bits 16 to 30 the minutes, 10 to 15 the seconds, 0 to 9 the
// milliseconds of |ticks|. Each field is masked to its width and the next
// taken from what the masked one leaves, all in unsigned 32-bit arithmetic:
// from 58,982,400 ticks (32,768 minutes) on, the minutes wrap and the
// seconds and milliseconds carry what they left over, as in the title.
namespace {
// Inline in both the native and the adapter.
[[gnu::always_inline]] inline uint32_t PackedTime(uint32_t ticks) {
    const uint32_t sign = ticks & 0x80000000u;
    uint32_t c = sign != 0 ? 0u - ticks : ticks;  // |ticks|; -2^31 stays 2^31
    const uint32_t minutes = (c / kTicksPerMinute) & 0x7FFFu;
    c -= minutes * kTicksPerMinute;
    const uint32_t seconds = (c / kTicksPerSecond) & 0x3Fu;
    const uint32_t left = c - seconds * kTicksPerSecond;
    const uint32_t milliseconds = (left * 1000u / kTicksPerSecond) & 0x3FFu;
    return sign | minutes << 16 | seconds << 10 | milliseconds;
}
}  // namespace

uint32_t TimeFromTicks(uint32_t ticks) {
    const uint32_t packed = PackedTime(ticks);
    LogRunning(kTimeFromTicksLabel);
    return packed;
}

// The first call's line last, after r3: then it is a jump, and the adapter
// needs no stack frame.
void AdaptTimeFromTicks(PPCContext& ctx, uint8_t*) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = PackedTime(guest::Low(ctx.r3));
    LogRunning(kTimeFromTicksLabel);
}

}  // namespace ai_drivers
