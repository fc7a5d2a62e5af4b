// Skipping the intro: the frame wait's tick wait, the logo movie wait and the
// movie-finished query.
#include "base/log.h"
#include "guest/byte_order.h"
#include "hooks/boot_hooks.h"
#include "hooks/boot_state.h"
#include "hooks/flags.h"
#include "qel_pch.h"

namespace hooks {

namespace boot_state {
std::atomic<uint8_t> race_seen{0};
std::atomic<uint8_t> in_movie_wait{0};
std::atomic<uint8_t> movie_rendered{0};
std::atomic<uint8_t> notification_sent{0};
}  // namespace boot_state

bool TitleScreen_SkipTickWait(bool in_race) {
    if (in_race) {
        boot_state::race_seen.store(1, std::memory_order_relaxed);
        return false;
    }
    return FLAGS_skip_intro_storage_().get() && boot_state::race_seen.load(std::memory_order_relaxed) == 0;
}

void TitleScreen_MovieRendered() { boot_state::movie_rendered.exchange(1, std::memory_order_acq_rel); }

void ResetBootStateForTesting() {
    boot_state::race_seen.store(0);
    boot_state::in_movie_wait.store(0);
    boot_state::movie_rendered.store(0);
    boot_state::notification_sent.store(0);
    boot_state::ClearLastBootModes();
}

}  // namespace hooks

// The boot's movie wait: r3 = the waiting object.
extern "C" void sub_82107C58(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_log_boot_modes_storage_().get() && base::LevelEnabled(base::LogLevel::kInfo)) {
        const uint32_t object = static_cast<uint32_t>(ctx.r3);
        base::Log(base::LogLevel::kInfo, "boot modes: movie wait, this {:08X} +9608 {}", object,
                  guest::load_be<uint32_t>(base, object + hooks::kMovieWaitWord));
    }
    hooks::boot_state::in_movie_wait.store(FLAGS_skip_intro_storage_().get() ? 1 : 0, std::memory_order_relaxed);
    __imp__sub_82107C58(ctx, base);
    hooks::boot_state::in_movie_wait.store(0, std::memory_order_relaxed);
}

// The movie-finished query: finished once a frame is shown while skipping.
extern "C" void sub_820A4450(PPCContext& ctx, uint8_t* base) {
    if (hooks::boot_state::in_movie_wait.load(std::memory_order_relaxed) == 1 &&
        hooks::boot_state::movie_rendered.load(std::memory_order_acquire) != 0) {
        ctx.r3 = 1;
        return;
    }
    __imp__sub_820A4450(ctx, base);
}
