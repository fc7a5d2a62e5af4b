// A guest thread: a host thread that runs translated code from an entry
// address on a register context and guest stack of its own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "kivo/ppc_context.h"
#include "kivo/system/xobject.h"

namespace kivo::system {

// Thrown inside a guest thread to end it; caught at the thread's entry.
struct GuestThreadExit {
    uint32_t exit_code;
};

class XThread final : public XObject {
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

private:
    XThread(KernelState* kernel_state, const CreateParams& params);
    void Run();

    CreateParams params_;
    PPCContext context_{};
    uint32_t stack_base_ = 0, stack_limit_ = 0, pcr_ = 0, thread_block_ = 0;
    uint32_t thread_id_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint32_t suspend_count_ = 0;
    bool ended_ = false;
    uint32_t exit_code_ = 0;
    std::atomic<bool> terminate_requested_{false};
    std::atomic<uint32_t> affinity_{kAnyHardwareThread};
    std::atomic<int32_t> base_priority_{0};
    std::thread host_thread_;
};

}  // namespace kivo::system
