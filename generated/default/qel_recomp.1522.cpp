// Translated functions: the two-player readouts of movie 15. The mode word
// chooses the set-up and the tick; mode 1 shows the race time on both digit
// sets, each player's one-decimal readout and state animation; the bar
// fills above its lower reference and hides at or below it.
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
PPC_FUNC(sub_8211DAC8);  // UiMovie::PlayNamed
PPC_FUNC(sub_8211DF20);  // UiMovie::StopNamed
PPC_FUNC(sub_8211DCE8);  // UiMovie::MoveNamedAnimation
PPC_FUNC(sub_82216950);  // RaceHud::UpdateMode1
PPC_FUNC(sub_82216428);  // RaceHud::ShowTime
PPC_FUNC(sub_82216578);  // RaceHud::ShowDecimal
PPC_FUNC(sub_82216708);  // RaceHud::SetStateAnimation

namespace hws = hud_widget_steps;
namespace h = race_hud::hud;
namespace nd = race_hud::node;
namespace w = race_hud::words;
namespace m = race_hud_modes;
namespace ro = race_hud_modes::readouts;
namespace fn = race_hud_modes::readouts::fn;

using namespace ppc_ops;

namespace {

// r26 to r31 and f31 saved; the id and time words at 80(r1).
constexpr uint32_t kFrame = 144, kSaved = 6;
constexpr uint32_t kSmallFrame = 96, kSmallSaved = 1;

}  // namespace

// sub_82216810 RaceHud::SetMode(r3 hud, r4 mode): stored, then the mode's
// set-up; other modes only store.
PPC_FUNC_IMPL(__imp__sub_82216810) {
    PPC_STORE_U32(U32(ctx.r3) + h::kMode, U32(ctx.r4));                     // stw r4,340(r3)
    if (U32(ctx.r4) == 0) {                                                 // cmpwi r4,0; beq: b SetUpMode0
        PPC_CALL_UNBUILT(fn::kSetMode + 0xC, fn::kSetUpMode0);
    } else if (U32(ctx.r4) == 1) {                                          // cmpwi r4,1; beq: b SetUpMode1
        PPC_CALL_UNBUILT(fn::kSetMode + 0x14, fn::kSetUpMode1);
    }
}

// sub_82216A40 RaceHud::UpdateTimers(r3 hud): the mode's tick.
PPC_FUNC_IMPL(__imp__sub_82216A40) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + h::kMode);                         // lwz r11,340(r3)
    if (U32(ctx.r11) == 0) {                                                // cmpwi r11,0; beq: b UpdateMode0
        PPC_CALL_UNBUILT(fn::kUpdateTimers + 0xC, fn::kUpdateMode0);
    } else if (U32(ctx.r11) == 1) {                                         // cmpwi r11,1; beq: b UpdateMode1
        sub_82216950(ctx, base);
    }
}

