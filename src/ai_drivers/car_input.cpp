// A racer's control input cleared natively.
#include "ai_drivers/adapters.h"
#include "ai_drivers/once_labels.h"
#include "ai_drivers/reading.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"

namespace ai_drivers {

namespace {
// sub_820C96E8 CarInput::Clear(r3 input): the flag word, the five 16-bit
// values and the bytes +14 to +17 zeroed; +18 and +19 keep theirs.
// Each field's address wraps at 2^32 on its own, so the stores stay one per
// field; the short loops are unrolled, as the translated form's stores are.
// Inline in both the native and the adapter.
[[gnu::always_inline]] inline void ClearFields(uint8_t* base, uint32_t input) {
    guest::store_be<uint32_t>(base, input + 0, 0);
#pragma GCC unroll 5
    for (uint32_t half = 4; half <= 12; half += 2) guest::store_be<uint16_t>(base, input + half, 0);
#pragma GCC unroll 4
    for (uint32_t byte = 14; byte <= 17; ++byte) guest::store_be<uint8_t>(base, input + byte, 0);
}
}  // namespace

void ClearCarInput(uint8_t* base, uint32_t input) {
    ClearFields(base, input);
    LogRunning(kClearCarInputLabel);
}

// The first call's line is the adapter's last step, a jump: the adapter
// needs no stack frame.
void AdaptClearCarInput(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ClearFields(base, guest::Low(ctx.r3));
    LogRunning(kClearCarInputLabel);
}

}  // namespace ai_drivers
