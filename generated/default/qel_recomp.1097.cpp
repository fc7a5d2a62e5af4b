// Translated functions: the glow's eleven parameter setters and eleven
// getters, 8 bytes apart from 0x82136EF8 and 0x82136F50. Each is one access
// of the float at +8436 + 4k and a return: the setter stores f1 rounded to
// single (stfs), the getter loads it widened (lfs). No frame, nothing else
// touched.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/glow.h"

namespace glow = post_effects::glow;

using namespace ppc_ops;

namespace {

static_assert(glow::fn::Setter(0) == 0x82136EF8u && glow::fn::Setter(10) == 0x82136F48u);
static_assert(glow::fn::Getter(0) == 0x82136F50u && glow::fn::Getter(10) == 0x82136FA0u);

// stfs f1,offset(r3); blr. The conversion to single is the only float work:
// the flush bits are cleared before it, as in every scalar function.
template <uint32_t Offset>
void Set(PPCContext& ctx, uint8_t* base) {
    EnterScalar(ctx);
    Stfs(base, U32(ctx.r3) + Offset, ctx.f1);                           // stfs f1,offset(r3)
}                                                                       // blr

// lfs f1,offset(r3); blr.
template <uint32_t Offset>
void Get(PPCContext& ctx, uint8_t* base) {
    ctx.f1 = Lfs(base, U32(ctx.r3) + Offset);                           // lfs f1,offset(r3)
}                                                                       // blr

}  // namespace

// sub_82136EF8 Glow::Set8436(r3 glow, f1 value).
PPC_FUNC_IMPL(__imp__sub_82136EF8) { Set<glow::kParam8436>(ctx, base); }
// sub_82136F00 Glow::Set8440(r3 glow, f1 value).
PPC_FUNC_IMPL(__imp__sub_82136F00) { Set<glow::kParam8440>(ctx, base); }
// sub_82136F08 Glow::Set8444(r3 glow, f1 value).
PPC_FUNC_IMPL(__imp__sub_82136F08) { Set<glow::kParam8444>(ctx, base); }
// sub_82136F10 Glow::Set8448(r3 glow, f1 value).
PPC_FUNC_IMPL(__imp__sub_82136F10) { Set<glow::kParam8448>(ctx, base); }
// sub_82136F18 Glow::SetStrength(r3 glow, f1 value): +8452.
PPC_FUNC_IMPL(__imp__sub_82136F18) { Set<glow::kStrength>(ctx, base); }
// sub_82136F20 Glow::Set8456(r3 glow, f1 value).
PPC_FUNC_IMPL(__imp__sub_82136F20) { Set<glow::kParam8456>(ctx, base); }
// sub_82136F28 Glow::SetHistoryWeight(r3 glow, f1 value): +8460.
PPC_FUNC_IMPL(__imp__sub_82136F28) { Set<glow::kHistoryWeight>(ctx, base); }
// sub_82136F30 Glow::Set8464(r3 glow, f1 value).
PPC_FUNC_IMPL(__imp__sub_82136F30) { Set<glow::kParam8464>(ctx, base); }
// sub_82136F38 Glow::Set8468(r3 glow, f1 value): the streak step.
PPC_FUNC_IMPL(__imp__sub_82136F38) { Set<glow::kStreakStep>(ctx, base); }
// sub_82136F40 Glow::Set8472(r3 glow, f1 value): the streak attenuation.
PPC_FUNC_IMPL(__imp__sub_82136F40) { Set<glow::kStreakAttenuation>(ctx, base); }
// sub_82136F48 Glow::Set8476(r3 glow, f1 value).
PPC_FUNC_IMPL(__imp__sub_82136F48) { Set<glow::kParam8476>(ctx, base); }

// sub_82136F50 Glow::Get8436(r3 glow) -> f1.
PPC_FUNC_IMPL(__imp__sub_82136F50) { Get<glow::kParam8436>(ctx, base); }
// sub_82136F58 Glow::Get8440(r3 glow) -> f1.
PPC_FUNC_IMPL(__imp__sub_82136F58) { Get<glow::kParam8440>(ctx, base); }
// sub_82136F60 Glow::Get8444(r3 glow) -> f1.
PPC_FUNC_IMPL(__imp__sub_82136F60) { Get<glow::kParam8444>(ctx, base); }
// sub_82136F68 Glow::Get8448(r3 glow) -> f1.
PPC_FUNC_IMPL(__imp__sub_82136F68) { Get<glow::kParam8448>(ctx, base); }
// sub_82136F70 Glow::Get8452(r3 glow) -> f1: the strength.
PPC_FUNC_IMPL(__imp__sub_82136F70) { Get<glow::kStrength>(ctx, base); }
// sub_82136F78 Glow::Get8456(r3 glow) -> f1.
PPC_FUNC_IMPL(__imp__sub_82136F78) { Get<glow::kParam8456>(ctx, base); }
// sub_82136F80 Glow::Get8460(r3 glow) -> f1: the history weight.
PPC_FUNC_IMPL(__imp__sub_82136F80) { Get<glow::kHistoryWeight>(ctx, base); }
// sub_82136F88 Glow::Get8464(r3 glow) -> f1.
PPC_FUNC_IMPL(__imp__sub_82136F88) { Get<glow::kParam8464>(ctx, base); }
// sub_82136F90 Glow::Get8468(r3 glow) -> f1.
PPC_FUNC_IMPL(__imp__sub_82136F90) { Get<glow::kStreakStep>(ctx, base); }
// sub_82136F98 Glow::Get8472(r3 glow) -> f1.
PPC_FUNC_IMPL(__imp__sub_82136F98) { Get<glow::kStreakAttenuation>(ctx, base); }
// sub_82136FA0 Glow::Get8476(r3 glow) -> f1.
PPC_FUNC_IMPL(__imp__sub_82136FA0) { Get<glow::kParam8476>(ctx, base); }
