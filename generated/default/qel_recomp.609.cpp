// Being built: every function here fails loudly until its body lands.
#include "qel_pch.h"

#include "ai_speed_guest.h"

#include "guest/unbuilt_body.h"
#include "guest/unresolved_call.h"

void ai_guest::AiDriver_UpdateSpeed(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_UpdateTargetSpeed(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_LimitForCorner(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_LimitByCurve(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_LimitSpeedBlend(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_LimitSpeed(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_CornerFactor(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_SpeedOverDistance(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

