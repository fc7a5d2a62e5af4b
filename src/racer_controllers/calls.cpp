/*
 * Lets native racer code call guest functions through the adapter's register context. MakeCalls
 * fills a record with three function pointers. The drive and idle ones load the registers, try the
 * AI native while its flag is on, and run the translated function when the flag is off or the
 * native declines. The third goes straight to a guest address.
 */
#include "racer_controllers/calls.h"

#include "ai_drivers/drive.h"
#include "ai_drivers/flags.h"
#include "ai_drivers/path_calls.h"
#include "action_mappers/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/race_flow.h"

namespace racer_controllers {
namespace {

void CallDriveCar(const guest::GuestEnv* context, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r1,
                  uint32_t return_address) {
    PPCContext& ctx = *context->ctx;
    uint8_t* base = context->base;
    // All 64 bits are kept, because the next line stores a 32-bit stack pointer over them.
    const uint64_t saved_r1 = ctx.r1;
    ctx.r1 = r1;
    ctx.lr = return_address;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    bool handled = false;
    if (FLAGS_native_ai_drivers_storage_().get()) {
        guest::ClearFlushMode(ctx);
        const ai_drivers::PathCalls path_calls{context, &ai_drivers::CallNormalizer};
        uint64_t unused = 0;
        // The AI native leaves f1 alone on some paths (no driver table): it
        // starts from the caller's f1, as the drive's override does, so that
        // both ways into the drive leave the same f1.
        double f1 = ctx.f1;
        // The native gets its frame already lowered, 0x1000 becoming 0xF70 for 144 bytes, while
        // ctx.r1 keeps the caller's value for the fallback.
        handled = ai_drivers::DriveCar(base, r3, r4, r5, r1 - race_flow::frame::kDriveCar, path_calls, &unused, &f1);
        if (handled) {
            ctx.r3 = r3;
            ctx.f1 = f1;
        }
    }
    if (!handled) __imp__sub_8215F678(ctx, base);
    ctx.r1 = saved_r1;
}

uint64_t CallGuest(const guest::GuestEnv* context, uint32_t target, uint64_t r3, uint64_t r4, bool set_r4,
                   uint32_t r1, uint32_t return_address, double* f1) {
    return guest::CallGuest(*context, target, r1, return_address, r3,
                            set_r4 ? std::optional<uint64_t>(r4) : std::nullopt, f1);
}

void CallUpdateIdle(const guest::GuestEnv* context, uint64_t r3, uint32_t r1, uint32_t return_address,
                    const double* f1) {
    PPCContext& ctx = *context->ctx;
    uint8_t* base = context->base;
    const uint64_t saved_r1 = ctx.r1;
    ctx.r1 = r1;
    ctx.lr = return_address;
    ctx.r3 = r3;
    if (f1) ctx.f1 = *f1;
    bool handled = false;
    if (FLAGS_native_ai_drivers_storage_().get()) {
        guest::ClearFlushMode(ctx);
        const ai_drivers::PathCalls path_calls{context, &ai_drivers::CallNormalizer};
        const uint64_t result = ai_drivers::UpdateIdle(base, static_cast<uint32_t>(r3),
                                                       r1 - race_flow::frame::kUpdateIdle, path_calls, &handled);
        // Written only when handled, so that after a refusal the translated function still finds
        // the driver in r3.
        if (handled) ctx.r3 = result;
    }
    if (!handled) __imp__sub_821399A8(ctx, base);
    ctx.r1 = saved_r1;
}

}  // namespace

Calls MakeCalls(const guest::GuestEnv* env) {
    // The mapper flag is read once per record and so holds for the whole handler, while the AI
    // flag is read again at each call.
    return Calls{env, &CallDriveCar, &CallGuest, &CallUpdateIdle, FLAGS_native_action_mappers_storage_().get()};
}

}  // namespace racer_controllers
