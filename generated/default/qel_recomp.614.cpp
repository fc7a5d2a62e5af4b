// Being built: every function here fails loudly until its body lands.
#include "qel_pch.h"

#include "ai_corner_steer_guest.h"

#include "guest/unbuilt_body.h"
#include "guest/unresolved_call.h"

void ai_guest::AiDriver_SteerIntoCorner(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_SteerAtCornerPoint(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_LimitSlide(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_SteerOutOfCorner(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

void ai_guest::AiDriver_SteerByRoom(PPCContext& __restrict ctx, uint8_t*) { guest::FailUnresolvedCall(static_cast<uint32_t>(ctx.lr), 0); }

