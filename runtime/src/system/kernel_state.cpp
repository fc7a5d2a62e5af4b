#include "kivo/system/kernel_state.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "kivo/logging.h"
#include "kivo/memory.h"
#include "kivo/system/xthread.h"

namespace kivo::system {
namespace {

// The kernel's own records (guest stacks, control blocks) sit below the device
// registers, away from anything the title allocates.
constexpr uint64_t kSystemMemoryFirst = 0x7A000000u;
constexpr uint64_t kSystemMemoryEnd = 0x7F000000u;

// How long TerminateTitle gives the guest threads to reach a safe point.
constexpr uint32_t kTerminateWaitMs = 500;

}  // namespace

KernelState::KernelState(Runtime* runtime, memory::Memory* memory)
    : runtime_(runtime), memory_(memory), system_next_(static_cast<uint32_t>(kSystemMemoryFirst)) {}

KernelState::~KernelState() {
    // A thread still running would reach this object when it ends; stop them
    // all first. The terminate hooks are not run: ending the title is
    // TerminateTitle's job, not the destructor's.
    terminating_.store(true);
    if (size_t running = StopThreads(kTerminateWaitMs); running > 0) {
        if (auto* logger = GetLoggerRaw(log::core())) {
            logger->error("Kernel state destroyed while {} guest thread(s) still run", running);
        }
    }
}

uint8_t* KernelState::membase() const { return memory_ ? memory_->virtual_membase() : nullptr; }

uint32_t KernelState::AllocateSystemMemory(uint32_t size, uint32_t alignment) {
    if (!memory_ || size == 0) return 0;
    const uint64_t align = alignment == 0 ? 1 : alignment;
    uint64_t first;
    {
        std::lock_guard lock(mutex_);
        first = (uint64_t{system_next_} + align - 1) / align * align;
        if (first + size > kSystemMemoryEnd) return 0;
        system_next_ = static_cast<uint32_t>(first + size);
    }
    std::memset(membase() + first, 0, size);
    return static_cast<uint32_t>(first);
}

void KernelState::RegisterThread(XThread* thread) {
    std::lock_guard lock(mutex_);
    threads_.push_back(thread);
}

void KernelState::UnregisterThread(XThread* thread) {
    std::lock_guard lock(mutex_);
    std::erase(threads_, thread);
}

uint64_t KernelState::AddTerminateHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    const uint64_t id = next_hook_++;
    terminate_hooks_.emplace(id, std::move(hook));
    return id;
}

void KernelState::RemoveTerminateHook(uint64_t id) {
    std::lock_guard lock(mutex_);
    terminate_hooks_.erase(id);
}

void KernelState::TerminateTitle() {
    // qel-fix: the hooks (flushing and closing the guest's open files) run
    // before any thread is stopped and before the caller ends the process, so
    // that closing the window never cuts a file the title is writing.
    std::call_once(hooks_once_, [this] {
        std::vector<std::function<void()>> hooks;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [id, hook] : terminate_hooks_) {
                if (hook) hooks.push_back(hook);
            }
        }
        for (const auto& hook : hooks) hook();
    });
    terminating_.store(true);
    if (size_t running = StopThreads(kTerminateWaitMs); running > 0) {
        if (auto* logger = GetLoggerRaw(log::core())) {
            logger->warn("{} guest thread(s) did not stop within {} ms", running, kTerminateWaitMs);
        }
    }
}

size_t KernelState::StopThreads(uint32_t timeout_ms) {
    // A registered thread is alive: its host thread holds a reference until it
    // has unregistered. Taking references under the lock keeps them alive
    // while this waits.
    std::vector<object_ref<XThread>> threads;
    {
        std::lock_guard lock(mutex_);
        for (XThread* thread : threads_) threads.push_back(retain_object(thread));
    }
    for (auto& thread : threads) thread->RequestTerminate();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    size_t running = 0;
    for (auto& thread : threads) {
        if (thread.get() == XThread::GetCurrentThread()) continue;  // stops at its own next safe point
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
        int64_t timeout = -std::max<int64_t>(left.count() / 100, 0);  // relative, in 100 ns units
        if (thread->Wait(0, 0, 0, &timeout) != 0) ++running;
    }
    return running;
}

}  // namespace kivo::system
