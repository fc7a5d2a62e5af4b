// The register adapters of the racer controllers' overrides. Each hands its
// native the guest arguments it reads, and writes the native's u32 result
// zero-extended into r3.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace racer_controllers {

// InputRecording::HasRoom: r3 = the native's answer, zero-extended.
void AdaptRecordingHasRoom(PPCContext& ctx, uint8_t* base);

// RaceFlow::OnSetUp and RaceFlow::OnEnd: the native, or, when it declines,
// the translated OnSetUp and the translated CarInputs::Destroy (the whole
// body of OnEnd).
void AdaptOnSetUp(PPCContext& ctx, uint8_t* base);
void AdaptOnEnd(PPCContext& ctx, uint8_t* base);

// The update handlers, with the call-back record of this call. Integer code
// whose callees keep the flush bits as they come: RaceFlow::OnHold,
// RaceFlow::OnState16, RaceFlow::OnState34. The handlers that reach the
// players' pads (analog reads in f1) clear the flush bits first:
// RaceFlow::OnState7, RaceFlow::OnState22, RaceFlow::OnState23.
void AdaptOnHold(PPCContext& ctx, uint8_t* base);
void AdaptOnState16(PPCContext& ctx, uint8_t* base);
void AdaptOnState34(PPCContext& ctx, uint8_t* base);
void AdaptOnState7(PPCContext& ctx, uint8_t* base);
void AdaptOnState22(PPCContext& ctx, uint8_t* base);
void AdaptOnState23(PPCContext& ctx, uint8_t* base);

}  // namespace racer_controllers
