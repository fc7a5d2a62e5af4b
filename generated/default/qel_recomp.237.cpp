// Platform stand-ins: the thread, wait and sleep routines of the title's
// platform library that the engine's translated primitives call and that are
// not specified here, each doing only what its callers rely on, over the
// native primitives' own event and thread handles. The running program logs
// nothing from them.
#include "qel_pch.h"

#include "engine_sync/host_event.h"
#include "engine_sync/platform_handles.h"
#include "kivo/system/thread_waits.h"

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

}  // namespace

// The event creation (0x82295E78): r3 attributes, r4 manual reset, r5 initial
// state, r6 name. The engine asks only for unnamed automatic-reset events
// that start unsignalled; r3 = the handle, or 0 when none can be made.
PPC_FUNC_IMPL(__imp__sub_82295E78) {
    const auto handle = engine_sync::OpenEvent();
    ctx.r3 = handle ? *handle : 0u;
}

// The wait for one object (0x822970A0): r3 handle, r4 time-out in
// milliseconds (-1: none). r3 = 0 when it was signalled (a thread: ended),
// 0x102 on a time-out, a failure status for a handle that names nothing.
PPC_FUNC_IMPL(__imp__sub_822970A0) { ctx.r3 = engine_sync::WaitForHandle(Low(ctx.r3), Low(ctx.r4)); }

// The thread creation (0x825BA158): r3 attributes, r4 stack size, r5 start
// routine, r6 parameter, r7 creation flags, r8 the address of an id word.
// The engine passes no attributes, the default stack, flag 4 (suspended) and
// no id; r3 = the handle, or -1.
PPC_FUNC_IMPL(__imp__sub_825BA158) {
    const uint32_t handle = engine_sync::CreateThreadHandle(Low(ctx.r5), Low(ctx.r6));
    if (handle != kNoHandle && (Low(ctx.r7) & 4u) == 0) engine_sync::ResumeHandle(handle);
    ctx.r3 = handle;
}

// The thread priority (0x822977B0): r3 handle, r4 priority (-2 to +2).
PPC_FUNC_IMPL(__imp__sub_822977B0) {
    ctx.r3 = engine_sync::SetPriorityOfHandle(Low(ctx.r3), static_cast<int32_t>(Low(ctx.r4)));
}

// The processor binding (0x82297888): r3 handle, r4 hardware thread. Above 5:
// r3 = the invalid-parameter status and nothing changes; else the affinity
// becomes 1 << number and r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82297888) { ctx.r3 = engine_sync::SetAffinityOfHandle(Low(ctx.r3), Low(ctx.r4)); }

// The thread resume (0x825BA118): r3 handle. r3 = the suspend count before.
PPC_FUNC_IMPL(__imp__sub_825BA118) { ctx.r3 = engine_sync::ResumeHandle(Low(ctx.r3)); }

// The sleep (0x82295500): r3 milliseconds (0 gives the processor up once).
PPC_FUNC_IMPL(__imp__sub_82295500) { kivo::system::SleepMilliseconds(Low(ctx.r3)); }
