// The guest's external-interrupt enable, stood for by the runtime's recursive
// global critical region. Only translated code takes it; native code never does.
#pragma once

#include <atomic>
#include <cstdint>

#include "kivo/guest_execution.h"
#include "kivo/ppc_context.h"

namespace guest {

inline constexpr uint32_t kMsrExternalInterrupts = 0x8000u;
inline constexpr uint32_t kMsrMaskBits = kMsrExternalInterrupts | 0x0020u;

// How deep the guest has disabled interrupts, process-wide.
inline std::atomic<uint32_t> g_interrupts_disabled{0};

// mtmsrd from r13 with L=1: interrupts off.
inline void DisableInterrupts(PPCContext& ctx, uint64_t value) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    ctx.msr = (ctx.msr & ~kMsrMaskBits) | (static_cast<uint32_t>(value) & kMsrMaskBits);
    kivo::thread::global_critical_region::mutex().lock();
    g_interrupts_disabled.fetch_add(1);
}

// mtmsrd from another register with L=1: interrupts back as they were.
inline void RestoreInterrupts(PPCContext& ctx, uint64_t value) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    ctx.msr = (ctx.msr & ~kMsrMaskBits) | (static_cast<uint32_t>(value) & kMsrMaskBits);
    g_interrupts_disabled.fetch_sub(1);
    kivo::thread::global_critical_region::mutex().unlock();
}

// mfmsr: 0x8000 while nobody has interrupts disabled.
inline uint64_t ReadMsr() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    auto& mutex = kivo::thread::global_critical_region::mutex();
    mutex.lock();
    uint32_t depth = g_interrupts_disabled.load();
    mutex.unlock();
    return depth == 0 ? kMsrExternalInterrupts : 0;
}

}  // namespace guest
