/*
 * Creates the title's process heap on first need and records its handle in guest memory. Both
 * guest routines use the same maker and differ on failure: one answers 0 in r3, the other logs and
 * ends the process.
 */
#include "hooks/heap_setup.h"

#include <cstdlib>

#include "base/log.h"
#include "guest/byte_order.h"
#include "guest/unresolved_call.h"
#include "kivo/logging.h"

namespace hooks {

bool MakeHeap(PPCContext& ctx, uint8_t* base) {
    if (guest::load_be<uint32_t>(base, kProcessHeapHandle) != 0) return true;

    const uint64_t saved_r1 = ctx.r1;
    const uint32_t caller_frame = static_cast<uint32_t>(saved_r1);
    const uint32_t frame = caller_frame - kMakeHeapFrame;
    ctx.r1 = frame;
    guest::store_be<uint32_t>(base, frame, caller_frame);  // back chain
    ctx.lr = kHeapCreatorReturn;

    // The record starts at frame + 80 and its 48 bytes end at frame + 128, inside the 160-byte
    // frame.
    const uint32_t params = caller_frame - kHeapParamsBelowCallerFrame;
    for (uint32_t word = 0; word < kHeapParamsSize; word += 4) guest::store_be<uint32_t>(base, params + word, 0);
    guest::store_be<uint32_t>(base, params, kHeapParamsSize);

    ctx.r3 = kHeapFlagsGrowable;
    ctx.r4 = 0;
    ctx.r5 = kHeapReserve;
    ctx.r6 = kHeapCommit;
    ctx.r7 = 0;
    ctx.r8 = params;
    guest::CallUnbuilt(ctx, base, kHeapCreatorReturn - 4, kHeapCreator);

    // A failed creation stores 0, so a later call tries again.
    guest::store_be<uint32_t>(base, kProcessHeapHandle, static_cast<uint32_t>(ctx.r3));
    ctx.r1 = saved_r1;
    return guest::load_be<uint32_t>(base, kProcessHeapHandle) != 0;
}

void FailHeapSetup() {
    if (base::LevelEnabled(base::LogLevel::kError)) base::Log(base::LogLevel::kError, "The game's heap couldn't be made");
    // _Exit runs no exit handlers or static destructors, so the log is flushed first.
    kivo::FlushLogging();
    std::_Exit(1);
}

}  // namespace hooks

extern "C" void sub_82297C08(PPCContext& ctx, uint8_t* base) { ctx.r3 = hooks::MakeHeap(ctx, base) ? 1 : 0; }

extern "C" void sub_82297CE0(PPCContext& ctx, uint8_t* base) {
    if (!hooks::MakeHeap(ctx, base)) hooks::FailHeapSetup();
    ctx.r3 = 1;
}
