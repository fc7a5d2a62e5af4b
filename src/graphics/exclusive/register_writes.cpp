// The library's state-packet writers in exclusive mode: each still writes its
// packets, and marks the registers it writes for the renderer's next
// register read; under the draw-write check each runs checked. The segment
// end counts the segments this thread ended, for the check.
#include "graphics/exclusive/draw_write_check.h"
#include "graphics/exclusive/segment_count.h"
#include "native/register_file.h"
#include "native/register_reader.h"
#include "qel_pch.h"

namespace {

using native::exclusive::CheckedRoutine;
using native::exclusive::RunChecked;

constexpr uint32_t kRegister2203 = 0x2203;
constexpr uint64_t kFirstRegisterOnly = 0x8000000000000000ull;

}  // namespace

// The float constant writer: r3 = device.
extern "C" void sub_822AE1D0(PPCContext& ctx, uint8_t* base) {
    RunChecked(CheckedRoutine::kConstants, &__imp__sub_822AE1D0, ctx, base);
}

// r3 = device, r4 = mask (bit 63 the first register), r5 = the first
// register's number, r6 = the guest address of its shadow word.
extern "C" void sub_822ADE30(PPCContext& ctx, uint8_t* base) {
    native::MarkRegistersDirty(static_cast<uint32_t>(ctx.r5), ctx.r4);
    RunChecked(CheckedRoutine::kRegisterBlocks, &__imp__sub_822ADE30, ctx, base);
}

// The second register block writer: r3 = device.
extern "C" void sub_822ADEF0(PPCContext& ctx, uint8_t* base) {
    RunChecked(CheckedRoutine::kRegisterBlocks2, &__imp__sub_822ADEF0, ctx, base);
}

// The fetch constant writer: r3 = device, r4 = mask (bit 63 fetch constant 0).
extern "C" void sub_822AE070(PPCContext& ctx, uint8_t* base) {
    native::MarkFetchConstantsDirty(ctx.r4);
    RunChecked(CheckedRoutine::kFetchConstants, &__imp__sub_822AE070, ctx, base);
}

// r3 = device, r4 = dirty word 0, r5 = the value of register 0x2203, r6 = 0.
// The writer answers in r3 the further dirty bits its caller ORs into word 0.
extern "C" void sub_822ADC08(PPCContext& ctx, uint8_t* base) {
    native::MarkRegistersDirty(kRegister2203, kFirstRegisterOnly);
    RunChecked(CheckedRoutine::kRegister2203, &__imp__sub_822ADC08, ctx, base);
}

// Ends the current command-buffer segment (and kicks it).
extern "C" void sub_8229EF48(PPCContext& ctx, uint8_t* base) {
    native::exclusive::CountSegmentEnd();
    __imp__sub_8229EF48(ctx, base);
}
