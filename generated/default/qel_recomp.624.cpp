// Translated functions: the wheels' load callback (sub_820CC0A8) and the
// wheels' swap under it (sub_820CBE10). The callback turns the file's 0-based
// wheel model numbers into 1-based ones and notes where each model's run of
// wheels starts.
#include "qel_pch.h"

#include "car_specs/params.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

// Archive::IndexFor and Wheel::Swap.
PPC_FUNC(sub_8209D868);
PPC_FUNC(sub_820CB588);
PPC_FUNC(sub_820CBE10);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// lis r11,-32148: the Params pointer at 0x826C2E48.
constexpr uint64_t kPointerHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kPointer = 11848;

// OnWheelsLoaded: 112 bytes, r28 to r31 saved; SwapWheels: 96 bytes, r30 and
// r31 saved.
constexpr uint32_t kWheelsFrame = 112;
constexpr uint32_t kSwapFrame = 96;

namespace p = car_specs::params;

}  // namespace

// sub_820CBE10 Params::SwapWheels (no arguments): Wheel::Swap on every wheel,
// the record and its count read again for each.
PPC_FUNC_IMPL(__imp__sub_820CBE10) {
    guest_frames::Open(ctx, base, kSwapFrame, 2);
    ctx.r31 = 0;  // i
    ctx.r30 = kPointerHigh;
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + kPointer);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + p::kWheelCount);
        if (Signed(ctx.r31) >= Signed(ctx.r10)) break;
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + p::kWheels);
        ctx.r10 = Low(ctx.r31 * car_specs::tables::kWheelSize);  // mulli
        ctx.r3 = Low(ctx.r9 + ctx.r10);
        if (Low(ctx.r3) != 0) {
            ctx.lr = 0x820CBE54;
            sub_820CB588(ctx, base);  // Wheel::Swap
        }
        ctx.r31 = ctx.r31 + 1;
    }
    guest_frames::Close(ctx, base, kSwapFrame, 2);
}

// sub_820CC0A8 Params::OnWheelsLoaded (r6 = Params): the count, the swap, the
// 1-based models and the first-wheel table, the table counted in; r3 = the
// pending-load count left.
PPC_FUNC_IMPL(__imp__sub_820CC0A8) {
    // Scalar code: flush mode off on entry (the override's adapter clears
    // the same bits before the native).
    ppc_ops::EnterScalar(ctx);
    guest_frames::Open(ctx, base, kWheelsFrame, 4);
    ctx.r31 = ctx.r6;
    ctx.r3 = car_specs::tables::kWheelsId;
    ctx.lr = 0x820CC0C4;
    sub_8209D868(ctx, base);  // Archive::IndexFor
    ctx.r11 = Low(ctx.r3 + (car_specs::tables::kWheelsId + 1) * 16);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 8);
    if (Low(ctx.r10) == 0) ctx.r10 = PPC_LOAD_U32(ctx.r11 + 4);
    ctx.r9 = car_specs::tables::kWheelSize;
    ctx.r10 = Low(ctx.r10) / Low(ctx.r9);  // divwu
    PPC_STORE_U32(ctx.r31 + p::kWheelCount, ctx.r10);
    ctx.lr = 0x820CC0EC;
    sub_820CBE10(ctx, base);  // Params::SwapWheels
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + p::kFirstWheel + 4, ctx.r11);
    ctx.r30 = 1;  // previous
    ctx.r29 = 1;  // last
    for (ctx.r28 = 0;; ctx.r28 = ctx.r28 + 1) {
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + p::kWheelCount);
        if (Signed(ctx.r28) >= Signed(ctx.r10)) break;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + p::kWheels);
        ctx.r10 = Low(ctx.r28 * car_specs::tables::kWheelSize);  // mulli
        ctx.r11 = Low(ctx.r11 + ctx.r10);                     // w
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + car_specs::wheel::kModel);  // o
        ctx.r9 = Low(ctx.r10 + 1);                            // m
        PPC_STORE_U32(ctx.r11 + car_specs::wheel::kModel, ctx.r9);
        if (Low(ctx.r9) == Low(ctx.r30)) continue;
        // qel-fix: the title stored i at +68 + 4o for any model o the file
        // gives, a word anywhere in guest memory; the store is kept to the
        // record's table words (+64 to +467) and any other model gets one
        // error line, previous and last following the title either way.
        if (car_specs::FirstWheelStoreFits(Low(ctx.r9))) {
            ctx.r10 = Low(ctx.r10 << 2);  // rlwinm r10,r10,2,0,29
            ctx.r10 = Low(ctx.r10 + ctx.r31);
            PPC_STORE_U32(ctx.r10 + p::kFirstWheel + 4, ctx.r28);
        } else {
            car_specs::ReportWheelModelOutside(Low(ctx.r28), Low(ctx.r9));
        }
        ctx.r30 = ctx.r9;
        ctx.r29 = ctx.r9;
    }
    ctx.r11 = Low(ctx.r29 + 1);
    PPC_STORE_U32(ctx.r31 + p::kModelEnd, ctx.r11);
    ctx.r11 = car_specs::LoadPending(base, Low(ctx.r31));
    ctx.r11 = ctx.r11 - 1;
    car_specs::StorePending(base, Low(ctx.r31), Low(ctx.r11));
    ctx.r3 = Low(ctx.r11);
    guest_frames::Close(ctx, base, kWheelsFrame, 4);
}
