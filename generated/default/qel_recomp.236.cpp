// Translated functions: the engine library's event word (construction, close,
// set, wait) and its thread's start, join and sleep, over the platform's
// calls. The program runs the native forms (src/engine_sync); these are their
// instruction-level forms, compared with them by the tests.
#include "qel_pch.h"

#include <fmt/format.h>

#include "base/log.h"
#include "engine_sync/host_wait.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "records/engine_sync_frames.h"

namespace rec = engine_sync::thread_record;

using engine_sync_frames::Enter;
using engine_sync_frames::kFrame;
using engine_sync_frames::Leave;
using engine_sync_frames::Low;

namespace {

constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
constexpr uint32_t kEngineDebugPrint = 0x825A1318u;
// The diagnostics of a failed event creation: a format with a file name and a
// line, then a line of its own.
constexpr uint32_t kWhereFormat = 0x8206C03Cu;
constexpr uint32_t kWhereFile = 0x8206CB18u;
constexpr uint32_t kWhereLine = 13;
constexpr uint32_t kFailedFormat = 0x8206CAFCu;
// Thread creation: created suspended, at the thread entry.
constexpr uint32_t kCreateSuspended = 4;
constexpr uint32_t kThreadEntry = 0x8258DE50u;
// The priority table, by priority index: highest, above normal, normal,
// below normal, lowest.
constexpr int32_t kPriorityTable[] = {2, 1, 0, -1, -2};
constexpr uint32_t kNormalPriorityIndex = 2;

}  // namespace

// Event::Event (0x8258DCC8): r3 = event word. -1, then the handle of a new
// auto-reset event, not signalled. A handle of 0 or -1 is reported and the
// title ends; r3 = the event word.
PPC_FUNC_IMPL(__imp__sub_8258DCC8) {
    Enter(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = kNoHandle;
    PPC_STORE_U32(ctx.r31 + 0, Low(ctx.r11));
    ctx.r6 = 0;  // no name
    ctx.r5 = 0;  // not signalled
    ctx.r4 = 0;  // automatic reset
    ctx.r3 = 0;  // no attributes
    ctx.lr = 0x8258DCF0;
    sub_82295E78(ctx, base);  // event creation
    PPC_STORE_U32(ctx.r31 + 0, Low(ctx.r3));
    if (Low(ctx.r3) == 0 || Low(ctx.r3) == kNoHandle) {
        ctx.r11 = kNoHandle;
        PPC_STORE_U32(ctx.r31 + 0, Low(ctx.r11));
        ctx.r3 = kWhereFormat;
        ctx.r4 = kWhereFile;
        ctx.r5 = kWhereLine;
        ctx.lr = 0x8258DD20;
        sub_825A1318(ctx, base);  // EngineDebug::Print
        ctx.r3 = kFailedFormat;
        ctx.lr = 0x8258DD2C;
        sub_825A1318(ctx, base);  // EngineDebug::Print
        // qel-fix: the engine stops here by storing a zero word at guest
        // address 0, a write that faults on the console but would pass
        // unnoticed in the guest window and leave its waiters spinning on -1;
        // the title ends with a clear line instead.
        engine_sync::StartupError(
            fmt::format("no event can be created for the event word at 0x{:08X}", Low(ctx.r31)));
    }
    ctx.r3 = ctx.r31;
    Leave(ctx, base, kFrame, 1);
}

// Event::Close (0x8258DD60): r3 = event word. The handle closed unless it is
// -1; the word is left as it was.
PPC_FUNC_IMPL(__imp__sub_8258DD60) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + 0);
    if (Low(ctx.r3) == kNoHandle) return;
    PPC_CALL_UNBUILT(0x8258DD6C, 0x82294E20);  // handle close, as a tail call
}

// Event::Set (0x8258DD78): r3 = event word. The event set unless it is -1.
PPC_FUNC_IMPL(__imp__sub_8258DD78) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + 0);
    if (Low(ctx.r3) == kNoHandle) return;
    PPC_CALL_UNBUILT(0x8258DD84, 0x825BA1E0);  // event set, as a tail call
}

