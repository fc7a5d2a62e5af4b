// Translated functions: the panel's mode-1 tick (the race time, the
// one-decimal readout and the state animation of movie 13) and the finish
// gate of the in-race UI with its refusal mark. The gate lets the race end
// only while neither the in-race menus' sub-screen, the results flow nor the
// race end menu holds it back.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_modes.h"

PPC_FUNC(sub_82101760);  // RaceTime::FromTicks
PPC_FUNC(sub_82213750);  // HudPanel::ShowTime
PPC_FUNC(sub_82214A50);  // HudPanel::ShowDecimal
PPC_FUNC(sub_8211DAC8);  // UiMovie::PlayNamed
PPC_FUNC(sub_8211DF20);  // UiMovie::StopNamed
PPC_FUNC(sub_8211DCE8);  // UiMovie::MoveNamedAnimation

namespace hws = hud_widget_steps;
namespace p = race_hud::panel;
namespace nd = race_hud::node;
namespace m = race_hud_modes;
namespace fn = race_hud_modes::fn;
namespace g = race_hud_modes::gate;

using namespace ppc_ops;

namespace {

// UpdateMode1: r29 to r31 saved; the time word at 80(r1).
constexpr uint32_t kMode1Frame = 128, kMode1Saved = 3;
inline constexpr uint32_t kStateAnimations = 5;

}  // namespace

// sub_82214D78 HudPanel::UpdateMode1(r3 panel).
PPC_FUNC_IMPL(__imp__sub_82214D78) {
    guest_frames::Open(ctx, base, kMode1Frame, kMode1Saved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kRaceSide);                    // lwz r30,444(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + m::side::kTicks);                  // lwz r3,3932(r30)
    Call(ctx, base, &sub_82101760, fn::kUpdateMode1 + 0x24);                // bl RaceTime::FromTicks
    PPC_STORE_U32(U32(ctx.r1) + hws::kConversion, U32(ctx.r3));             // stw r3,80(r1)
    ctx.r4 = U32(ctx.r1) + hws::kConversion;                                // addi r4,r1,80
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82213750, fn::kUpdateMode1 + 0x34);                // bl HudPanel::ShowTime
    ctx.r11 = PPC_LOAD_U32(m::race_state::kPointer);                        // lis r11; lwz r11,-32024(r11)
    ctx.f0 = Lfs(base, U32(ctx.r11) + m::race_state::kReference);           // lfs f0,7156(r11)
    ctx.f13 = Lfs(base, U32(ctx.r30) + m::side::kReference);                // lfs f13,828(r30)
    ctx.f0 = Fsub(ctx.f0, ctx.f13);                                         // fsub f0,f0,f13
    ctx.f0 = Fmuls(ctx.f0, Lfs(base, m::words::kReadoutFactor));            // lfs f13; fmuls f0,f0,f13
    ctx.f1 = Frsp(Fmul(ctx.f0, Lfd(base, race_hud::words::kSpeedUnit)));    // lfd f13; fmul; frsp f1
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82214A50, fn::kUpdateMode1 + 0x70);                // bl HudPanel::ShowDecimal
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r30) + m::side::kState);                 // lwz r29,12(r30)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie13);                     // lwz r30,624(r31)
    const uint32_t node = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, 0, fn::kUpdateMode1 + 0x88);
    if (static_cast<int32_t>(ctx.r29) < 0) {                                // cmpwi r29,0; bge
        hws::StoreNode(base, node, nd::kVisible, 0u);                       // li r11,0; stw r11,80(r3)
    } else {
        hws::StoreNode(base, node, nd::kVisible, 1u);                       // li r11,1; stw r11,80(r3)
        if (U32(ctx.r29) != PPC_LOAD_U32(U32(ctx.r31) + m::panel::kStateShown)) {  // lwz r11,464(r31); cmpw; beq
            for (uint32_t k = 0; k < kStateAnimations; ++k) {
                ctx.r3 = U32(ctx.r30);                                      // mr r3,r30
                ctx.r4 = k;                                                 // li r4,k
                Call(ctx, base, &sub_8211DF20, fn::kUpdateMode1 + 0xB4 + 0xC * k);  // bl UiMovie::StopNamed
            }
            ctx.r3 = U32(ctx.r30);
            ctx.r4 = U32(ctx.r29);                                          // mr r4,r29
            ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = 0;                          // li r5..r8,0
            Call(ctx, base, &sub_8211DAC8, fn::kUpdateMode1 + 0x108);       // bl UiMovie::PlayNamed
            ctx.r3 = U32(ctx.r30);
            ctx.r4 = U32(ctx.r29);
            ctx.r5 = 1;                                                     // li r5,1
            Call(ctx, base, &sub_8211DCE8, fn::kUpdateMode1 + 0x118);       // bl UiMovie::MoveNamedAnimation
            PPC_STORE_U32(U32(ctx.r31) + m::panel::kStateShown, U32(ctx.r29));  // stw r29,464(r31)
        }
    }
    guest_frames::Close(ctx, base, kMode1Frame, kMode1Saved);
}

// sub_82211E90 RaceUi::CanFinish (RaceUi::MayInterrupt) -> r3: 1 when the
// race may finish now. The block in r3 is not read.
PPC_FUNC_IMPL(__imp__sub_82211E90) {
    ctx.r3 = 1;                                                             // li r3,1
    ctx.r11 = PPC_LOAD_U32(g::kSubScreen);                                  // lis r11; lwz r11,-31492(r11)
    if (PPC_LOAD_U32(U32(ctx.r11) + g::kHoldBack) == 1) ctx.r3 = 0;         // lwz r10,32(r11); cmpwi r10,1; bne; li r3,0
    ctx.r11 = PPC_LOAD_U32(g::kResults);                                    // lis r11; lwz r11,19984(r11)
    if (PPC_LOAD_U32(U32(ctx.r11) + g::kResultsReady) == 0) {               // lwz r10,340(r11); cmpwi; bne
        ctx.r3 = 0;                                                         // li r3,0
        PPC_STORE_U32(U32(ctx.r11) + g::kResultsClose, 1u);                 // li r10,1; stw r10,344(r11)
    }
    ctx.r11 = PPC_LOAD_U32(g::kEndMenuList);                                // lis r11; lwz r11,-31464(r11)
    if (PPC_LOAD_U32(U32(ctx.r11)) == g::kHoldingState) {                   // lwz r10,0(r11); cmpwi r10,5; bne
        ctx.r11 = PPC_LOAD_U32(g::kEndMenuState);                           // lwz r11,-31468(r9)
        PPC_STORE_U32(U32(ctx.r11) + g::kEndMenuHeld, 1u);                  // li r10,1; stw r10,20(r11)
        ctx.r3 = 0;                                                         // li r3,0
    }
}

// sub_82211CE0 RaceUi::HoldFinish (RaceUi::MarkRefused): the sub-screen
// block's +36 = 1, so the in-race menus switch to their sub-screen 5.
PPC_FUNC_IMPL(__imp__sub_82211CE0) {
    ctx.r11 = PPC_LOAD_U32(g::kSubScreen);                                  // lis r11; lwz r11,-31492(r11)
    ctx.r10 = 1;                                                            // li r10,1
    PPC_STORE_U32(U32(ctx.r11) + g::kRefused, U32(ctx.r10));                // stw r10,36(r11)
}
