// Translated functions: the gauge HUD's readouts in movie 22. The speed
// number goes to the full display's digits or the speed-only display's (at
// most 999, leading zeros blank); the level bar keeps its value and scales
// node (-1, 30) by its share above the threshold, or hides it; two input bars
// take their scale as given.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

namespace hws = hud_widget_steps;
namespace gh = race_hud::gauge_hud;
namespace n = race_hud::gauge_hud::nodes;
namespace fn = race_hud::gauge_hud::fn;
namespace nd = race_hud::node;

using namespace ppc_ops;

namespace {

// The digit rows: r22 to r31 saved, as the panel's. The bars: r31 (and f31).
constexpr uint32_t kRowFrame = 208, kRowSaved = 10;
constexpr uint32_t kBarFrame = 112, kBarSaved = 1;

namespace sites {
inline constexpr uint32_t kRowMovie = 0x30, kRowGroup = 0x44, kRowChild = 0x7C;
inline constexpr uint32_t kLevelMovie = 0x2C, kLevelNode = 0x3C;
inline constexpr uint32_t kBarMovie = 0x20, kBarNode = 0x30;
}  // namespace sites
static_assert(fn::kSpeedDigits + sites::kRowChild < fn::kSpeedOnlyDigits);
static_assert(fn::kLevelBar + sites::kLevelNode < fn::kBarA && fn::kBarA + sites::kBarNode < fn::kBarB);

// cmplwi r4,999; bgtlr; then the digit rule over the top-level group of
// movie 22 for the value in r4.
void SpeedRow(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t fn_at) {
    if (U32(ctx.r4) > gh::kSpeedLimit) return;                              // cmplwi r4,999; bgtlr
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved);
    ctx.r26 = U32(ctx.r4);                                                  // mr r26,r4
    ctx.r25 = nd::kTopLevel;                                                // li r25,-1
    ctx.r30 = hws::FindMovie(ctx, base, n::kMovie, fn_at + sites::kRowMovie);  // mr r30,r3
    hws::IntegerRow(ctx, base, group, fn_at + sites::kRowGroup, fn_at + sites::kRowChild);
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved);
}

// frsp f0,f1; node (-1, field) of movie 22; stfs f0,28(r3).
void InputBar(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t fn_at) {
    guest_frames::Open(ctx, base, kBarFrame, kBarSaved, 1);
    ctx.f31 = ctx.f1;                                                       // fmr f31,f1
    ctx.r31 = hws::FindMovie(ctx, base, n::kMovie, fn_at + sites::kBarMovie);  // mr r31,r3
    const uint32_t node = hws::FindNode(ctx, base, ctx.r31, nd::kTopLevel, field, fn_at + sites::kBarNode);
    ctx.f0 = Frsp(ctx.f31);                                                 // frsp f0,f31
    hws::StoreNodeFloat(base, node, nd::kFill, ctx.f0);                     // stfs f0,28(r3)
    guest_frames::Close(ctx, base, kBarFrame, kBarSaved, 1);
}

}  // namespace

// sub_82216E00 RaceHud::SetGaugeSpeedDigits (GaugeView::ShowSpeed)(r3 unused,
// r4 n): n of at most 999 in the full display's group (-1, 21).
PPC_FUNC_IMPL(__imp__sub_82216E00) { SpeedRow(ctx, base, n::kSpeedDigits, fn::kSpeedDigits); }

// sub_82216EE8 RaceHud::SetGaugeSpeedOnlyDigits(r3 unused, r4 n): the same in
// the speed-only display's group (-1, 4).
PPC_FUNC_IMPL(__imp__sub_82216EE8) { SpeedRow(ctx, base, n::kSpeedOnlyDigits, fn::kSpeedOnlyDigits); }

// sub_822175A0 RaceHud::SetGaugeLevelBar (GaugeView::SetBar)(r3 view, f1 x): S
// +228 = x as a single; above the threshold S +236 node (-1, 30)'s scale is
// S +228 / (S +232 - S +236) in singles, otherwise (unordered too) the node
// is hidden.
PPC_FUNC_IMPL(__imp__sub_822175A0) {
    guest_frames::Open(ctx, base, kBarFrame, kBarSaved, 1);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r3) + gh::kState);                       // lwz r31,0(r3)
    ctx.f31 = ctx.f1;                                                       // fmr f31,f1
    ctx.f0 = Frsp(ctx.f31);                                                 // frsp f0,f31
    Stfs(base, U32(ctx.r31) + gh::kLevel, ctx.f0);                          // stfs f0,228(r31)
    const uint32_t movie = hws::FindMovie(ctx, base, n::kMovie, fn::kLevelBar + sites::kLevelMovie);
    const uint32_t node = hws::FindNode(ctx, base, movie, nd::kTopLevel, n::kLevelBar,
                                        fn::kLevelBar + sites::kLevelNode);
    ctx.f13 = Lfs(base, U32(ctx.r31) + gh::kLevelThreshold);                // lfs f13,236(r31)
    Fcmpu(ctx.cr6, ctx.f31, ctx.f13);                                       // fcmpu cr6,f31,f13
    if (ctx.cr6.gt) {                                                       // ble cr6
        ctx.f12 = Lfs(base, U32(ctx.r31) + gh::kLevelFull);                 // lfs f12,232(r31)
        ctx.f0 = Lfs(base, U32(ctx.r31) + gh::kLevel);                      // lfs f0,228(r31)
        ctx.f12 = Fsubs(ctx.f12, ctx.f13);                                  // fsubs f12,f12,f13
        ctx.f0 = Fdivs(ctx.f0, ctx.f12);                                    // fdivs f0,f0,f12
        hws::StoreNodeFloat(base, node, nd::kFill, ctx.f0);                 // stfs f0,28(r3)
    } else {
        hws::StoreNode(base, node, nd::kVisible, 0u);                       // li r11,0; stw r11,80(r3)
    }
    guest_frames::Close(ctx, base, kBarFrame, kBarSaved, 1);
}

// sub_82217638 RaceHud::SetGaugeBarA (GaugeView::SetInputBarA)(r3 unused, f1
// x): node (-1, 16)'s scale = x as a single.
PPC_FUNC_IMPL(__imp__sub_82217638) { InputBar(ctx, base, n::kInputBarA, fn::kBarA); }

// sub_82217690 RaceHud::SetGaugeBarB (GaugeView::SetInputBarB)(r3 unused, f1
// x): node (-1, 17)'s scale likewise.
PPC_FUNC_IMPL(__imp__sub_82217690) { InputBar(ctx, base, n::kInputBarB, fn::kBarB); }
