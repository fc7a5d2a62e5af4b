#include "car_specs/adapters.h"

#include <array>

#include "car_specs/getters.h"
#include "car_specs/params.h"
#include "car_specs/records.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace car_specs {
namespace {

using guest::Low;

// Archive::IndexFor (0x8209D868) through the guest function, as the title's
// code calls it: r3 = the id in, the index table out. The return address is
// the one inside the calling function where the call returns.
uint32_t IndexFor(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t return_address) {
    ctx.r3 = id;
    ctx.lr = return_address;
    sub_8209D868(ctx, base);
    return Low(ctx.r3);
}

// The three swapping callbacks: r3 = the table's index, scalar code, then
// r3 = the native's answer.
template <unsigned (*Native)(unsigned char*, unsigned, unsigned)>
void AdaptSwappingCallback(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t return_address) {
    const uint32_t index = IndexFor(ctx, base, id, return_address);
    guest::ClearFlushMode(ctx);
    ctx.r3 = Native(base, Low(ctx.r6), index);
}

}  // namespace

// Only while the native heap serves this thread: the native set-up allocates
// from it, and a record from the title's heap must stay the title's.
void AdaptParamsInit(PPCContext& ctx, uint8_t* base) {
    if (!memory::NativeHeapActive()) {
        __imp__sub_820C9960(ctx, base);
        return;
    }
    // The translated function, should it run after all, starts from the
    // registers this call came with.
    const uint64_t r3 = ctx.r3;
    const uint64_t lr = ctx.lr;
    std::array<unsigned int, tables::kCount> entries{};
    for (uint32_t k = 0; k < tables::kCount; ++k)
        entries[k] = IndexFor(ctx, base, tables::kFirstId + k, 0x820C9A40);
    unsigned int out = 0;
    if (ParamsInit(base, entries.data(), &out)) {
        ctx.r3 = out;
    } else {
        ctx.r3 = r3;
        ctx.lr = lr;
        __imp__sub_820C9960(ctx, base);
    }
}

void AdaptOnCarSpecsLoaded(PPCContext& ctx, uint8_t* base) {
    AdaptSwappingCallback<&OnCarSpecsLoaded>(ctx, base, tables::kCarSpecsId, 0x820CC264);
}

void AdaptOnWheelsLoaded(PPCContext& ctx, uint8_t* base) {
    AdaptSwappingCallback<&OnWheelsLoaded>(ctx, base, tables::kWheelsId, 0x820CC0C4);
}

void AdaptOnTable83Loaded(PPCContext& ctx, uint8_t* base) {
    AdaptSwappingCallback<&OnTable83Loaded>(ctx, base, tables::kTable83Id, 0x820CBDAC);
}

void AdaptOnLoaded(PPCContext& ctx, uint8_t* base) { OnLoaded(base, Low(ctx.r6)); }

void AdaptExists(PPCContext& ctx, uint8_t* base) { ctx.r3 = Exists(base); }

void AdaptGetCarSpec(PPCContext& ctx, uint8_t* base) { ctx.r3 = GetCarSpec(base, Low(ctx.r3)); }

void AdaptFirstWheelOfModel(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = FirstWheelOfModel(base, static_cast<int>(Low(ctx.r3)));
}

// The nine part-block addresses, stored big-endian at r3 + 0 to r3 + 32.
void AdaptGetCarParts(PPCContext& ctx, uint8_t* base) {
    std::array<unsigned int, 9> words{};
    GetCarParts(base, Low(ctx.r4), words.data());
    const uint32_t out = Low(ctx.r3);
    for (uint32_t k = 0; k < words.size(); ++k) guest::store_be<uint32_t>(base, out + 4 * k, words[k]);
}

}  // namespace car_specs
