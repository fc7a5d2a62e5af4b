// Translated function: the panel's mode-2 tick, the race time and the lap's
// splits in movie 12 and, on each new split, the difference of the splits so
// far against the reference splits (or against 59:59.999 when the stage has
// none), shown for 60 ticks before its closing animation.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_modes.h"

PPC_FUNC(sub_82101760);  // RaceTime::FromTicks
PPC_FUNC(sub_820FF458);  // RaceTime::Add
PPC_FUNC(sub_82162230);  // RaceTime::Difference (Subtract)
PPC_FUNC(sub_8211DAC8);  // UiMovie::PlayNamed
PPC_FUNC(sub_8211DF20);  // UiMovie::StopNamed
PPC_FUNC(sub_82213860);  // HudPanel::SetTimeDigits

namespace hws = hud_widget_steps;
namespace p = race_hud::panel;
namespace m = race_hud_modes;
namespace s = race_hud_modes::splits;
namespace fn = race_hud_modes::fn;

using namespace ppc_ops;

namespace {

// r26 to r31 saved; the time at 80(r1), the two sums at 84(r1) and 88(r1),
// the racer block's copy from 96(r1).
constexpr uint32_t kTimeWord = 80, kSumA = 84, kSumB = 88, kCopy = 96;
constexpr uint32_t kFrame = kCopy + m::side::kRacerBytes + 60, kSaved = 6;

// mr r3,r31; addi r4,r1,word; li r5,field; bl HudPanel::SetTimeDigits.
void ShowTimeAt(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t field, uint32_t site) {
    ctx.r3 = U32(ctx.r31);
    ctx.r4 = U32(ctx.r1) + word;
    ctx.r5 = field;
    Call(ctx, base, &sub_82213860, site);
}

// mr r3,r30 (movie 12); li r4,id; li r5..r8,0; bl UiMovie::PlayNamed.
void PlayNamed(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    ctx.r3 = U32(ctx.r30);
    ctx.r4 = id;
    ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = 0;
    Call(ctx, base, &sub_8211DAC8, site);
}

// The sum into the word at `sum` of `count` packed times from `from`.
void Sum(PPCContext& ctx, uint8_t* base, uint32_t sum, uint32_t from, int32_t last, uint32_t site) {
    for (int32_t j = 0; j <= last; ++j) {                                   // cmpw r27,rN; bgt
        ctx.r3 = U32(ctx.r1) + sum;                                         // addi r3,r1,sum
        ctx.r4 = U32(from + 4u * static_cast<uint32_t>(j));                 // rlwinm; add r4
        Call(ctx, base, &sub_820FF458, site);                               // bl RaceTime::Add
        PPC_STORE_U32(U32(ctx.r1) + sum, U32(ctx.r3));                      // stw r3,sum(r1)
    }
}

}  // namespace

