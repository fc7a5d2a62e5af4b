// Translated function: Params::Init (sub_820C9960), the car parameter tables'
// record and their one buffer. A first pass over the twelve resources sums
// their sizes with every table address 0; the second allocates the buffer and
// lays the tables back to back in id order.
#include "qel_pch.h"

#include "car_specs/params.h"
#include "guest_frames.h"

// operator new, operator new[] and Archive::IndexFor.
PPC_FUNC(sub_825A6880);
PPC_FUNC(sub_825A6940);
PPC_FUNC(sub_8209D868);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lis r11,-32148: the Params pointer at 0x826C2E48.
constexpr uint64_t kPointerHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kPointer = 11848;

// 128 bytes, r27 to r31 saved at its top.
constexpr uint32_t kInitFrame = 128;

}  // namespace

// sub_820C9960 Params::Init (no arguments): r3 = the index table of resource
// 83, as the last pass's Archive::IndexFor left it.
PPC_FUNC_IMPL(__imp__sub_820C9960) {
    guest_frames::Open(ctx, base, kInitFrame, 5);
    ctx.r3 = car_specs::params::kSize;
    ctx.lr = 0x820C9978;
    sub_825A6880(ctx, base);  // operator new
    // qel-fix: the title went on with a record of 0 when operator new gave
    // none, writing the record's words from guest 0 on; the title ends here
    // with one line instead (the native form aborts at the same point).
    if (Low(ctx.r3) == 0) car_specs::EndForRecord();
    ctx.r31 = ctx.r3;  // P
    ctx.r11 = kPointerHigh;
    PPC_STORE_U32(ctx.r11 + kPointer, ctx.r31);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + 4, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 56, ctx.r11);
    PPC_STORE_U32(ctx.r31 + 60, ctx.r11);
    ctx.r10 = ~0ull;  // li r10,-1
    ctx.r9 = ctx.r31 + 64;
    for (ctx.ctr = 100; ctx.ctr != 0; --ctx.ctr) {
        PPC_STORE_U32(ctx.r9, ctx.r10);
        ctx.r9 = ctx.r9 + 4;
    }
    car_specs::StorePending(base, Low(ctx.r31), Low(ctx.r11));

    // qel-fix: the title kept the sum in a 32-bit register, so twelve sizes
    // past 2^32 wrapped to a small total and a small buffer then received
    // the whole resources; and it repeated its pass until a buffer existed,
    // so a sum of 0 or an allocator answering 0 looped for ever. The sum is
    // kept in 64 bits here, and a sum of 0 or above 0xFFFFF000 or a buffer
    // that cannot be had ends the title with one line: no race or garage
    // page can go on without the tables.
    ctx.r30 = 0;  // the total, 64 bits
    for (;;) {
        if (ctx.r30 != 0) {
            ctx.r3 = ctx.r30;
            ctx.lr = 0x820C99C8;
            sub_825A6940(ctx, base);  // operator new[]
            PPC_STORE_U32(ctx.r31 + 4, ctx.r3);
            if (Low(ctx.r3) == 0) car_specs::EndForTableBuffer(ctx.r30);
        }
        ctx.r11 = 0;
        car_specs::StorePending(base, Low(ctx.r31), Low(ctx.r11));
        ctx.r28 = 0;                          // off
        ctx.r27 = PPC_LOAD_U32(ctx.r31 + 4);  // prev
        for (ctx.r29 = car_specs::tables::kFirstId; Low(ctx.r29) < car_specs::tables::kFirstId + 12;
             ctx.r29 = ctx.r29 + 1) {
            if (Low(ctx.r27) != 0) {
                ctx.r11 = PPC_LOAD_U32(ctx.r31 + 4);
                ctx.r11 = Low(ctx.r11 + ctx.r28);
            } else {
                ctx.r11 = 0;
            }
            ctx.r10 = car_specs::tables::AddressWord(Low(ctx.r29));
            PPC_STORE_U32(ctx.r31 + ctx.r10, ctx.r11);
            ctx.r27 = ctx.r11;
            ctx.r10 = car_specs::LoadPending(base, Low(ctx.r31));
            ctx.r10 = Low(ctx.r10 + 1);
            car_specs::StorePending(base, Low(ctx.r31), Low(ctx.r10));
            ctx.r3 = ctx.r29;
            ctx.lr = 0x820C9A40;
            sub_8209D868(ctx, base);  // Archive::IndexFor
            ctx.r11 = ctx.r29 + 1;
            ctx.r11 = Low(ctx.r11 << 4);
            ctx.r11 = Low(ctx.r11 + ctx.r3);  // the index entry
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + 8);
            if (Low(ctx.r10) == 0) ctx.r10 = PPC_LOAD_U32(ctx.r11 + 4);
            ctx.r28 = ctx.r28 + Low(ctx.r10);  // add in 64 bits
        }
        ctx.r30 = ctx.r28;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 4);
        if (Low(ctx.r11) != 0) break;
        if (ctx.r30 == 0 || ctx.r30 > 0xFFFFF000ull) car_specs::EndForTableSizes(ctx.r30);
    }
    guest_frames::Close(ctx, base, kInitFrame, 5);
}
