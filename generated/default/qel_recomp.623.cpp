// Translated functions: the load callbacks of the car specifications
// (sub_820CC248), of table 83 (sub_820CBD90) and of the nine part tables
// (sub_820C9DF0). The archive's streaming thread calls them with the Params
// record in r6; each counts its table in, and the first two swap their
// records into the title's byte order first.
#include "qel_pch.h"

#include "car_specs/params.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

// Archive::IndexFor, Params::SwapCarSpecs and Params::SwapTable83Record.
PPC_FUNC(sub_8209D868);
PPC_FUNC(sub_820CC1F0);
PPC_FUNC(sub_820CB658);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// OnCarSpecsLoaded: 96 bytes, r31 saved; OnTable83Loaded: 112 bytes, r29 to
// r31 saved.
constexpr uint32_t kCarSpecsFrame = 96;
constexpr uint32_t kTable83Frame = 112;

// The size of resource r3's index entry, table in r3, id in `id`, into r10.
void EntrySize(PPCContext& ctx, uint8_t* base, uint32_t id) {
    ctx.r11 = Low(ctx.r3 + (id + 1) * 16);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 8);
    if (Low(ctx.r10) == 0) ctx.r10 = PPC_LOAD_U32(ctx.r11 + 4);
}

// lwz r11,0(r31); addi r11,r11,-1; stw r11,0(r31); clrldi r3,r11,32.
void CountIn(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = car_specs::LoadPending(base, Low(ctx.r31));
    ctx.r11 = ctx.r11 - 1;
    car_specs::StorePending(base, Low(ctx.r31), Low(ctx.r11));
    ctx.r3 = Low(ctx.r11);
}

}  // namespace

// sub_820CC248 Params::OnCarSpecsLoaded (r6 = Params): the count, the swap,
// the table counted in; r3 = the pending-load count left.
PPC_FUNC_IMPL(__imp__sub_820CC248) {
    // Scalar code: flush mode off on entry (the override's adapter clears
    // the same bits before the native).
    ppc_ops::EnterScalar(ctx);
    guest_frames::Open(ctx, base, kCarSpecsFrame, 1);
    ctx.r31 = ctx.r6;
    ctx.r3 = car_specs::tables::kCarSpecsId;
    ctx.lr = 0x820CC264;
    sub_8209D868(ctx, base);  // Archive::IndexFor
    EntrySize(ctx, base, car_specs::tables::kCarSpecsId);
    ctx.r10 = Low(ctx.r10) >> 4;  // srwi r10,r10,4
    ctx.r9 = 527;
    ctx.r10 = Low(ctx.r10) / Low(ctx.r9);  // divwu: size / 8,432
    PPC_STORE_U32(ctx.r31 + car_specs::params::kSpecCount, ctx.r10);
    ctx.lr = 0x820CC28C;
    sub_820CC1F0(ctx, base);  // Params::SwapCarSpecs
    CountIn(ctx, base);
    guest_frames::Close(ctx, base, kCarSpecsFrame, 1);
}

// sub_820CBD90 Params::OnTable83Loaded (r6 = Params): every whole 40-byte
// record swapped, the table counted in; r3 = the pending-load count left.
PPC_FUNC_IMPL(__imp__sub_820CBD90) {
    // Scalar code: flush mode off on entry (the override's adapter clears
    // the same bits before the native).
    ppc_ops::EnterScalar(ctx);
    guest_frames::Open(ctx, base, kTable83Frame, 3);
    ctx.r31 = ctx.r6;
    ctx.r3 = car_specs::tables::kTable83Id;
    ctx.lr = 0x820CBDAC;
    sub_8209D868(ctx, base);  // Archive::IndexFor
    EntrySize(ctx, base, car_specs::tables::kTable83Id);
    if (Low(ctx.r10) >= car_specs::tables::kRecord83Size) {
        ctx.r9 = car_specs::tables::kRecord83Size;
        ctx.r30 = Low(ctx.r10) / Low(ctx.r9);  // divwu: the record count
        ctx.r29 = 0;
        do {
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + car_specs::params::kTable83);
            ctx.r10 = Low(ctx.r29 * car_specs::tables::kRecord83Size);  // mulli
            ctx.r3 = Low(ctx.r11 + ctx.r10);
            ctx.lr = 0x820CBDE4;
            sub_820CB658(ctx, base);  // Params::SwapTable83Record
            ctx.r29 = ctx.r29 + 1;
        } while (Low(ctx.r29) < Low(ctx.r30));
    }
    CountIn(ctx, base);
    guest_frames::Close(ctx, base, kTable83Frame, 3);
}

// sub_820C9DF0 Params::OnLoaded (r6 = Params): a part table counted in, no
// swap; a leaf that leaves r3 as it came.
PPC_FUNC_IMPL(__imp__sub_820C9DF0) {
    ctx.r11 = car_specs::LoadPending(base, Low(ctx.r6));
    ctx.r11 = ctx.r11 - 1;
    car_specs::StorePending(base, Low(ctx.r6), Low(ctx.r11));
}
