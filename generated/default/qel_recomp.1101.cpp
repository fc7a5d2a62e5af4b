// Translated functions: the colour filter's setters and getters, slots 2 to
// 13 of its class table. The setters store their arguments as they come
// (the colours rounded to single, ZERO's word into the fourth component);
// the getters hand the fields back, the colours through three pointers.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace cf = post_effects::color_filter;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {
// stfs f1..f3 into three fields from `field`, then ZERO's float into the
// fourth (lis r11,-32256; lfs f0,2612(r11); stfs f0,12(field)).
void StoreColour(PPCContext& ctx, uint8_t* base, uint32_t field) {
    EnterScalar(ctx);
    Stfs(base, U32(ctx.r3) + field, ctx.f1);                            // stfs f1,field(r3)
    Stfs(base, U32(ctx.r3) + field + 4, ctx.f2);                        // stfs f2,field+4(r3)
    Stfs(base, U32(ctx.r3) + field + 8, ctx.f3);                        // stfs f3,field+8(r3)
    ctx.f0 = LoadK(ctx, base, cf::kZeroWord);                           // lis r11,-32256; lfs f0,2612(r11)
    Stfs(base, U32(ctx.r3) + field + 12, ctx.f0);                       // stfs f0,field+12(r3)
}

// The three components of `field` through the pointers in r4, r5, r6.
void LoadColour(PPCContext& ctx, uint8_t* base, uint32_t field) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, U32(ctx.r3) + field);                            // lfs f0,field(r3)
    Stfs(base, U32(ctx.r4), ctx.f0);                                    // stfs f0,0(r4)
    ctx.f0 = Lfs(base, U32(ctx.r3) + field + 4);                        // lfs f0,field+4(r3)
    Stfs(base, U32(ctx.r5), ctx.f0);                                    // stfs f0,0(r5)
    ctx.f0 = Lfs(base, U32(ctx.r3) + field + 8);                        // lfs f0,field+8(r3)
    Stfs(base, U32(ctx.r6), ctx.f0);                                    // stfs f0,0(r6)
}

void StoreFactor(PPCContext& ctx, uint8_t* base, uint32_t field) {
    EnterScalar(ctx);
    Stfs(base, U32(ctx.r3) + field, ctx.f1);                            // stfs f1,field(r3)
}

void LoadFactor(PPCContext& ctx, uint8_t* base, uint32_t field) {
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, U32(ctx.r3) + field);                            // lfs f1,field(r3)
}
}  // namespace

// sub_821350E8 ColorFilter::SetBool0(r3 filter, r4 value).
PPC_FUNC_IMPL(__imp__sub_821350E8) {
    PPC_STORE_U32(U32(ctx.r3) + cf::kBool0, U32(ctx.r4));               // stw r4,8068(r3)
}

// sub_821350F0 ColorFilter::SetBool1(r3 filter, r4 value).
PPC_FUNC_IMPL(__imp__sub_821350F0) {
    PPC_STORE_U32(U32(ctx.r3) + cf::kBool1, U32(ctx.r4));               // stw r4,8072(r3)
}

// sub_821350F8 ColorFilter::SetColor0(r3 filter, f1 r, f2 g, f3 b).
PPC_FUNC_IMPL(__imp__sub_821350F8) { StoreColour(ctx, base, cf::kColor0); }

// sub_82135118 ColorFilter::SetColor1(r3 filter, f1 r, f2 g, f3 b).
PPC_FUNC_IMPL(__imp__sub_82135118) { StoreColour(ctx, base, cf::kColor1); }

// sub_82135138 ColorFilter::Set8112(r3 filter, f1 value).
PPC_FUNC_IMPL(__imp__sub_82135138) { StoreFactor(ctx, base, cf::kFactor); }

// sub_82135140 ColorFilter::Set8116(r3 filter, f1 value).
PPC_FUNC_IMPL(__imp__sub_82135140) { StoreFactor(ctx, base, cf::kFactorZ); }

// sub_82135148 ColorFilter::Set8120(r3 filter, f1 value).
PPC_FUNC_IMPL(__imp__sub_82135148) { StoreFactor(ctx, base, cf::kFactorX); }

// sub_82135150 ColorFilter::GetColor0(r3 filter, r4 r, r5 g, r6 b).
PPC_FUNC_IMPL(__imp__sub_82135150) { LoadColour(ctx, base, cf::kColor0); }

// sub_82135170 ColorFilter::GetColor1(r3 filter, r4 r, r5 g, r6 b).
PPC_FUNC_IMPL(__imp__sub_82135170) { LoadColour(ctx, base, cf::kColor1); }

// sub_82135190 ColorFilter::Get8112(r3 filter) -> f1.
PPC_FUNC_IMPL(__imp__sub_82135190) { LoadFactor(ctx, base, cf::kFactor); }

// sub_82135198 ColorFilter::Get8116(r3 filter) -> f1.
PPC_FUNC_IMPL(__imp__sub_82135198) { LoadFactor(ctx, base, cf::kFactorZ); }

// sub_821351A0 ColorFilter::Get8120(r3 filter) -> f1.
PPC_FUNC_IMPL(__imp__sub_821351A0) { LoadFactor(ctx, base, cf::kFactorX); }
