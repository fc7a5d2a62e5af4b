// Being built: every function here fails loudly until its body lands.
#include "qel_pch.h"

#include "ai_pedals_guest.h"

#include "guest/unbuilt_body.h"
#include "guest/unresolved_call.h"

void ai_guest::AiDriver_UpdatePedals(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiPath_HasKind2Ahead(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_ThrottleForSpeed(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_EaseThrottleForSteer(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_EaseThrottleForSlide(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_LimitThrottle(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