// sub_82216950 RaceHud::UpdateMode1(r3 hud): both time sets, each player's
// readout and state.
PPC_FUNC_IMPL(__imp__sub_82216950) {
    guest_frames::Open(ctx, base, kFrame, kSaved, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + h::kRaceSide);                    // lwz r30,344(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + m::side::kTicks);                  // lwz r3,3932(r30)
    Call(ctx, base, &sub_82101760, fn::kUpdateMode1 + 0x24);                // bl RaceTime::FromTicks
    PPC_STORE_U32(U32(ctx.r1) + hws::kConversion, U32(ctx.r3));             // stw r3,80(r1)
    for (uint32_t set = 0; set < 2; ++set) {
        ctx.r3 = U32(ctx.r31);
        ctx.r4 = set;                                                       // li r4,set
        ctx.r5 = U32(ctx.r1) + hws::kConversion;                            // addi r5,r1,80
        Call(ctx, base, &sub_82216428, fn::kUpdateMode1 + 0x38 + 0x10 * set);  // bl RaceHud::ShowTime
    }
    ctx.r29 = PPC_LOAD_U32(m::race_state::kPointer);                        // lwz r29,-32024(r11)
    for (uint32_t t = 0; t < 2; ++t) {
        ctx.f0 = Lfs(base, U32(ctx.r29) + m::race_state::kReference);       // lfs f0,7156(r29)
        ctx.f13 = Lfs(base, U32(ctx.r30 + m::side::kRacerBytes * t + m::side::kReference));  // lfs f13,828(rN)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                    // fsubs f0,f0,f13
        ctx.f0 = Fmuls(ctx.f0, Lfs(base, m::words::kReadoutFactor));        // fmuls
        ctx.f1 = Frsp(Fmul(ctx.f0, Lfd(base, w::kSpeedUnit)));             // fmul; frsp f1
        ctx.r3 = U32(ctx.r31);
        ctx.r4 = t;
        Call(ctx, base, &sub_82216578, fn::kUpdateMode1 + 0x8C + 0x34 * t);  // bl RaceHud::ShowDecimal
    }
    for (uint32_t t = 0; t < 2; ++t) {
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r30 + m::side::kRacerBytes * t + m::side::kState));  // lwz r5,12(rN)
        ctx.r3 = U32(ctx.r31);
        ctx.r4 = t;
        Call(ctx, base, &sub_82216708, fn::kUpdateMode1 + 0xE0 + 0x14 * t);  // bl RaceHud::SetStateAnimation
    }
    guest_frames::Close(ctx, base, kFrame, kSaved, 1);
}

// sub_82216428 RaceHud::ShowTime(r3 hud, r4 set, r5 time): mm:ss.ttt on the
// set's seven digit nodes, at most 59:59.999, the sign not shown.
PPC_FUNC_IMPL(__imp__sub_82216428) {
    guest_frames::Open(ctx, base, kFrame, kSaved, 1);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r5));                                    // lwz r28,0(r5)
    ctx.r27 = U32(ctx.r4) == 0 ? ro::kTimeFields[0] : ro::kTimeFields[1];   // cmpwi r4,0; li r27,32 / 49
    const auto [minutes, seconds, millis] = hws::ClampedTime(ctx);
    ctx.r30 = hws::FindMovie(ctx, base, ro::kMovie, fn::kShowTime + 0x70);
    // Right to left: the minutes' ones and tens, the seconds', the
    // milliseconds' ones, tens and hundreds.
    const uint32_t order[7][2] = {{1, minutes % 10}, {0, minutes / 10 % 10}, {3, seconds % 10}, {2, seconds / 10},
                                  {6, millis % 10},  {5, millis / 10 % 10},  {4, millis / 100}};
    for (uint32_t k = 0; k < 7; ++k)
        hws::ShowPicture(ctx, base, U32(ctx.r27 + order[k][0]), order[k][1] + 1, fn::kShowTime + 0x90 + 0x18 * k);
    guest_frames::Close(ctx, base, kFrame, kSaved, 1);
}

// sub_82216578 RaceHud::ShowDecimal(r3 hud, r4 player, f1 v): clamped,
// rounded up to the next tenth when hundredths are left.
PPC_FUNC_IMPL(__imp__sub_82216578) {
    guest_frames::Open(ctx, base, kFrame, kSaved, 1);
    ctx.r26 = U32(ctx.r4) == 0 ? ro::kDecimalFields[0] : ro::kDecimalFields[1];  // li r26,27 / 44
    hws::DecimalParts(ctx, base);
    ctx.r30 = hws::FindMovie(ctx, base, ro::kMovie, fn::kShowDecimal + 0x98);
    hws::ShowPicture(ctx, base, U32(ctx.r26 + 2), U32(ctx.r27 + 1), fn::kShowDecimal + 0xB4);
    hws::ShowPicture(ctx, base, U32(ctx.r26 + 1), U32(hws::Remainder10(ctx.r28) + 1), fn::kShowDecimal + 0xD8);
    const uint32_t picture = hws::TensPicture(ctx, base);
    hws::ShowPicture(ctx, base, ctx.r26, picture, fn::kShowDecimal + 0x130);
    guest_frames::Close(ctx, base, kFrame, kSaved, 1);
}

