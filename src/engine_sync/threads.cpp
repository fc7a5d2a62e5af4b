// Engine threads over the runtime's guest threads: each runs slot 1 of its
// runner as translated code on a context and guest stack of its own.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "base/log.h"
#include "engine_sync/host_wait.h"
#include "engine_sync/kernel_link.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "guest/byte_order.h"
#include "kivo/system/kernel_state.h"
#include "kivo/system/xthread.h"

namespace engine_sync {
namespace {

using kivo::system::object_ref;
using kivo::system::XThread;

// Guest stack of every engine thread.
constexpr uint32_t kThreadStackSize = 256 * 1024;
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

void ThreadBaseDestroy(uint8_t* base, uint32_t thread) {
    guest::store_be<uint32_t>(base, thread + thread_record::kTable, thread_record::kBaseTable);
}

void ThreadDestroy(uint8_t* base, uint32_t thread) {
    const uint32_t handle = guest::load_be<uint32_t>(base, thread + thread_record::kHandle);
    if (handle != kNoHandle) {
        TakeThread(handle);
        guest::store_be<uint32_t>(base, thread + thread_record::kHandle, kNoHandle);
    }
    ThreadBaseDestroy(base, thread);
}

void ThreadStart(uint8_t* base, uint32_t thread, uint32_t runner, uint32_t processor, uint32_t priority) {
    if (runner == 0) runner = thread;
    const uint32_t processor_number = guest::load_be<uint32_t>(base, processor);
    const uint32_t priority_index = guest::load_be<uint32_t>(base, priority);
    guest::store_be<uint32_t>(base, thread + thread_record::kRunner, runner);
    guest::store_be<uint32_t>(base, thread + thread_record::kProcessor, processor_number);
    guest::store_be<uint32_t>(base, thread + thread_record::kPriority, priority_index);
    guest::store_be<uint32_t>(base, thread + thread_record::kHandle, kNoHandle);

    const uint32_t table = guest::load_be<uint32_t>(base, runner);
    const uint32_t entry = guest::load_be<uint32_t>(base, table + 4 * thread_record::kRunSlot);
    kivo::system::KernelState* kernel = KernelForCaller();
    XThread* started = nullptr;
    if (kernel) started = XThread::Create(kernel, {entry, kThreadStackSize, runner, /*suspended=*/true});
    // qel-fix: a worker that cannot be started would leave every submitter
    // waiting for ever; the title cannot run without it, so it stops here with
    // a clear line instead of storing -1.
    if (!started) {
        StartupError(fmt::format("the engine thread at 0x{:08X} (runner 0x{:08X}, entry 0x{:08X}) cannot be started{}",
                                 thread, runner, entry, kernel ? "" : ": no kernel to start it on"));
    }
    // The host schedules the thread: the processor and priority stay in the
    // record for readers and are not applied.
    uint32_t handle;
    {
        ThreadTable& threads = Table();
        std::lock_guard lock(threads.mutex);
        do {
            handle = kThreadHandleTag | (threads.next++ & 0x0FFFFFFFu);
        } while (threads.threads.contains(handle));
        threads.threads.emplace(handle, object_ref<XThread>(started));
    }
    guest::store_be<uint32_t>(base, thread + thread_record::kHandle, handle);
    started->Resume(nullptr);
}

void ThreadJoin(uint8_t* base, uint32_t thread, uint32_t timeout) {
    const uint32_t handle = guest::load_be<uint32_t>(base, thread + thread_record::kHandle);
    if (handle == kNoHandle) return;
    if (auto host = FindThread(handle)) {
        const uint32_t milliseconds = guest::load_be<uint32_t>(base, timeout);
        if (host.get() == XThread::GetCurrentThread()) {
            base::Log(base::LogLevel::kError, "Engine thread 0x{:08X} asked to join itself", thread);
        } else if (milliseconds == kNoHandle) {
            host->Wait(0, 0, 0, nullptr);
        } else {
            int64_t relative = -int64_t{milliseconds} * 10'000;
            host->Wait(0, 0, 0, &relative);
        }
    }
    TakeThread(handle);
    guest::store_be<uint32_t>(base, thread + thread_record::kHandle, kNoHandle);
}

void ThreadSleepFor(uint8_t* base, uint32_t, uint32_t milliseconds) {
    const uint32_t wait = guest::load_be<uint32_t>(base, milliseconds);
    if (wait == 0) {
        std::this_thread::yield();
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(50)));
        StopPointOfGuestThread();
    }
}

uint32_t OpenThreadCount() {
    ThreadTable& table = Table();
    std::lock_guard lock(table.mutex);
    return static_cast<uint32_t>(table.threads.size());
}

}  // namespace engine_sync