// sub_82214E78 HudPanel::UpdateMode2(r3 panel).
PPC_FUNC_IMPL(__imp__sub_82214E78) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + p::kRaceSide);                    // lwz r29,444(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r29) + m::side::kTicks);                  // lwz r3,3932(r29)
    Call(ctx, base, &sub_82101760, fn::kUpdateMode2 + 0x28);                // bl RaceTime::FromTicks
    PPC_STORE_U32(U32(ctx.r1) + kTimeWord, U32(ctx.r3));                    // stw r3,80(r1)
    ShowTimeAt(ctx, base, kTimeWord, s::kTimeField, fn::kUpdateMode2 + 0x3C);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r29) + m::side::kLap);                   // lwz r28,836(r29)
    ctx.r4 = U32(ctx.r29 + m::side::kLaps + Mullw(ctx.r28, m::side::kLapBytes));  // mulli; add; addi r4
    ctx.r3 = U32(ctx.r31);
    ctx.lr = fn::kUpdateMode2 + 0x54;
    PPC_CALL_UNBUILT(fn::kUpdateMode2 + 0x50, fn::kShowSplits);             // bl HudPanel::ShowSplits
    // The copy of the first racer block; the lap record is read from it.
    for (uint32_t k = 0; k < m::side::kRacerBytes; k += 4)                  // the word copy loop
        PPC_STORE_U32(U32(ctx.r1) + kCopy + k, PPC_LOAD_U32(U32(ctx.r29 + m::side::kRacers + k)));
    ctx.r27 = U32(ctx.r1 + kCopy + (m::side::kLaps - m::side::kRacers) + Mullw(ctx.r28, m::side::kLapBytes));
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie12);                     // lwz r30,632(r31)
    if (PPC_LOAD_U32(U32(ctx.r31) + m::panel::kSplitShowing) == 1) {        // lwz r11,584(r31); cmpwi r11,1
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + m::panel::kSplitTicks);       // lwz r11,576(r31)
        PPC_STORE_U32(U32(ctx.r31) + m::panel::kSplitTicks, U32(ctx.r11 - 1));  // addi; stw
        if (U32(ctx.r11) == 1) {                                            // cmpwi r11,1; bne
            PPC_STORE_U32(U32(ctx.r31) + m::panel::kSplitShowing, 0u);
            const bool behind = PPC_LOAD_U32(U32(ctx.r31) + m::panel::kSplitBehind) != 0;
            PlayNamed(ctx, base, behind ? s::kCloseBehind : s::kCloseAhead, fn::kUpdateMode2 + 0xC8);
        }
    }
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r27) + m::side::kSplitCount);            // lwz r26,60(r27)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + m::panel::kSplitSeen);            // lwz r28,572(r31)
    if (U32(ctx.r26) != U32(ctx.r28)) {                                     // cmpw r26,r28; beq
        PPC_STORE_U32(U32(ctx.r1) + kSumA, 0u);                             // stw r11,84(r1)
        Sum(ctx, base, kSumA, U32(ctx.r27), static_cast<int32_t>(ctx.r28), fn::kUpdateMode2 + 0x114);
        ctx.r11 = PPC_LOAD_U32(s::kRaceData);                               // lwz r11,23340(r11)
        if (PPC_LOAD_U16(U32(ctx.r11 + s::kStageList + s::kReferenceWord)) != 0) {  // lhz; cmplwi; beq
            PPC_STORE_U32(U32(ctx.r1) + kSumB, 0u);
            Sum(ctx, base, kSumB, U32(ctx.r31 + m::panel::kReferenceSplits), static_cast<int32_t>(ctx.r28),
                fn::kUpdateMode2 + 0x15C);
        } else {
            PPC_STORE_U32(U32(ctx.r1) + kSumB, s::kLongest);                // lis; ori; stw r11,88(r1)
        }
        ctx.r3 = U32(ctx.r1) + kSumA;                                       // addi r3,r1,84
        ctx.r4 = U32(ctx.r1) + kSumB;                                       // addi r4,r1,88
        Call(ctx, base, &sub_82162230, fn::kUpdateMode2 + 0x184);           // bl RaceTime::Difference
        PPC_STORE_U32(U32(ctx.r1) + kTimeWord, U32(ctx.r3));                // stw r3,80(r1)
        ctx.r29 = U32(ctx.r3);                                              // mr r29,r3
        ShowTimeAt(ctx, base, kTimeWord, s::kDifferenceField, fn::kUpdateMode2 + 0x198);
        PPC_STORE_U32(U32(ctx.r31) + m::panel::kSplitTicks, s::kShownTicks);  // li r11,60; stw r11,576(r31)
        for (uint32_t id : {s::kAhead, s::kBehind}) {
            ctx.r3 = U32(ctx.r30);
            ctx.r4 = id;
            Call(ctx, base, &sub_8211DF20, fn::kUpdateMode2 + 0x1B0 + 4 * id);  // bl UiMovie::StopNamed
        }
        const bool behind = static_cast<int32_t>(ctx.r29) < 0;              // cmpwi r29,0; bge
        PlayNamed(ctx, base, behind ? s::kBehind : s::kAhead, fn::kUpdateMode2 + 0x1E0);
        PPC_STORE_U32(U32(ctx.r31) + m::panel::kSplitBehind, behind ? 1u : 0u);
        PPC_STORE_U32(U32(ctx.r31) + m::panel::kSplitSeen, U32(ctx.r26));   // stw r26,572(r31)
        PPC_STORE_U32(U32(ctx.r31) + m::panel::kSplitShowing, 1u);          // li r11,1; stw r11,584(r31)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
