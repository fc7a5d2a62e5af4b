/*
 * Runs each guest thread on a host thread of its own. Create calls Start, which allocates the
 * stack and control blocks, fills the register context, registers the thread with the kernel and
 * launches Run. Run waits out the suspension, calls the entry through RunBody and publishes the
 * exit code to waiters. mutex_ guards the suspend count and the started, ended and terminated
 * flags; changed_ is signalled on a resume and at the end. Stopping is cooperative: a terminate
 * request only sets a state that the thread must look at, and Exit leaves guest code by an
 * exception that Run catches.
 */
#include "kivo/system/xthread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <system_error>

#include "kernel/function_lookup.h"
#include "kernel/guest_bytes.h"
#include "kernel/thread_blocks.h"
#include "kivo/logging.h"
#include "kivo/system/kernel_state.h"
#include "kivo/system/thread_waits.h"

namespace kivo::system {
namespace {

constexpr uint32_t kStatusWaitSatisfied = 0x00000000u;
constexpr uint32_t kStatusTimeout = 0x00000102u;
constexpr uint32_t kDefaultFpControl = 0x1F80u;  // all exceptions masked, round to nearest

// 100 ns intervals from 1601 (the kernel's absolute times) to 1970.
constexpr int64_t kFileTimeOf1970 = 116'444'736'000'000'000;

// A suspended thread looks for a terminate request this often; the request
// itself wakes nobody.
constexpr auto kSuspendedPoll = std::chrono::milliseconds(10);

thread_local XThread* current_thread = nullptr;

// Thread ids, guest and host threads alike; 0 names no thread.
std::atomic<uint32_t> next_thread_id{1};
// After 0xFFFFFFFF the counter wraps to 0, and a second draw skips it. Relaxed order is enough
// because the id orders no other memory.
uint32_t NewThreadId() {
    uint32_t id = next_thread_id.fetch_add(1, std::memory_order_relaxed);
    if (id == 0) id = next_thread_id.fetch_add(1, std::memory_order_relaxed);
    return id;
}

// Rounds up to a multiple of alignment, which must not be 0: 5000 with 4096 gives 9095 / 4096 = 2,
// so 8192.
uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// A kernel time-out as a host deadline: negative is relative, positive an
// absolute time since 1601, both in 100 ns units. Waits longer than about a
// year are cut to a year, which keeps the arithmetic clear of overflow.
std::chrono::steady_clock::time_point DeadlineOf(int64_t timeout) {
    constexpr int64_t kLongestWait = 365LL * 24 * 3600 * 10'000'000;
    int64_t wait = 0;  // 100 ns units from now
    if (timeout < 0) {
        // INT64_MIN has no positive counterpart, so negating it would overflow. An ordinary value
        // such as -10'000'000 becomes a wait of one second.
        wait = timeout == INT64_MIN ? kLongestWait : -timeout;
    } else if (timeout > 0) {
        const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
        const int64_t now = kFileTimeOf1970 + std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count() / 100;
        // An absolute time already past gives a wait of 0, so the caller polls once instead of
        // blocking.
        wait = timeout > now ? timeout - now : 0;
    }
    wait = std::min(wait, kLongestWait);
    return std::chrono::steady_clock::now() + std::chrono::nanoseconds(wait * 100);
}

void LogGuestFailure(uint32_t entry, const char* what) {
    if (auto* logger = GetLoggerRaw(log::core())) {
        logger->error("Guest thread started at 0x{:08X} ended by a host exception: {}", entry, what);
    }
}

}  // namespace

// Returns a running or suspended thread, or null when Start fails; in that case the creation
// reference is released here and the caller has nothing to free.
XThread* XThread::Create(KernelState* kernel_state, const CreateParams& params) {
    auto* thread = new XThread(kernel_state, params);
    if (!thread->Start()) {
        thread->Release();
        return nullptr;
    }
    return thread;
}

bool XThread::Start() {
    auto* logger = GetLoggerRaw(log::core());
    KernelState* kernel = kernel_state();
    uint8_t* base = kernel ? kernel->membase() : nullptr;
    if (!base) {
        if (logger) logger->error("Guest thread at 0x{:08X}: the kernel has no guest memory", params_.entry);
        return false;
    }
    // A requested size of 0, or one below the alignment, still gets one full alignment unit of
    // stack.
    const uint32_t stack_size = AlignUp(std::max(params_.stack_size, kernel::kStackAlignment), kernel::kStackAlignment);
    const uint32_t stack = kernel->AllocateSystemMemory(stack_size, kernel::kStackAlignment);
    const uint32_t pcr = kernel->AllocateSystemMemory(kernel::pcr::kSize, kernel::pcr::kAlignment);
    const uint32_t thread_block = kernel->AllocateSystemMemory(kernel::thread_block::kSize, kernel::thread_block::kAlignment);
    if (stack == 0 || pcr == 0 || thread_block == 0) {
        if (logger) logger->error("Guest thread at 0x{:08X}: no guest memory left for its stack", params_.entry);
        return false;
    }
    // The blocks come zeroed, so the last-error lock word at +336 is 0.
    kernel::store_be<uint32_t>(base, pcr + kernel::pcr::kThreadBlock, thread_block);

    stack_limit_ = stack;
    stack_base_ = stack + stack_size;
    pcr_ = pcr;
    thread_block_ = thread_block;
    thread_id_ = NewThreadId();
    kernel::store_be<uint32_t>(base, thread_block + kernel::thread_block::kThreadId, thread_id_);
    PPCContext& ctx = context_;
    // The guest stack grows down, so r1 starts at the high end, less the red zone. r13 carries the
    // control region's address, whose thread block pointer was stored above.
    ctx.r1 = stack_base_ - kernel::kStackRedZone;
    ctx.r3 = params_.start_context;
    ctx.r13 = pcr;
    ctx.fp_control = kDefaultFpControl;
    thread_state_ = runtime::ThreadState(&context_, base);
    suspend_count_ = params_.suspended ? 1 : 0;

    // Registration and the extra reference must come before the host thread exists. Run undoes
    // both as it ends, and a short body could finish first, leaving a dangling pointer in the
    // kernel's list or releasing a reference not yet taken.
    kernel->RegisterThread(this);
    Retain();  // the host thread's own reference, let go when it ends
    try {
        host_thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error& error) {
        if (logger) logger->error("Guest thread at 0x{:08X}: no host thread: {}", params_.entry, error.what());
        // Run will never execute, so its two duties, unregistering and releasing the reference,
        // are done here.
        kernel->UnregisterThread(this);
        Release();
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        started_ = true;
    }
    return true;
}

XThread::XThread(KernelState* kernel_state, const CreateParams& params) : XObject(kernel_state), params_(params) {}

XThread::~XThread() {
    // Not joinable means that no host thread was launched, as after a failed Start.
    if (!host_thread_.joinable()) return;
    // The last reference can go on the thread itself (its own, as it ends).
    if (host_thread_.get_id() == std::this_thread::get_id()) {
        // A thread cannot join itself, and destroying a std::thread that is still joinable would
        // call std::terminate.
        host_thread_.detach();
    } else {
        host_thread_.join();
    }
}

void XThread::Run() {
    {
        std::unique_lock lock(mutex_);
        while (suspend_count_ > 0 && !terminate_requested()) changed_.wait_for(lock, kSuspendedPoll);
    }
    // Stays 0 when a stop request comes before the entry runs, or when a host exception ends the
    // body.
    uint32_t exit_code = 0;
    if (!terminate_requested()) {
        current_thread = this;
        uint8_t* base = thread_state_.membase();
        try {
            exit_code = RunBody(base);
        } catch (const GuestThreadExit& exit) {
            exit_code = exit.exit_code;
        } catch (const std::exception& error) {
            LogGuestFailure(params_.entry, error.what());
        } catch (...) {
            LogGuestFailure(params_.entry, "not a standard exception");
        }
        current_thread = nullptr;
    }
    {
        // A terminated thread is no longer the kernel's: it has ended for
        // everyone, and the kernel may be gone.
        std::lock_guard lock(mutex_);
        // Terminate has already published its own code: after Terminate(5), a body that later
        // returns 7 leaves exit_code_ at 5.
        if (!terminated_) {
            // Takes the kernel's lock while holding mutex_, so code holding the kernel's lock must
            // not take mutex_; StopThreads drops the former before it waits. Unregistering and
            // setting ended_ share one hold of mutex_, so once a waiter sees the end, Run calls
            // the kernel no more.
            kernel_state()->UnregisterThread(this);
            ended_ = true;
            exit_code_ = exit_code;
        }
    }
    changed_.notify_all();
    // May destroy this object, so no member can be touched after it.
    Release();
}

// A host_entry takes precedence over the guest address lookup. The exit code is the low 32 bits of
// r3 when the entry returns.
uint32_t XThread::RunBody(uint8_t* base) {
    PPCFunc* entry = params_.host_entry;
    if (!entry) entry = kernel::FindGuestFunction(context_, base, params_.entry);
    entry(context_, base);
    return static_cast<uint32_t>(context_.r3);
}

void XThread::set_name(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

std::string XThread::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

XObject* XThread::GetWaitHandle() {
    std::lock_guard lock(mutex_);
    return started_ ? this : nullptr;
}

// Marks the thread ended for waiters at once, though its host thread may run on until it notices
// the request. A thread that has already ended keeps its exit code.
void XThread::Terminate(int exit_code) {
    RequestTerminate();
    {
        std::lock_guard lock(mutex_);
        if (ended_ || !started_) return;
        terminated_ = true;
        ended_ = true;
        exit_code_ = static_cast<uint32_t>(exit_code);
        kernel_state()->UnregisterThread(this);
    }
    changed_.notify_all();
}

bool XThread::was_terminated() const {
    std::lock_guard lock(mutex_);
    return terminated_;
}

XHostThread::XHostThread(KernelState* kernel_state, uint32_t stack_size, uint32_t creation_flags,
                         std::function<int()> body)
    : XThread(kernel_state, CreateParams{0, stack_size, 0, (creation_flags & kCreateSuspended) != 0}),
      body_(std::move(body)) {}

// Works on an object that already exists, so unlike XThread::Create a failure releases no creation
// reference; it returns 0 or the failure status.
uint32_t XHostThread::Create() { return Start() ? 0u : 0xC0000001u; }

uint32_t XHostThread::RunBody(uint8_t*) { return body_ ? static_cast<uint32_t>(body_()) : 0u; }

// Reports the count before the decrement: a thread created suspended gives 1 and may then run. A
// count of 0 stays 0 instead of wrapping.
uint32_t XThread::Resume(uint32_t* previous_count) {
    {
        std::lock_guard lock(mutex_);
        if (previous_count) *previous_count = suspend_count_;
        if (suspend_count_ > 0) --suspend_count_;
    }
    changed_.notify_all();
    return 0;
}

// A null timeout waits without limit, and a timeout of 0 only polls. The predicate is checked
// before blocking, so a thread that has already ended satisfies the wait immediately.
uint32_t XThread::Wait(uint32_t, uint32_t, uint32_t, int64_t* timeout) {
    std::unique_lock lock(mutex_);
    if (!timeout) {
        changed_.wait(lock, [this] { return ended_; });
        return kStatusWaitSatisfied;
    }
    const bool ended = changed_.wait_until(lock, DeadlineOf(*timeout), [this] { return ended_; });
    return ended ? kStatusWaitSatisfied : kStatusTimeout;
}

// Call it only beneath RunBody, where Run catches the exception and takes its exit code.
void XThread::Exit(uint32_t exit_code) { throw GuestThreadExit{exit_code}; }

XThread* XThread::GetCurrentThread() { return current_thread; }

// A host thread draws its id from the shared counter on its first call and keeps it, so it cannot
// match a guest thread's id until the counter wraps.
uint32_t XThread::GetCurrentThreadId() {
    if (current_thread) return current_thread->thread_id_;
    constinit thread_local uint32_t host_thread_id = 0;
    if (host_thread_id == 0) host_thread_id = NewThreadId();
    return host_thread_id;
}

bool XThread::has_ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

uint32_t XThread::exit_code() const {
    std::lock_guard lock(mutex_);
    return exit_code_;
}

}  // namespace kivo::system

namespace kivo::thread {

WaitResult Wait(WaitHandle* handle, bool alertable, std::chrono::milliseconds timeout) {
    if (!handle) return WaitResult::kFailed;
    // Negative means relative: 50 ms becomes -500'000. A negative timeout is raised to 0, which
    // polls.
    int64_t relative = -std::max<int64_t>(timeout.count(), 0) * 10'000;  // 100 ns units
    const uint32_t status = handle->Wait(0, 0, alertable ? 1u : 0u, &relative);
    if (status == system::kStatusWaitObject0) return WaitResult::kSuccess;
    return status == system::kStatusWaitTimeout ? WaitResult::kTimeout : WaitResult::kFailed;
}

}  // namespace kivo::thread
