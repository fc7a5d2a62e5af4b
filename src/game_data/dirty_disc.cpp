// DirtyDisc::ShowError sub_8209AC78, which every failed open, seek and read of
// the title's disc files reaches, and the call natives make of it.
#include <cstdio>
#include <cstdlib>

#include "base/log.h"
#include "game_data/file_class.h"
#include "guest/trampoline.h"
#include "qel_pch.h"

extern "C" void sub_8209AC78(PPCContext& ctx, uint8_t*) {
    // qel-fix: the title shows the platform's damaged-disc screen and relaunches
    // itself; on the host there is no disc to clean and a relaunch would fail
    // the same way, so the program ends here with a line naming the caller and
    // exit code 1, as the archive's disc error does.
    base::Log(base::LogLevel::kError, "disc error: the game data can't be read (from {:08X}); ending the program",
              static_cast<uint32_t>(ctx.lr));
    std::fflush(nullptr);
    std::_Exit(1);
}

namespace game_data {

void ShowDirtyDiscError(PPCContext& ctx, uint8_t* base) {
    const uint64_t saved_lr = ctx.lr;
    guest::CallGuestArgs({&ctx, base}, kDirtyDiscShowError, static_cast<uint32_t>(ctx.r1),
                         static_cast<uint32_t>(saved_lr), {});
    ctx.lr = saved_lr;
}

}  // namespace game_data
