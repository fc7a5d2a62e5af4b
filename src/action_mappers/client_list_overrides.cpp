// The overrides of the input processor's held tests. Both forms give the same
// answer and the same input-read reports in the same order: the inner
// all-held test first, the outer held test second.
#include "action_mappers/client_list.h"
#include "action_mappers/flags.h"
#include "debug/pause_menu_log_pass.h"
#include "frame_pacing/flags.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace {
constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
}  // namespace

// InputProcessor::AllHeld: r3 = processor, r4 = address of the mask.
extern "C" void sub_825924E0(PPCContext& ctx, uint8_t* base) {
    const uint32_t caller = Low(ctx.lr), processor = Low(ctx.r3);
    const uint32_t mask = guest::load_be<uint32_t>(base, Low(ctx.r4));
    bool held;
    if (FLAGS_native_action_mappers_storage_().get()) {
        held = action_mappers::ListenerHeld(base, processor, mask);
    } else {
        // The translated test, made here: the masked held bits equal the mask.
        held = (guest::load_be<uint32_t>(base, processor + action_mappers::kProcessorHeldWord) & mask) == mask;
    }
    ctx.r3 = held ? 1 : 0;
    if (FLAGS_log_input_reads_storage_().get())
        debug::NoteInputRead(action_mappers::kAllHeldAddress, caller, processor, mask, held);
}

// InputProcessor::TestHeld: r3 = processor, r4 = address of the mask.
extern "C" void sub_8258CF10(PPCContext& ctx, uint8_t* base) {
    const uint32_t caller = Low(ctx.lr), processor = Low(ctx.r3), mask_address = Low(ctx.r4);
    const uint32_t mask = guest::load_be<uint32_t>(base, mask_address);
    if (FLAGS_native_action_mappers_storage_().get()) {
        const bool held = action_mappers::ListenerTest(base, processor, mask_address);
        ctx.r3 = held ? 1 : 0;
        action_mappers::NoteListenerTest(caller, processor, mask, held);
        return;
    }
    __imp__sub_8258CF10(ctx, base);  // its all-held call makes the inner report
    if (FLAGS_log_input_reads_storage_().get())
        debug::NoteInputRead(action_mappers::kTestHeldAddress, caller, processor, mask, (ctx.r3 & 0xFF) != 0);
}
