// The adapters of AeroParts::Get77, AeroParts::Get82 and CountBodyKits.
//
// A getter's adapter reads the nine part-table addresses at r4 into host
// words, calls the native with r3, them and r5, and returns with r3 as it
// came when the native wrote the record; when the native declines, the
// translated getter runs on the same context.
//
// The flush bits follow the translated getters, which are the reference: the
// empty part is their float path (lfs / stfs of K30 and K34, scalar code that
// clears the bits 0x8040), a copied part their integer path (memcpy and the
// byte swap, which leaves the bits as they came). So an adapter clears the
// bits only when the native wrote the empty part, and leaves them when it
// copied a part (and when it declined, the translated getter decides).
// CountBodyKits compares floats in both forms: its adapter clears the bits
// always, before the native compares.
#include <array>

#include "car_specs/adapters.h"
#include "car_specs/aero_parts.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "qel_pch.h"

namespace car_specs {
namespace {

using guest::Low;

constexpr uint32_t kPartTableWords = 9;

std::array<unsigned int, kPartTableWords> PartTables(const uint8_t* base, uint32_t at) {
    std::array<unsigned int, kPartTableWords> words{};
    for (uint32_t k = 0; k < kPartTableWords; ++k) words[k] = guest::load_be<uint32_t>(base, at + 4 * k);
    return words;
}

template <bool (*Native)(unsigned char*, unsigned int, const unsigned int*, int), bool (*Chooses)(int),
          PPCFunc* Translated>
void AdaptGetter(PPCContext& ctx, uint8_t* base) {
    const std::array<unsigned int, kPartTableWords> parts = PartTables(base, Low(ctx.r4));
    const int id = static_cast<int>(Low(ctx.r5));
    if (Native(base, Low(ctx.r3), parts.data(), id)) {
        if (!Chooses(id)) guest::ClearFlushMode(ctx);
        return;
    }
    Translated(ctx, base);
}

}  // namespace

void AdaptGet77(PPCContext& ctx, uint8_t* base) {
    AdaptGetter<&AeroPart77, &ChoosesPart77, &__imp__sub_820CB9E0>(ctx, base);
}

void AdaptGet82(PPCContext& ctx, uint8_t* base) {
    AdaptGetter<&AeroPart82, &ChoosesPart, &__imp__sub_820CBC90>(ctx, base);
}

void AdaptCountBodyKits(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = CountBodyKits(base, Low(ctx.r3));
}

}  // namespace car_specs
