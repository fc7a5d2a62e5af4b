// Engine threads over the runtime's guest threads: each starts at the thread
// entry, which runs slot 1 of its runner as translated code, on a context and
// guest stack of its own.
#include <iterator>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "base/log.h"
#include "engine_sync/host_event.h"
#include "engine_sync/host_wait.h"
#include "engine_sync/kernel_link.h"
#include "engine_sync/platform_handles.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "kivo/system/kernel_state.h"
#include "kivo/system/thread_waits.h"
#include "kivo/system/xthread.h"

extern "C" void sub_8258DE50(PPCContext& ctx, uint8_t* base);  // the thread entry

namespace engine_sync {
namespace {

using kivo::system::object_ref;
using kivo::system::XThread;

// Every engine thread starts at the thread entry with r3 = its record.
constexpr uint32_t kThreadEntry = 0x8258DE50u;
// Guest stack of every engine thread.
// qel-fix: the render thread's bucket sort nests one guest call per entry
// when a bucket arrives in ascending depth; a full bucket of 4,096 entries
// takes about 450 KiB of guest stack, past the 256 KiB it had.
constexpr uint32_t kThreadStackSize = 1024 * 1024;
constexpr uint32_t kThreadHandleTag = 0xD0000000u;

struct ThreadTable {
    std::mutex mutex;
    std::unordered_map<uint32_t, object_ref<XThread>> threads;
    uint32_t next = 1;
};

ThreadTable& Table() {
    static ThreadTable table;
    return table;
}

std::mutex kernel_mutex;
kivo::system::KernelState* host_kernel = nullptr;

kivo::system::KernelState* KernelForCaller() {
    if (auto* current = XThread::GetCurrentThread()) return current->kernel_state();
    std::lock_guard lock(kernel_mutex);
    return host_kernel;
}

object_ref<XThread> TakeThread(uint32_t handle) {
    ThreadTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.threads.find(handle);
    if (found == table.threads.end()) return {};
    object_ref<XThread> thread = std::move(found->second);
    table.threads.erase(found);
    return thread;
}

object_ref<XThread> FindThread(uint32_t handle) {
    ThreadTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.threads.find(handle);
    return found == table.threads.end() ? object_ref<XThread>{} : found->second;
}

}  // namespace

void UseKernelForHostThreads(kivo::system::KernelState* kernel) {
    std::lock_guard lock(kernel_mutex);
    host_kernel = kernel;
}

void ThreadConstruct(uint8_t* base, uint32_t thread) {
    guest::store_be<uint32_t>(base, thread + thread_record::kTable, thread_record::kThreadTable);
    guest::store_be<uint32_t>(base, thread + thread_record::kHandle, kNoHandle);
    guest::store_be<uint32_t>(base, thread + thread_record::kRunner, 0);
    guest::store_be<uint32_t>(base, thread + thread_record::kProcessor, 0);
    guest::store_be<uint32_t>(base, thread + thread_record::kPriority, thread_record::kDefaultPriority);
}

uint32_t ThreadBaseDestroy(uint8_t* base, uint32_t thread) {
    guest::store_be<uint32_t>(base, thread + thread_record::kTable, thread_record::kBaseTable);
    return thread;
}

uint32_t ThreadDestroy(uint8_t* base, uint32_t thread) {
    guest::store_be<uint32_t>(base, thread + thread_record::kTable, thread_record::kThreadTable);
    return ThreadBaseDestroy(base, thread);
}

int32_t PriorityOfIndex(uint32_t index) {
    // qel-fix: the title indexes its five-entry priority table with the word
    // unchecked, reading past it for any other index; such an index runs the
    // thread at normal priority and says so.
    if (index >= std::size(kThreadPriorities)) {
        base::Log(base::LogLevel::kWarning,
                  "Engine thread priority index {} is outside 0..4: the thread runs at normal priority", index);
        index = kNormalPriorityIndex;
    }
    return kThreadPriorities[index];
}

namespace {

// The run function of each record the native start launched, read by the
// starting thread. The title's entry reads the runner's table when the new
// thread first runs, which on the host races with an owner that rewrites its
// tables right after the start (a destructor writing its class's tables);
// reading them before the thread is resumed is one of the orders the title
// allows, and the one without the race.
struct StartedRun {
    uint32_t runner;
    uint32_t run;
};
struct StartedRuns {
    std::mutex mutex;
    std::unordered_map<uint32_t, StartedRun> by_record;
};
StartedRuns& Started() {
    static StartedRuns runs;
    return runs;
}

// The host entry of a thread the native start launched: slot 1 of its runner
// as read at the start, with r3 = the runner; the thread ends with code 0.
void StartedThreadEntry(PPCContext& ctx, uint8_t* base) {
    const uint32_t record = static_cast<uint32_t>(ctx.r3);
    StartedRun started{};
    {
        StartedRuns& runs = Started();
        std::lock_guard lock(runs.mutex);
        auto found = runs.by_record.find(record);
        if (found == runs.by_record.end()) {
            sub_8258DE50(ctx, base);  // not started here: the entry reads the record itself
            return;
        }
        started = found->second;
        runs.by_record.erase(found);
    }
    RunThreadBody(ctx, base, started.runner, started.run);
}

}  // namespace

uint32_t CreateThreadHandle(uint32_t entry, uint32_t parameter, PPCFunc* host_entry) {
    kivo::system::KernelState* kernel = KernelForCaller();
    if (!kernel) return kNoHandle;
    XThread* created =
        XThread::Create(kernel, {entry, kThreadStackSize, parameter, /*suspended=*/true, host_entry});
    if (!created) return kNoHandle;
    ThreadTable& threads = Table();
    std::lock_guard lock(threads.mutex);
    uint32_t handle;
    do {
        handle = kThreadHandleTag | (threads.next++ & 0x0FFFFFFFu);
    } while (threads.threads.contains(handle));
    threads.threads.emplace(handle, object_ref<XThread>(created));
    return handle;
}

uint32_t SetPriorityOfHandle(uint32_t handle, int32_t priority) {
    object_ref<XThread> host = FindThread(handle);
    if (!host) return kStatusInvalidHandle;
    host->SetBasePriority(priority);
    return 0;
}

uint32_t SetAffinityOfHandle(uint32_t handle, uint32_t hardware_thread) {
    object_ref<XThread> host = FindThread(handle);
    if (!host) return kStatusInvalidHandle;
    return host->SetAffinityToHardwareThread(hardware_thread);
}

uint32_t ResumeHandle(uint32_t handle) {
    object_ref<XThread> host = FindThread(handle);
    if (!host) return kNoHandle;
    uint32_t previous = 0;
    host->Resume(&previous);
    return previous;
}

uint32_t WaitForHandle(uint32_t handle, uint32_t milliseconds) {
    if (auto event = FindEvent(handle)) {
        return event->Wait(milliseconds) ? kivo::system::kStatusWaitObject0 : kivo::system::kStatusWaitTimeout;
    }
    object_ref<XThread> host = FindThread(handle);
    if (!host) return kStatusInvalidHandle;
    return kivo::system::WaitMilliseconds(*host.get(), milliseconds);
}

bool CloseThreadHandle(uint32_t handle) { return static_cast<bool>(TakeThread(handle)); }

void RunThreadBody(PPCContext& ctx, uint8_t* base, uint32_t runner, uint32_t run) {
    ctx.r3 = runner;
    ::guest::CallIndirect(ctx, base, run);
    ctx.r3 = 0;
}

void ThreadStart(uint8_t* base, uint32_t thread, uint32_t runner, uint32_t processor, uint32_t priority) {
    if (runner == 0) runner = thread;
    const uint32_t processor_number = guest::load_be<uint32_t>(base, processor);
    const uint32_t priority_index = guest::load_be<uint32_t>(base, priority);
    guest::store_be<uint32_t>(base, thread + thread_record::kRunner, runner);
    guest::store_be<uint32_t>(base, thread + thread_record::kProcessor, processor_number);
    guest::store_be<uint32_t>(base, thread + thread_record::kPriority, priority_index);

    // The entry is this area's own native (guest_entries.cpp), so it is
    // named directly rather than looked up.
    const uint32_t table = guest::load_be<uint32_t>(base, runner);
    const uint32_t run = guest::load_be<uint32_t>(base, table + 4 * thread_record::kRunSlot);
    {
        StartedRuns& runs = Started();
        std::lock_guard lock(runs.mutex);
        runs.by_record[thread] = {runner, run};
    }
    const uint32_t handle = CreateThreadHandle(kThreadEntry, thread, &StartedThreadEntry);
    // qel-fix: a worker that cannot be started would leave every submitter
    // waiting for ever; the title cannot run without it, so it stops here with
    // a clear line instead of storing -1.
    if (handle == kNoHandle) {
        StartupError(fmt::format("the engine thread at 0x{:08X} (runner 0x{:08X}) cannot be started{}", thread,
                                 runner, KernelForCaller() ? "" : ": no kernel to start it on"));
    }
    guest::store_be<uint32_t>(base, thread + thread_record::kHandle, handle);
    // Set before the thread runs, results unchecked: a processor above 5 is
    // refused and leaves the thread where it was created.
    SetPriorityOfHandle(handle, PriorityOfIndex(priority_index));
    SetAffinityOfHandle(handle, processor_number);
    ResumeHandle(handle);
}

uint32_t ThreadJoin(uint8_t* base, uint32_t thread, uint32_t timeout) {
    const uint32_t handle = guest::load_be<uint32_t>(base, thread + thread_record::kHandle);
    if (handle == kNoHandle) return 1;
    object_ref<XThread> host = FindThread(handle);
    // A handle that names no thread fails its wait, as the kernel's would.
    if (!host) return 0;
    // qel-fix: a thread joining itself would wait for ever; it is refused.
    if (host.get() == XThread::GetCurrentThread()) {
        base::Log(base::LogLevel::kError, "Engine thread 0x{:08X} asked to join itself", thread);
        return 0;
    }
    const uint32_t milliseconds = guest::load_be<uint32_t>(base, timeout);
    if (kivo::system::WaitMilliseconds(*host.get(), milliseconds) != kivo::system::kStatusWaitObject0) return 0;
    host = {};
    TakeThread(handle);
    guest::store_be<uint32_t>(base, thread + thread_record::kHandle, kNoHandle);
    return 1;
}

void ThreadSleepFor(uint8_t* base, uint32_t, uint32_t milliseconds) {
    kivo::system::SleepMilliseconds(guest::load_be<uint32_t>(base, milliseconds));
}

std::optional<ThreadPlacement> PlacementOfThread(uint32_t handle) {
    object_ref<XThread> host = FindThread(handle);
    if (!host) return std::nullopt;
    return ThreadPlacement{host->base_priority(), host->affinity()};
}

uint32_t OpenThreadCount() {
    ThreadTable& table = Table();
    std::lock_guard lock(table.mutex);
    return static_cast<uint32_t>(table.threads.size());
}

}  // namespace engine_sync
