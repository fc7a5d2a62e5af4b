/*
 * Bridges the guest's register calling convention to native functions that take plain addresses
 * and words. Control runs one way through each adapter: floating-point mode first, then the
 * native, then the write-back to the context. No state is kept between calls; what persists lies
 * in the context and guest memory. Natives that need scratch space get an address below r1, while
 * r1 itself is not moved.
 */
#include "ai_drivers/adapters.h"

#include "ai_drivers/branches.h"
#include "ai_drivers/drive.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/groups.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/resets.h"
#include "ai_drivers/skill.h"
#include "ai_drivers/table.h"
#include "ai_drivers/tick.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "qel_pch.h"

namespace ai_drivers {
namespace {

using guest::Low;

// Every row enters scalar code, whatever its signature.
inline void Enter(PPCContext& ctx) { guest::ClearFlushMode(ctx); }

// A guest stack address below r1: the frame the translated function opens.
inline uint32_t Frame(const PPCContext& ctx, uint32_t size) { return Low(ctx.r1) - size; }

}  // namespace

// The adapters of the smallest natives (CarInput::Clear, RaceTime::FromTicks,
// AiDriver::Of, AiPath::BranchMasksFor) lie beside their natives, which they
// take inline.

void AdaptResetDriver(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    ctx.r3 = ResetDriver(base, Low(ctx.r3));
}

// Create gets no context, so when it declines the translated function still finds the entry
// registers as the caller left them; only the flush mode has changed.
void AdaptCreate(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    uint64_t result = 0;
    if (Create(base, &result)) {
        ctx.r3 = result;
    } else {
        __imp__sub_8213B1E0(ctx, base);
    }
}

void AdaptDestroy(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    // Seeded with all 64 bits of the entry r3, so a successful Destroy that stores no result
    // leaves the register as it was.
    uint64_t result = ctx.r3;
    if (Destroy(base, &result)) {
        ctx.r3 = result;
    } else {
        __imp__sub_8213B2B8(ctx, base);
    }
}

void AdaptUpdateSkill(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    double value = 0.0;
    bool value_set = false;
    ctx.r3 = UpdateSkill(base, Low(ctx.r3), Low(ctx.r4), &value, &value_set);
    // The flag is needed because 0.0 could be a real result; without it, a run that produced no
    // value would overwrite the caller's f1.
    if (value_set) ctx.f1 = value;
}

void AdaptResetAll(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    ctx.r3 = ResetAll(base, Frame(ctx, frames::kResetAll));
}

void AdaptClearAll(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    ctx.r3 = ClearAll(base, Frame(ctx, frames::kClearAll));
}

void AdaptUpdateLane(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    const uint32_t frame = Frame(ctx, frames::kUpdateLane);
    // The native's own return value is not used: r3 becomes an address inside the scratch frame.
    // With r1 = 0x70001000 it is 0x70000FD0.
    UpdateLane(base, Low(ctx.r3), frame);
    ctx.r3 = frame + frames::kWord80;  // r1 - 48
}

void AdaptReadCar(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    ctx.r3 = ReadCar(base, Low(ctx.r3));
}

void AdaptReadVehicle(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    ctx.r3 = ReadVehicle(base, Low(ctx.r3), Low(ctx.r4));
}

void AdaptReadVehicleOwnSlice(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    ctx.r3 = ReadVehicleOwnSlice(base, Low(ctx.r3));
}

// The path normalizers: the guest passes (path, entry, position, lane
// address, masks) in r3 to r7; NormalizeByLane does not read the path.
void AdaptNormalizeByLane(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    ctx.r3 = NormalizeByLane(base, Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7));
}

void AdaptNormalizeByBranch(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    ctx.r3 = NormalizeByBranch(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7));
}

// The start groups and the settling test take no argument; their frames are
// the translated ones below r1.
void AdaptStartGroup(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    ctx.r3 = StartGroup(base, Frame(ctx, frames::kStartGroup));
}

void AdaptStartRanked(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    ctx.r3 = StartRanked(base, Frame(ctx, frames::kStartRanked));
}

void AdaptAllSettled(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    uint32_t result = 0;
    // The return value says only whether the native handled the call; the answer comes through
    // result, so an answer of 0 is not mistaken for a decline.
    if (AllSettled(base, Frame(ctx, frames::kAllSettled), &result)) {
        ctx.r3 = result;
    } else {
        __imp__sub_8213ADF8(ctx, base);
    }
}

void AdaptUpdateAll(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    // Lives on this stack frame, so the callback may use it only until UpdateAll returns.
    const guest::GuestEnv env{&ctx, base};
    ctx.r3 = UpdateAll(base, Frame(ctx, frames::kUpdateAll), &CallDriverUpdate, &env);
}

void AdaptUpdateIdle(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    const guest::GuestEnv env{&ctx, base};
    const PathCalls calls{&env, &CallNormalizer};
    // A separate flag, since the return value is the full 64-bit r3 and has no bit pattern to
    // spare for a decline.
    bool done = false;
    const uint64_t result = UpdateIdle(base, Low(ctx.r3), Frame(ctx, frames::kUpdateIdle), calls, &done);
    if (done) {
        ctx.r3 = result;
    } else {
        __imp__sub_821399A8(ctx, base);
    }
}

void AdaptDriveCar(PPCContext& ctx, uint8_t* base) {
    Enter(ctx);
    const guest::GuestEnv env{&ctx, base};
    const PathCalls calls{&env, &CallNormalizer};
    uint64_t result = ctx.r3;
    // Starts as the entry f1, so the write-back below changes nothing when DriveCar succeeds
    // without storing a value.
    double f1 = ctx.f1;
    if (DriveCar(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Frame(ctx, frames::kDriveCar), calls, &result,
                 &f1)) {
        // Only f1 is written back; result is deliberately not copied to r3.
        ctx.f1 = f1;
    } else {
        __imp__sub_8215F678(ctx, base);
    }
}

}  // namespace ai_drivers
