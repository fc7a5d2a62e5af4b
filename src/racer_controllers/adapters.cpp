#include "racer_controllers/adapters.h"

#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "guest/trampoline.h"
#include "qel_pch.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/handlers.h"
#include "racer_controllers/recordings.h"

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
}

void AdaptOnState16(PPCContext& ctx, uint8_t* base) {
    const uint32_t r1 = Low(ctx.r1);
    RunHandler(ctx, base, [&](const Calls& calls) { return OnState16(base, r1, calls); });
}

void AdaptOnState34(PPCContext& ctx, uint8_t* base) {
    const uint32_t r1 = Low(ctx.r1);
    RunHandler(ctx, base, [&](const Calls& calls) { return OnState34(base, r1, calls); });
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

}  // namespace racer_controllers
