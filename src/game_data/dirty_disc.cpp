#include "guest/trampoline.h"
#include "game_data/file_class.h"

namespace game_data {

void ShowDirtyDiscError(PPCContext& ctx, uint8_t* base) {
    const uint64_t saved_lr = ctx.lr;
    guest::CallGuestArgs({&ctx, base}, kDirtyDiscShowError, static_cast<uint32_t>(ctx.r1),
                         static_cast<uint32_t>(saved_lr), {});
    ctx.lr = saved_lr;
}

}  // namespace game_data