// Event::Wait (0x8258DD90): r3 = event word, r4 = the address of the time-out
// in milliseconds. 0 at once for -1; else 1 when the wait answered 0.
PPC_FUNC_IMPL(__imp__sub_8258DD90) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + 0);
    if (Low(ctx.r3) == kNoHandle) {
        ctx.r3 = 0;
        return;
    }
    Enter(ctx, base, kFrame, 0);
    ctx.r4 = PPC_LOAD_U32(ctx.r4 + 0);
    ctx.lr = 0x8258DDB0;
    sub_822970A0(ctx, base);  // wait for one object
    ctx.r3 = Low(ctx.r3) == 0 ? 1 : 0;
    Leave(ctx, base, kFrame, 0);
}

// Thread::Start (0x8258DF18): r3 = thread, r4 = runner (0: the thread), r5 =
// the address of the hardware thread, r6 = the address of the priority
// index. The record filled, the thread created suspended at the thread entry;
// when that worked, its priority and processor set and the thread resumed.
PPC_FUNC_IMPL(__imp__sub_8258DF18) {
    Enter(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    if (Low(ctx.r4) == 0) ctx.r4 = ctx.r31;
    PPC_STORE_U32(ctx.r31 + rec::kRunner, Low(ctx.r4));
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + 0);
    PPC_STORE_U32(ctx.r31 + rec::kProcessor, Low(ctx.r11));
    ctx.r10 = PPC_LOAD_U32(ctx.r6 + 0);
    PPC_STORE_U32(ctx.r31 + rec::kPriority, Low(ctx.r10));
    ctx.r8 = 0;                 // no id wanted
    ctx.r7 = kCreateSuspended;  // creation flags
    ctx.r6 = ctx.r31;           // the thread's parameter
    ctx.r5 = kThreadEntry;      // start routine
    ctx.r4 = 0;                 // default stack size
    ctx.r3 = 0;                 // no attributes
    ctx.lr = 0x8258DF5C;
    sub_825BA158(ctx, base);  // thread creation
    PPC_STORE_U32(ctx.r31 + rec::kHandle, Low(ctx.r3));
    if (Low(ctx.r3) != kNoHandle) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kPriority);
        // qel-fix: the title reads its five-entry priority table at the index
        // unchecked; an index outside 0..4 is taken as normal, with a line.
        if (Low(ctx.r11) >= std::size(kPriorityTable)) {
            base::Log(base::LogLevel::kWarning,
                      "Engine thread priority index {} is outside 0..4: the thread runs at normal priority",
                      Low(ctx.r11));
            ctx.r11 = kNormalPriorityIndex;
        }
        ctx.r4 = static_cast<uint32_t>(kPriorityTable[Low(ctx.r11)]);
        ctx.lr = 0x8258DF7C;
        sub_822977B0(ctx, base);  // thread priority
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kHandle);
        ctx.r4 = PPC_LOAD_U32(ctx.r31 + rec::kProcessor);
        ctx.lr = 0x8258DF88;
        sub_82297888(ctx, base);  // processor binding
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kHandle);
        ctx.lr = 0x8258DF90;
        sub_825BA118(ctx, base);  // thread resume
    }
    Leave(ctx, base, kFrame, 1);
}

// Thread::Join (0x8258DDE0): r3 = thread, r4 = the address of the time-out in
// milliseconds. 1 at once when no thread runs; else 1 when the wait answered
// 0 (the handle closed, -1 stored), 0 when it did not (the handle kept).
PPC_FUNC_IMPL(__imp__sub_8258DDE0) {
    Enter(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kHandle);
    if (Low(ctx.r3) == kNoHandle) {
        ctx.r3 = 1;
        Leave(ctx, base, kFrame, 1);
        return;
    }
    ctx.r4 = PPC_LOAD_U32(ctx.r4 + 0);
    ctx.lr = 0x8258DE0C;
    sub_822970A0(ctx, base);  // wait for one object
    if (Low(ctx.r3) != 0) {
        ctx.r3 = 0;
        Leave(ctx, base, kFrame, 1);
        return;
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + rec::kHandle);
    ctx.lr = 0x8258DE1C;
    PPC_CALL_UNBUILT(0x8258DE18, 0x82294E20);  // handle close
    ctx.r11 = kNoHandle;
    PPC_STORE_U32(ctx.r31 + rec::kHandle, Low(ctx.r11));
    ctx.r3 = 1;
    Leave(ctx, base, kFrame, 1);
}

// Thread::SleepFor (0x8258E540): r4 = the address of the time in
// milliseconds; r3 is not read.
PPC_FUNC_IMPL(__imp__sub_8258E540) {
    ctx.r3 = PPC_LOAD_U32(ctx.r4 + 0);
    sub_82295500(ctx, base);  // sleep, as a tail call
}
