// The register adapters of the AI drivers' overrides. Every adapter clears the
// flush bits 0x8040 (in the context's image and the host control register)
// whatever its signature, takes its arguments from the low halves of the
// registers (the scratch areas are guest stack addresses below r1), calls the
// native and writes the result back by its row's rule. An adapter whose native
// may decline runs the translated function itself when it does.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace ai_drivers {

// How a row writes its result back.
enum class WriteBack : uint8_t {
    kNothing,         // r3 unchanged (CarInput::Clear)
    kZeroExtended,    // r3 = the 32-bit result, upper half zero
    kSignExtended,    // r3 = the 32-bit result sign-extended (AiPath::BranchMasksFor)
    kLaneFrame,       // r3 = r1 - 48, the frame word the translated function leaves in r3 (UpdateLane)
    kMayDecline,      // when done r3 = the result; otherwise the translated function runs
    kSkillValue,      // r3 zero-extended; f1 = the double only when the native set it (AiSkill::Update)
    kKeepR3WithF1,    // may decline; when done r3 keeps its entry value and f1 = the double (DriveCar)
    kWide,            // r3 = the 64-bit result (AiDrivers::UpdateAll: the r3 the last step left)
};

void AdaptClearCarInput(PPCContext& ctx, uint8_t* base);
void AdaptTimeFromTicks(PPCContext& ctx, uint8_t* base);
void AdaptOf(PPCContext& ctx, uint8_t* base);
void AdaptResetDriver(PPCContext& ctx, uint8_t* base);
void AdaptCreate(PPCContext& ctx, uint8_t* base);
void AdaptDestroy(PPCContext& ctx, uint8_t* base);
void AdaptUpdateSkill(PPCContext& ctx, uint8_t* base);
void AdaptResetAll(PPCContext& ctx, uint8_t* base);
void AdaptClearAll(PPCContext& ctx, uint8_t* base);
void AdaptUpdateLane(PPCContext& ctx, uint8_t* base);
void AdaptReadCar(PPCContext& ctx, uint8_t* base);
void AdaptReadVehicle(PPCContext& ctx, uint8_t* base);
void AdaptReadVehicleOwnSlice(PPCContext& ctx, uint8_t* base);
void AdaptNormalizeByLane(PPCContext& ctx, uint8_t* base);
void AdaptNormalizeByBranch(PPCContext& ctx, uint8_t* base);
void AdaptBranchMasksFor(PPCContext& ctx, uint8_t* base);
void AdaptStartGroup(PPCContext& ctx, uint8_t* base);
void AdaptStartRanked(PPCContext& ctx, uint8_t* base);
void AdaptAllSettled(PPCContext& ctx, uint8_t* base);
void AdaptUpdateAll(PPCContext& ctx, uint8_t* base);
void AdaptUpdateIdle(PPCContext& ctx, uint8_t* base);
void AdaptDriveCar(PPCContext& ctx, uint8_t* base);

}  // namespace ai_drivers
