// Node allocation through the title's operator new.
#include "guest/once_log.h"
#include "guest/trampoline.h"
#include "memory/crt_allocators.h"
#include "std_list/ptr_list.h"

namespace std_list {
namespace {

// operator new(size) as translated code calls it, on the caller's stack; the
// caller's r3 and lr are put back afterwards.
uint32_t CallOperatorNew(PPCContext& ctx, uint8_t* base, uint32_t size) {
    const uint64_t saved_r3 = ctx.r3;
    const uint64_t saved_lr = ctx.lr;
    const auto address = static_cast<uint32_t>(guest::CallGuest(
        guest::GuestEnv{&ctx, base}, kOperatorNew, static_cast<uint32_t>(ctx.r1), static_cast<uint32_t>(ctx.lr), size));
    ctx.r3 = saved_r3;
    ctx.lr = saved_lr;
    return address;
}

}  // namespace

bool CanAllocate(uint8_t* base, uint32_t count) {
    return count <= kMaxNodeAllocation && kNodeSize * count <= kOperatorNewLimit &&
           memory::crt::GetProcessHeap(base) != 0;
}

std::optional<uint32_t> AllocateNodes(PPCContext& ctx, uint8_t* base, uint32_t count) {
    QEL_LOG_ONCE("sub_82099C08 PtrList::AllocateNodes");
    // operator new declines natively above its limit and before the process
    // heap exists; either way the translated allocation runs instead.
    if (!CanAllocate(base, count)) return std::nullopt;
    return CallOperatorNew(ctx, base, kNodeSize * count);
}

}  // namespace std_list
