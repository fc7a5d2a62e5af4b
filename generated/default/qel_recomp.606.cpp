// Being built: every function here fails loudly until its body lands.
#include "qel_pch.h"

#include "ai_steer_guest.h"

#include "guest/unbuilt_body.h"
#include "guest/unresolved_call.h"

void ai_guest::AiDriver_SteerToTarget(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiPath_TargetPoint(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiPath_IsSlow(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_UpdateSteering(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_UpdateSteerInput(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_AccumulateSteer(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

