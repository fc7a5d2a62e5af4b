// The title-screen update, with the attract race brought forward to
// --attract_after_s seconds of idling.
#include <cstdint>

#include "guest/byte_order.h"
#include "hooks/boot_hooks.h"
#include "hooks/flags.h"
#include "qel_pch.h"

extern "C" void sub_822221A0(PPCContext& ctx, uint8_t* base) {
    const uint32_t screen = guest::load_be<uint32_t>(base, hooks::kTitleScreen);
    if (screen == 0) return __imp__sub_822221A0(ctx, base);
    const uint32_t before = guest::load_be<uint32_t>(base, screen + hooks::kTitleScreenIdleTicks);
    __imp__sub_822221A0(ctx, base);

    const int64_t seconds = FLAGS_attract_after_s_storage_().get();
    if (seconds <= 0) return;
    if (guest::load_be<uint32_t>(base, hooks::kTitleScreen) != screen) return;
    const uint32_t after = guest::load_be<uint32_t>(base, screen + hooks::kTitleScreenIdleTicks);
    // Only while the title itself still counts towards its own start.
    if (after != before + 1 || before > hooks::kAttractTicks - 3) return;
    // qel-fix: the ticks the setting asks for are counted in 64 bits, so a
    // large setting stays large instead of wrapping to a small or negative
    // count that would start the race at once.
    const int64_t wanted_ticks = int64_t{hooks::kTicksPerSecond} * seconds;
    if (int64_t{after} < wanted_ticks) return;
    // The title's next tick reaches 600 and starts the race.
    guest::store_be<uint32_t>(base, screen + hooks::kTitleScreenIdleTicks, hooks::kAttractTicks - 1);
}
