/*
 * Runs a guest function on the calling host thread: Execute puts up to eight arguments in
 * registers from r3 on, looks up the host function for the guest address and calls it, leaving any
 * result in the context.
 */
#include "kernel/function_lookup.h"
#include "kivo/system/subsystems.h"
#include "kivo/system/xthread.h"

namespace kivo::runtime {

bool FunctionDispatcher::Execute(ThreadState* thread_state, uint32_t guest_address, const uint64_t* args,
                                 size_t count) {
    constexpr size_t kArgumentRegisters = 8;  // r3 to r10
    if (!thread_state || count > kArgumentRegisters || (count > 0 && !args)) return false;
    PPCContext& ctx = *thread_state->context();
    uint8_t* base = thread_state->membase();
    for (size_t i = 0; i < count; ++i) ctx.gpr(static_cast<unsigned>(3 + i)) = args[i];
    PPCFunc* function = kernel::FindGuestFunction(ctx, base, guest_address);
    function(ctx, base);
    return true;
}

}  // namespace kivo::runtime
