/*
 * Each request is made the way a guest recorder makes it: the arguments and return address go into
 * the registers of the caller's own context, the allocator runs, and the low word of r3 is the
 * answer. Every answer then goes through one check, which counts and logs refusals in a counter
 * shared by all request kinds and hands the value on unchanged, 0 included. Callers must therefore
 * test for 0 themselves, and expect their argument registers and LR to be overwritten.
 */
#include "command_list/checked_slots.h"

#include <atomic>

#include "base/log.h"
#include "command_list/reports.h"
#include "qel_pch.h"

namespace command_list {
namespace {

std::atomic<uint32_t> g_refusals{0};

// qel-fix: the title's recorders write through whatever the allocator
// answers, so a refused request had them write at guest address 0; every
// recorder here takes its slots through these helpers and drops its command
// on a 0.
uint32_t Checked(uint32_t at, const char* operation, uint32_t list, uint32_t wanted, const char* unit,
                 uint32_t caller) {
    // The zero test comes first, so a granted request never touches the shared report counter.
    if (at == 0 && AdmitReport(g_refusals, "refused recorder requests")) {
        base::Log(base::LogLevel::kWarning,
                  "{} refused {} {} of command list 0x{:08X} to the recorder returning to 0x{:08X}; its command is "
                  "dropped",
                  operation, wanted, unit, list, caller);
    }
    return at;
}

}  // namespace

uint32_t ReserveSlots(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t slots, uint32_t caller) {
    ctx.r3 = list;
    ctx.r4 = slots;
    // A direct C++ call sets no guest LR, and the allocator's override reads LR as the caller for
    // its diagnostics.
    ctx.lr = caller;
    sub_8258CAA0(ctx, base);
    return Checked(static_cast<uint32_t>(ctx.r3), "CommandList::AllocateSlots", list, slots, "slot(s)", caller);
}

uint32_t ReserveBytes(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t bytes, bool with_header,
                      uint32_t caller) {
    ctx.r3 = list;
    ctx.r4 = bytes;
    ctx.r5 = with_header ? 1 : 0;
    ctx.lr = caller;
    sub_8258CB98(ctx, base);
    return Checked(static_cast<uint32_t>(ctx.r3), "CommandList::AllocateBytes", list, bytes, "byte(s)", caller);
}

uint32_t ReserveVertices(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t count, bool with_header,
                         uint32_t caller) {
    ctx.r3 = list;
    ctx.r4 = count;
    ctx.r5 = with_header ? 1 : 0;
    ctx.lr = caller;
    sub_8258CB08(ctx, base);
    return Checked(static_cast<uint32_t>(ctx.r3), "CommandList::AllocateVertices", list, count, "vertices", caller);
}

uint32_t ReserveResolve(PPCContext& ctx, uint8_t* base, uint32_t list, bool with_header, uint32_t caller) {
    ctx.r3 = list;
    ctx.r4 = with_header ? 1 : 0;
    ctx.lr = caller;
    sub_8258CC30(ctx, base);
    // The block has a fixed size, so the 1 serves only the log line.
    return Checked(static_cast<uint32_t>(ctx.r3), "CommandList::AllocateResolve", list, 1, "resolve block(s)", caller);
}

void ResetRecorderReportsForTest() { g_refusals.store(0, std::memory_order_relaxed); }

}  // namespace command_list