// sub_82216708 RaceHud::SetStateAnimation(r3 hud, r4 player, r5 b).
PPC_FUNC_IMPL(__imp__sub_82216708) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r29 = U32(ctx.r5);                                                  // mr r29,r5
    ctx.r28 = U32(ctx.r31 + h::kStates + 4 * (U32(ctx.r4) == 0 ? 0 : 1));   // the value last shown
    ctx.r27 = U32(ctx.r4) == 0 ? ro::kStateAnimations[0] : ro::kStateAnimations[1];
    ctx.r26 = U32(ctx.r4) == 0 ? ro::kStateFields[0] : ro::kStateFields[1];
    ctx.r30 = hws::FindMovie(ctx, base, ro::kMovie, fn::kSetStateAnimation + 0x50);
    const uint32_t node = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, ctx.r26, fn::kSetStateAnimation + 0x64);
    if (static_cast<int32_t>(ctx.r29) < 0) {                                // cmpwi r29,0; bge
        hws::StoreNode(base, node, nd::kVisible, 0u);
    } else {
        hws::StoreNode(base, node, nd::kVisible, 1u);
        if (U32(ctx.r29) != PPC_LOAD_U32(U32(ctx.r28))) {                   // lwz r11,0(r28); cmpw; beq
            for (uint32_t k = 0; k < 2; ++k) {
                ctx.r3 = U32(ctx.r30);
                ctx.r4 = U32(ctx.r27 + k);
                Call(ctx, base, &sub_8211DF20, fn::kSetStateAnimation + 0x90 + 0xC * k);  // bl UiMovie::StopNamed
            }
            ctx.r3 = U32(ctx.r30);
            ctx.r4 = U32(ctx.r27 + ctx.r29);                                // add r4,r27,r29
            ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = 0;
            Call(ctx, base, &sub_8211DAC8, fn::kSetStateAnimation + 0xBC);  // bl UiMovie::PlayNamed
            ctx.r3 = U32(ctx.r30);
            ctx.r4 = U32(ctx.r27 + ctx.r29);
            ctx.r5 = 1;
            Call(ctx, base, &sub_8211DCE8, fn::kSetStateAnimation + 0xD0);  // bl UiMovie::MoveNamedAnimation
            PPC_STORE_U32(U32(ctx.r28), U32(ctx.r29));                      // stw r29,0(r28)
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82216118 RaceHud::SetBar(r3 entries, r4 player, f1 v).
PPC_FUNC_IMPL(__imp__sub_82216118) {
    guest_frames::Open(ctx, base, kFrame, kSmallSaved, 1);
    ctx.r31 = U32(ctx.r3 + Mullw(ctx.r4, h::kEntryBytes));                  // mulli r11,r4,124; add r31
    ctx.f31 = ctx.f1;                                                       // fmr f31,f1
    const uint32_t item = U32(ctx.r4) == 0 ? ro::kBarItems[0] : ro::kBarItems[1];
    ctx.r3 = hws::FindMovie(ctx, base, ro::kMovie, fn::kSetBar + 0x40);
    const uint32_t node = hws::FindNode(ctx, base, ctx.r3, item, ro::kBarField, fn::kSetBar + 0x54);
    Stfs(base, U32(ctx.r31) + h::kEntryValue, ctx.f31);                     // frsp; stfs f0,112(r31)
    ctx.f13 = Lfs(base, U32(ctx.r31) + h::kEntryEmpty);                     // lfs f13,120(r31)
    Fcmpu(ctx.cr6, ctx.f31, ctx.f13);                                       // fcmpu cr6,f31,f13
    if (ctx.cr6.gt) {                                                       // ble cr6
        ctx.f0 = Fsubs(Lfs(base, U32(ctx.r31) + h::kEntryFull), ctx.f13);   // lfs f0,116; fsubs
        hws::StoreNodeFloat(base, node, nd::kFill, Frsp(Fdiv(ctx.f31, ctx.f0)));  // fdiv; frsp; stfs f0,28(r3)
    } else {
        hws::StoreNode(base, node, nd::kVisible, 0u);                       // li r11,0; stw r11,80(r3)
    }
    guest_frames::Close(ctx, base, kFrame, kSmallSaved, 1);
}
