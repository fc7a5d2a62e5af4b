// The pad mode notices (kivo/pad_notice.h): no service stands behind them,
// so each call answers success, clears the calling thread's last error (as
// the platform's calls that succeed do) and tells the observer.
#include <atomic>
#include <cstdint>

#include "kernel/guest_bytes.h"
#include "kernel/thread_blocks.h"
#include "kivo/pad_notice.h"

namespace kivo::pad_notice {
namespace {

std::atomic<Observer>& TheObserver() {
    static std::atomic<Observer> observer{nullptr};
    return observer;
}

// The thread's last error (r13's control block leads to its thread block)
// set to 0 unless the block holds it locked. Addresses wrap at 2^32.
void ClearLastError(PPCContext& ctx, uint8_t* base) {
    const uint32_t control = static_cast<uint32_t>(ctx.r13);
    if (kernel::load_be<uint32_t>(base, control + kernel::pcr::kLastErrorLocked) != 0) return;
    const uint32_t thread = kernel::load_be<uint32_t>(base, control + kernel::pcr::kThreadBlock);
    kernel::store_be<uint32_t>(base, thread + kernel::thread_block::kLastError, 0);
}

void Answer(PPCContext& ctx, uint8_t* base, const Notice& notice) {
    if (Observer observer = TheObserver().load()) observer(notice);
    ClearLastError(ctx, base);
    ctx.r3 = kSuccess;
}

}  // namespace

void SetObserver(Observer observer) { TheObserver().store(observer); }

}  // namespace kivo::pad_notice

extern "C" void __imp__PlatformPadSetNotice(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::pad_notice;
    Answer(ctx, base, {false, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5)});
}

extern "C" void __imp__PlatformPadClearNotice(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::pad_notice;
    Answer(ctx, base, {true, static_cast<uint32_t>(ctx.r3), 0, static_cast<uint32_t>(ctx.r4)});
}
