// The kernel's semaphores, kept in the title's own guest records. This
// runtime schedules no waits on dispatcher objects, so a release only raises
// the record's count.
#include <cstdint>

#include "kernel/guest_bytes.h"
#include "kernel/safe_point.h"
#include "kivo/kernel_imports.h"
#include "kivo/logging.h"

namespace kivo::kernel {
namespace {

// The semaphore record: a dispatcher header and the limit.
namespace semaphore {
inline constexpr uint32_t kSignalState = 4;  // i32: the current count
inline constexpr uint32_t kLimit = 16;       // i32: the largest count
}  // namespace semaphore

}  // namespace
}  // namespace kivo::kernel

// LONG KeReleaseSemaphore(semaphore, increment, adjustment, wait)
// r3 = the semaphore record, r4 = the priority increment, r5 = by how much the
// count rises, r6 = whether a wait follows; answers the count before.
extern "C" void __imp__KeReleaseSemaphore(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::kernel;
    ReachSafePoint();
    const uint32_t record = static_cast<uint32_t>(ctx.r3);
    const int32_t adjustment = static_cast<int32_t>(static_cast<uint32_t>(ctx.r5));
    const int32_t before = static_cast<int32_t>(load_be<uint32_t>(base, record + semaphore::kSignalState));
    const int32_t limit = static_cast<int32_t>(load_be<uint32_t>(base, record + semaphore::kLimit));
    ctx.r3 = static_cast<uint32_t>(before);
    if (record == 0 || adjustment <= 0 || int64_t{before} + adjustment > limit) {
        // The console raises an exception here; the count stays as it was.
        if (auto* logger = kivo::GetLoggerRaw(kivo::log::core())) {
            logger->warn("KeReleaseSemaphore({:08X}) by {} exceeds the limit {} or is not a release; count kept at {}",
                         record, adjustment, limit, before);
        }
        return;
    }
    store_be<uint32_t>(base, record + semaphore::kSignalState, static_cast<uint32_t>(before + adjustment));
}
