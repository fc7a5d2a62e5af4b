/*
 * Updates the set in two passes: the first stores a fresh status for each entry, the second clears
 * entries that have lost their user and steps each one's state through a handler table. The guest
 * calls share one helper and run on a stack frame opened here, with r1 put back at the end.
 */
#include "hooks/controller_set.h"

#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "qel_pch.h"

namespace {

namespace cs = hooks::controller_set;

uint32_t Load(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

// An indirect call with r3 and r4 set; answers r3's low half.
uint32_t Call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3, uint32_t r4) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.lr = cs::kReturn;
    ctx.ctr = target;
    guest::CallIndirect(ctx, base, target);
    return static_cast<uint32_t>(ctx.r3);
}

// The object's first word is its table's address; slot 7 is read at table + 28.
uint32_t VirtualFunction(uint8_t* base, uint32_t object, uint32_t slot) { return Load(base, Load(base, object) + 4 * slot); }

uint32_t Entry(uint8_t* base, uint32_t set, uint32_t i) { return Load(base, set + cs::kEntries) + i * cs::kEntrySize; }

}  // namespace

extern "C" void sub_820A4610(PPCContext& ctx, uint8_t* base) {
    const uint32_t set = static_cast<uint32_t>(ctx.r3);
    if (Load(base, set + cs::kActive) == 0) return;

    const uint64_t saved_r1 = ctx.r1;
    const uint32_t frame = static_cast<uint32_t>(saved_r1) - cs::kFrame;
    // The back chain: the frame's first word holds the caller's r1.
    guest::store_be<uint32_t>(base, frame, static_cast<uint32_t>(saved_r1));
    ctx.r1 = frame;

    const uint32_t source = Load(base, set + cs::kSource);
    const uint32_t reader = Call(ctx, base, VirtualFunction(base, source, cs::kSourceReaderSlot), source, 0);
    // The count is read again each round, so a change made by a callee takes effect.
    for (uint32_t i = 0; i < Load(base, set + cs::kEntryCount); ++i) {
        const uint32_t status = Call(ctx, base, VirtualFunction(base, reader, cs::kReaderStatusSlot), reader, i);
        guest::store_be<uint32_t>(base, Entry(base, set, i) + cs::kEntryStatus, status);
    }
    for (uint32_t i = 0; i < Load(base, set + cs::kEntryCount); ++i) {
        const uint32_t entry = Entry(base, set, i);
        if (Load(base, entry + cs::kEntryStatus) > cs::kStatusConnected) {
            const uint32_t check = Call(ctx, base, VirtualFunction(base, set, cs::kSetCheckSlot), set, i);
            // Compared as signed, so a negative answer clears the entry too.
            if (static_cast<int32_t>(check) <= cs::kCheckFailed) {
                for (uint32_t word : cs::kClearedWords) guest::store_be<uint32_t>(base, entry + word, 0);
            }
        }
        // Read after the clearing, which zeroes this word as well: a cleared entry runs the
        // handler of state 0.
        const uint32_t state = Load(base, entry + cs::kEntryState);
        // The handler's r3 is the next state; state 2's handler address is read at set + 84.
        const uint32_t next = Call(ctx, base, Load(base, set + cs::kStateTable + 4 * state), set, entry);
        guest::store_be<uint32_t>(base, entry + cs::kEntryState, next);
    }

    ctx.r1 = saved_r1;
}
