// Translated functions: the deferred call's wait, the virtual-call thunks and
// the deleting destructors of three interface bases.
#include <atomic>

#include "base/log.h"
#include "base/report_limit.h"
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

using game_core::R3;

// DeferredCall: the fields its wait reads.
constexpr uint32_t kPending = 18;   // u8: set by the attach, cleared by Run
constexpr uint32_t kExecutor = 20;  // u32: the pool's completion interface
constexpr uint32_t kWaitSlot = 1;   // the executor's JobPool::WaitFor

std::atomic<uint32_t> g_no_executor{0};

constexpr uint32_t kJobInterfaceBaseTable = 0x82000EB8u;
constexpr uint32_t kHandlerInterfaceBaseTable = 0x82000ABCu;

// Loads the table of the object in r3 and jumps to one slot, every register
// as it came (the link register too: the slot returns to the thunk's caller).
void JumpToSlot(PPCContext& ctx, uint8_t* base, uint32_t slot) {
    const uint32_t table = PPC_LOAD_U32(R3(ctx));
    const uint32_t target = PPC_LOAD_U32(table + 4 * slot);
    ctx.ctr = target;
    PPC_CALL_INDIRECT_FUNC(target);
}

// Stores the base table; frees the object when bit 0 of r4 is set; r3 = the object.
void DeleteInterface(PPCContext& ctx, uint8_t* base, uint32_t base_table, uint32_t return_address) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    const uint64_t lr = ctx.lr;
    PPC_STORE_U32(object, base_table);
    if (flags & 1) {
        ctx.r3 = object;
        ctx.lr = return_address;
        sub_825A70E8(ctx, base);
    }
    ctx.lr = lr;
    ctx.r3 = object;
}

}  // namespace

// DeferredCall::Run (0x82094B10): r3 = the deferred call. When pending, waits
// through slot 1 of its executor (r4 = the call), then clears the pending byte.
PPC_FUNC_IMPL(__imp__sub_82094B10) {
    const uint32_t call = R3(ctx);
    if (PPC_LOAD_U8(call + kPending) == 0) return;
    const uint64_t lr = ctx.lr;
    const uint32_t executor = PPC_LOAD_U32(call + kExecutor);
    // qel-fix: a call marked pending without an executor would be called
    // through guest page 0; it is refused with an error line and stays pending.
    if (executor == 0) {
        if (base::AdmitReport(g_no_executor, [] {
                base::Log(base::LogLevel::kError, "DeferredCall::Run: further calls without an executor are not logged");
            })) {
            base::Log(base::LogLevel::kError,
                      "DeferredCall::Run: call 0x{:08X} is pending but has no executor; not run", call);
        }
        return;
    }
    const uint32_t table = PPC_LOAD_U32(executor);
    const uint32_t wait = PPC_LOAD_U32(table + 4 * kWaitSlot);
    ctx.r3 = executor;
    ctx.r4 = call;
    ctx.lr = 0x82094B4C;
    ctx.ctr = wait;
    PPC_CALL_INDIRECT_FUNC(wait);
    PPC_STORE_U8(call + kPending, 0);
    ctx.lr = lr;
}

// VirtualCall::Slot0 .. Slot3 (0x82096330, 0x82096340, 0x82096350, 0x82096320).
PPC_FUNC_IMPL(__imp__sub_82096330) { JumpToSlot(ctx, base, 0); }
PPC_FUNC_IMPL(__imp__sub_82096340) { JumpToSlot(ctx, base, 1); }
PPC_FUNC_IMPL(__imp__sub_82096350) { JumpToSlot(ctx, base, 2); }
PPC_FUNC_IMPL(__imp__sub_82096320) { JumpToSlot(ctx, base, 3); }

// JobInterface::DeletingDestructor (0x82094B68): r3 = object, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_82094B68) { DeleteInterface(ctx, base, kJobInterfaceBaseTable, 0x82094B94); }

// HandlerInterface::DeletingDestructor (0x82094D20): r3 = object, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_82094D20) { DeleteInterface(ctx, base, kHandlerInterfaceBaseTable, 0x82094D4C); }

// ThreadRunner::DeletingDestructor (0x82094CD0): r3 = object, r4 = flags. The
// engine thread base's destructor, then freed when bit 0 is set.
PPC_FUNC_IMPL(__imp__sub_82094CD0) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    const uint64_t lr = ctx.lr;
    ctx.lr = 0x82094CF0;
    sub_8258E530(ctx, base);
    if (flags & 1) {
        ctx.r3 = object;
        ctx.lr = 0x82094D00;
        sub_825A70E8(ctx, base);
    }
    ctx.lr = lr;
    ctx.r3 = object;
}
