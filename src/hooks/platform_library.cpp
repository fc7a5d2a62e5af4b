/*
 * Replaces two guest routines: the first hands its context to another address, the second redoes
 * its work as a fixed sequence of guest calls made through Run. That sequence needs its own stack
 * frame in place first, handles the object's own voice before its entries, and is bracketed by
 * kAudioLock calls when r4 is non-zero.
 */
#include "hooks/platform_library.h"

#include "guest/byte_order.h"
#include "guest/unresolved_call.h"
#include "kivo/kernel_imports.h"
#include "qel_pch.h"

namespace {

namespace pl = hooks::platform_library;

uint32_t Load(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

// Sets r3, r4 and lr alone; other registers reach the callee as the previous call left them.
void Run(PPCContext& ctx, uint8_t* base, uint32_t callee, uint32_t r3, uint32_t r4) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.lr = pl::kAudioReturn;
    guest::CallUnbuilt(ctx, base, pl::kAudioRoutine, callee);
}

}  // namespace

// Runs the compiler's other routine on the same context.
extern "C" void sub_822B8868(PPCContext& ctx, uint8_t* base) {
    guest::CallUnbuilt(ctx, base, pl::kShaderRoutine, pl::kShaderRoutineBody);
}

extern "C" void sub_8245B808(PPCContext& ctx, uint8_t* base) {
    const uint32_t object = static_cast<uint32_t>(ctx.r3);
    // Both arguments are taken before the first Run, which overwrites r3 and r4.
    const bool flag = static_cast<uint32_t>(ctx.r4) != 0;
    const uint64_t saved_r1 = ctx.r1;
    const uint32_t frame = static_cast<uint32_t>(saved_r1) - pl::kAudioFrame;
    // The caller's r1 at the bottom of the new frame is the back chain of the PowerPC stack.
    guest::store_be<uint32_t>(base, frame, static_cast<uint32_t>(saved_r1));
    ctx.r1 = frame;

    if (flag) {
        Run(ctx, base, pl::kAudioLock, object, 0);
        guest::store_be<uint32_t>(base, object + pl::kObjectBusy, 0);
        const int32_t waiters = static_cast<int32_t>(Load(base, Load(base, pl::kEngine) + pl::kEngineWaiters));
        // Releases one fewer than the count: 3 gives 2, while 1, 0 or a negative count releases
        // nothing.
        if (waiters > 1) {
            ctx.r3 = pl::kSemaphore;
            ctx.r4 = 1;
            ctx.r5 = static_cast<uint32_t>(waiters - 1);
            ctx.r6 = 0;
            ctx.lr = pl::kAudioReturn;
            __imp__KeReleaseSemaphore(ctx, base);
        }
    }

    Run(ctx, base, pl::kAudioUpdate, object, object + pl::kObjectVoice);
    Run(ctx, base, pl::kAudioSubmit, object, object + pl::kObjectQueueA);
    // Count and entry pointer are reloaded on each pass, so a change made by a callee takes effect
    // at once.
    for (uint32_t i = 0; i < guest::load_be<uint8_t>(base, object + pl::kObjectEntryCount); ++i) {
        const uint32_t entry = Load(base, object + pl::kObjectEntries) + i * pl::kEntrySize;
        Run(ctx, base, pl::kAudioUpdate, object, entry);
        // The object's voice went to queue A, so entry 0 takes B, entry 1 A, entry 2 B.
        Run(ctx, base, pl::kAudioSubmit, object, object + (i % 2 == 0 ? pl::kObjectQueueB : pl::kObjectQueueA));
    }

    if (flag) {
        guest::store_be<uint32_t>(base, object + pl::kObjectBusy, 0);
        Run(ctx, base, pl::kAudioLock, object, 1);
    }
    ctx.r1 = saved_r1;
}
