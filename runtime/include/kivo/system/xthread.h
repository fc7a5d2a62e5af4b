// A guest thread: a host thread that runs translated code from an entry
// address on a register context and guest stack of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "kivo/ppc_context.h"
#include "kivo/system/xobject.h"

namespace kivo::runtime {
// What a guest function needs to run on a thread: its register context and
// the guest memory (FunctionDispatcher::Execute).
class ThreadState {
public:
    ThreadState(PPCContext* context, uint8_t* membase) : context_(context), membase_(membase) {}
    PPCContext* context() const { return context_; }
    uint8_t* membase() const { return membase_; }

private:
    PPCContext* context_;
    uint8_t* membase_;
};
}  // namespace kivo::runtime

namespace kivo::system {

// Thrown inside a guest thread to end it; caught at the thread's entry.
struct GuestThreadExit {
    uint32_t exit_code;
};

class XThread : public XObject {
public:
    struct CreateParams {
        uint32_t entry;          // guest address of the first function
        uint32_t stack_size;     // bytes of guest stack
        uint32_t start_context;  // r3 at entry
        bool suspended;
        // The host function of the entry when the caller knows it; null finds
        // it by the guest address, as an indirect call does.
        PPCFunc* host_entry = nullptr;
    };

    // Answers null when the guest stack or control blocks cannot be placed.
    static XThread* Create(KernelState* kernel_state, const CreateParams& params);
    ~XThread() override;

    void set_name(std::string name);
    std::string name() const;
    // The object a waiter waits on for the thread's end: the thread itself
    // once it runs, null before.
    XObject* GetWaitHandle();
    // The register context and guest memory the thread's code runs on.
    runtime::ThreadState* thread_state() { return &thread_state_; }

    // Ends the thread as far as everyone else is concerned: from now on it
    // counts as ended with exit_code (its waiters wake) and is no longer the
    // kernel's, which may go away. Its host thread is asked to stop at its
    // next safe point and, whenever it gets back from what it is running,
    // ends without touching the kernel again. Nothing when it has ended.
    void Terminate(int exit_code);
    bool was_terminated() const;

    // Lets a suspended thread run; previous_count (when given) gets the
    // suspend count before the call.
    uint32_t Resume(uint32_t* previous_count);
    uint32_t Wait(uint32_t wait_reason, uint32_t processor_mode, uint32_t alertable, int64_t* timeout) override;

    // Ends the calling guest thread (from inside its translated code).
    [[noreturn]] static void Exit(uint32_t exit_code);
    // The guest thread this host thread runs, or null.
    static XThread* GetCurrentThread();
    // The calling thread's id, never 0: a guest thread's as its thread block
    // holds it (+0x14C), a host thread's its own, drawn from the same count.
    static uint32_t GetCurrentThreadId();
    uint32_t thread_id() const { return thread_id_; }

    bool has_ended() const;
    uint32_t exit_code() const;
    PPCContext& context() { return context_; }
    uint32_t stack_base() const { return stack_base_; }  // highest address, exclusive
    uint32_t stack_limit() const { return stack_limit_; }
    uint32_t pcr_address() const { return pcr_; }        // r13: the processor-control block
    uint32_t thread_block_address() const { return thread_block_; }

    // The hardware threads the thread may run on, one bit each (bit n: hardware
    // thread n); all six until it is bound.
    static constexpr uint32_t kHardwareThreads = 6;
    static constexpr uint32_t kAnyHardwareThread = (1u << kHardwareThreads) - 1;
    // Binds the thread to one hardware thread: the affinity becomes 1 << number.
    // A number above 5 is refused with the invalid-parameter status and
    // changes nothing. The host schedules the thread; the binding is kept for
    // the title's readers.
    uint32_t SetAffinityToHardwareThread(uint32_t number);
    uint32_t affinity() const { return affinity_.load(std::memory_order_relaxed); }
    // The base priority the title gave (-2 lowest .. +2 highest, 0 normal);
    // answers the previous one. Kept, not applied to the host thread.
    int32_t SetBasePriority(int32_t priority);
    int32_t base_priority() const { return base_priority_.load(std::memory_order_relaxed); }

    // Asks the thread to stop at its next safe point (a kernel call).
    void RequestTerminate() { terminate_requested_.store(true); }
    bool terminate_requested() const { return terminate_requested_.load(); }

protected:
    XThread(KernelState* kernel_state, const CreateParams& params);
    // Places the guest stack and control blocks and starts the host thread;
    // false (after its error line) when either cannot be had.
    bool Start();
    // What the host thread runs; answers the exit code.
    virtual uint32_t RunBody(uint8_t* base);

private:
    void Run();

    CreateParams params_;
    PPCContext context_{};
    uint32_t stack_base_ = 0, stack_limit_ = 0, pcr_ = 0, thread_block_ = 0;
    uint32_t thread_id_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint32_t suspend_count_ = 0;
    bool ended_ = false;
    bool started_ = false;
    bool terminated_ = false;
    uint32_t exit_code_ = 0;
    std::string name_;
    runtime::ThreadState thread_state_{&context_, nullptr};
    std::atomic<bool> terminate_requested_{false};
    std::atomic<uint32_t> affinity_{kAnyHardwareThread};
    std::atomic<int32_t> base_priority_{0};
    std::thread host_thread_;
};

// A guest thread whose code is a host function: it has a guest stack, control
// blocks and register context of its own, so that the function can run guest
// code on it (FunctionDispatcher::Execute).
class XHostThread final : public XThread {
public:
    // creation_flags: 0 runs at once; kCreateSuspended waits for Resume.
    static constexpr uint32_t kCreateSuspended = 0x1u;
    XHostThread(KernelState* kernel_state, uint32_t stack_size, uint32_t creation_flags, std::function<int()> body);

    // Starts the thread: 0, or kStatusUnsuccessful when it cannot be placed.
    uint32_t Create();

private:
    uint32_t RunBody(uint8_t* base) override;

    std::function<int()> body_;
};

}  // namespace kivo::system

namespace kivo::thread {

using WaitHandle = system::XObject;
enum class WaitResult { kSuccess, kTimeout, kFailed };

// Waits for the handle up to timeout (not alertable: the runtime delivers no
// alerts). A null handle fails.
WaitResult Wait(WaitHandle* handle, bool alertable, std::chrono::milliseconds timeout);

}  // namespace kivo::thread
