#include "racer_controllers/adapters.h"

#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "guest/trampoline.h"
#include "qel_pch.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/handlers.h"
#include "racer_controllers/recordings.h"
#include "racer_controllers/setup.h"
#include "track_collision/flags.h"

namespace racer_controllers {
namespace {

using guest::Low;

// A handler native that takes the call-back record: r1, and r3 (the module)
// and r4 (the queue) where it reads them.
template <class Native>
void RunHandler(PPCContext& ctx, uint8_t* base, Native&& native) {
    const guest::GuestEnv env{&ctx, base};
    const Calls calls = MakeCalls(&env);
    ctx.r3 = native(calls);
}

// The translated OnHold, OnState16 and OnState34 read Race::RacerCount at
// least once on every path, through its override sub_821705F8, which turns
// flush mode off while native_collision_world is on. Their natives read the
// count without a context, so the adapters turn it off after the native in
// that case, and the handler leaves the bits as the translated one does.
// Nothing is cleared before the native: these handlers do no float work
// themselves, and the AI drives under them clear the bits as they need.
void FlushModeAsTheCountLeavesIt(PPCContext& ctx) {
    if (FLAGS_native_collision_world_storage_().get()) guest::ClearFlushMode(ctx);
}

}  // namespace

// Integer code: the flush bits are left as they came.
void AdaptRecordingHasRoom(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = RecordingHasRoom(base, Low(ctx.r3));
}

void AdaptOnSetUp(PPCContext& ctx, uint8_t* base) {
    uint32_t result = 0;
    if (OnSetUp(base, Low(ctx.r3), Low(ctx.r1), &result)) {
        ctx.r3 = result;
        return;
    }
    __imp__sub_8215F728(ctx, base);
}

void AdaptOnEnd(PPCContext& ctx, uint8_t* base) {
    uint32_t result = 0;
    if (OnEnd(base, &result)) {
        ctx.r3 = result;
        return;
    }
    __imp__sub_82102300(ctx, base);  // CarInputs::Destroy, OnEnd's tail call
}

void AdaptOnHold(PPCContext& ctx, uint8_t* base) {
    const uint32_t r1 = Low(ctx.r1);
    RunHandler(ctx, base, [&](const Calls& calls) { return OnHold(base, r1, calls); });
    FlushModeAsTheCountLeavesIt(ctx);
}

void AdaptOnState16(PPCContext& ctx, uint8_t* base) {
    const uint32_t r1 = Low(ctx.r1);
    RunHandler(ctx, base, [&](const Calls& calls) { return OnState16(base, r1, calls); });
    FlushModeAsTheCountLeavesIt(ctx);
}

void AdaptOnState34(PPCContext& ctx, uint8_t* base) {
    const uint32_t r1 = Low(ctx.r1);
    RunHandler(ctx, base, [&](const Calls& calls) { return OnState34(base, r1, calls); });
    FlushModeAsTheCountLeavesIt(ctx);
}

void AdaptOnState7(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t module = Low(ctx.r3), queue = Low(ctx.r4), r1 = Low(ctx.r1);
    RunHandler(ctx, base, [&](const Calls& calls) { return OnState7(base, module, queue, r1, calls); });
}

void AdaptOnState22(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t module = Low(ctx.r3), queue = Low(ctx.r4), r1 = Low(ctx.r1);
    RunHandler(ctx, base, [&](const Calls& calls) { return OnState22(base, module, queue, r1, calls); });
}

void AdaptOnState23(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t module = Low(ctx.r3), queue = Low(ctx.r4), r1 = Low(ctx.r1);
    RunHandler(ctx, base, [&](const Calls& calls) { return OnState23(base, module, queue, r1, calls); });
}

void AdaptSetup(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = Setup(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r1));
}

}  // namespace racer_controllers
