// Translated functions: the car parameter tables' load request
// (sub_820CC2A8), their release (sub_820C9D90) and the test whether the
// Params record exists (sub_820C9DD8).
#include "qel_pch.h"

#include "car_specs/records.h"
#include "guest_frames.h"

// Archive::ResourceById, operator delete and operator delete[].
PPC_FUNC(sub_8209DE48);
PPC_FUNC(sub_825A70E8);
PPC_FUNC(sub_825A71C0);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lis r11,-32148: the Params pointer at 0x826C2E48.
constexpr uint64_t kPointerHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kPointer = 11848;

// RequestTables: 96 bytes, r31 saved; Free: 96 bytes, r31 saved.
constexpr uint32_t kRequestFrame = 96;
constexpr uint32_t kFreeFrame = 96;

// Each table's load callback.
uint32_t CallbackOf(uint32_t id) {
    namespace cb = car_specs::callbacks;
    if (id == car_specs::tables::kCarSpecsId) return cb::kOnCarSpecsLoaded;
    if (id == car_specs::tables::kWheelsId) return cb::kOnWheelsLoaded;
    if (id == car_specs::tables::kTable83Id) return cb::kOnTable83Loaded;
    return cb::kOnLoaded;
}

}  // namespace

// sub_820CC2A8 Params::RequestTables (no arguments): the twelve reads, in id
// order, each into its table with the Params record as the context; r3 is
// what the last Archive::ResourceById left.
PPC_FUNC_IMPL(__imp__sub_820CC2A8) {
    guest_frames::Open(ctx, base, kRequestFrame, 1);
    for (ctx.r31 = car_specs::tables::kFirstId; Low(ctx.r31) < car_specs::tables::kFirstId + 12;
         ctx.r31 = ctx.r31 + 1) {
        ctx.r11 = kPointerHigh;
        ctx.r6 = PPC_LOAD_U32(ctx.r11 + kPointer);
        ctx.r10 = car_specs::tables::AddressWord(Low(ctx.r31));
        ctx.r4 = PPC_LOAD_U32(ctx.r6 + ctx.r10);
        ctx.r5 = CallbackOf(Low(ctx.r31));
        ctx.r8 = 0;
        ctx.r7 = 0;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820CC2E0;
        sub_8209DE48(ctx, base);  // Archive::ResourceById
    }
    guest_frames::Close(ctx, base, kRequestFrame, 1);
}

// sub_820C9D90 Params::Free (no arguments): the buffer with operator
// delete[], the record with operator delete, then the pointer cleared; r3 is
// what operator delete left.
PPC_FUNC_IMPL(__imp__sub_820C9D90) {
    guest_frames::Open(ctx, base, kFreeFrame, 1);
    ctx.r31 = kPointerHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kPointer);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + car_specs::params::kBuffer);
    ctx.lr = 0x820C9DA8;
    sub_825A71C0(ctx, base);  // operator delete[]
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kPointer);
    ctx.lr = 0x820C9DB4;
    sub_825A70E8(ctx, base);  // operator delete
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + kPointer, ctx.r11);
    guest_frames::Close(ctx, base, kFreeFrame, 1);
}

// sub_820C9DD8 Params::Exists (no arguments): r3 = 1 when the Params pointer
// is non-zero, else 0 (cntlzw, srwi 5, xori 1).
PPC_FUNC_IMPL(__imp__sub_820C9DD8) {
    ctx.r11 = kPointerHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kPointer);
    ctx.r11 = Low(ctx.r11) == 0 ? 32 : static_cast<uint64_t>(__builtin_clz(Low(ctx.r11)));
    ctx.r11 = Low(ctx.r11) >> 5;
    ctx.r3 = ctx.r11 ^ 1;
}
