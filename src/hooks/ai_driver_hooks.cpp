/*
 * Both entry points forward to the guest symbols with context and memory unchanged.
 */
#include "hooks/ai_driver_hooks.h"

#include "qel_pch.h"

namespace hooks {

void AiDriveCar(PPCContext& ctx, uint8_t* base) { sub_8215F678(ctx, base); }

void AiUpdateIdle(PPCContext& ctx, uint8_t* base) { sub_821399A8(ctx, base); }

}  // namespace hooks
