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

// The update handlers, with the call-back record of this call.
// RaceFlow::OnHold, RaceFlow::OnState16 and RaceFlow::OnState34 are integer
// code; their adapters clear the flush bits after the native while
// native_collision_world is on, as the translated handlers' reads of
// Race::RacerCount through its override do (and OnState16's native clears
// them after ClearAllRecords, whose CarInput::Clear does so in either form).
// The handlers that reach the players' pads (analog reads in f1) clear the
// flush bits before the native: RaceFlow::OnState7, RaceFlow::OnState22,
// RaceFlow::OnState23.
void AdaptOnHold(PPCContext& ctx, uint8_t* base);
void AdaptOnState16(PPCContext& ctx, uint8_t* base);
void AdaptOnState34(PPCContext& ctx, uint8_t* base);
void AdaptOnState7(PPCContext& ctx, uint8_t* base);
void AdaptOnState22(PPCContext& ctx, uint8_t* base);
void AdaptOnState23(PPCContext& ctx, uint8_t* base);

// AiDriver::Setup: flush mode off, then the native with r3, r4, r5 and r1
// (no call-back record); its whole result into r3.
void AdaptSetup(PPCContext& ctx, uint8_t* base);

}  // namespace racer_controllers
