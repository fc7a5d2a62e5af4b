// Translated functions: the HUD's widgets. The needle gauge interpolates its
// points piecewise-linearly; the bar moves its level and trail towards a
// target by their steps; the panel's digit rows show a speed, an integer or a
// one-decimal value in a digit group of movie 0, leading zeros blank.
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

namespace hws = hud_widget_steps;
namespace g = race_hud::gauge;
namespace b = race_hud::bar;
namespace p = race_hud::panel;
namespace nd = race_hud::node;
namespace w = race_hud::words;
namespace fn = race_hud::fn;

using namespace ppc_ops;

namespace {

// Return addresses inside each function.
namespace sites {
inline constexpr uint32_t kRowGroup = 0x2C, kRowChild = 0x70;
inline constexpr uint32_t kUnit = 0x9C;
inline constexpr uint32_t kDecimalGroup = 0x5C, kDecimalChild = 0x90, kDecimalUnit = 0x148;
}  // namespace sites

// One step of a level or trail: r3 the bar, `at` the value, `step` its step,
// f0 the target; s (f12) = -1 when the distance is negative, else 1.
void Move(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t step) {
    ctx.f13 = Lfs(base, U32(ctx.r3) + at);                                  // lfs f13,at(r3)
    ctx.f11 = Fsubs(ctx.f0, ctx.f13);                                       // fsubs f11,f0,f13
    Fcmpu(ctx.cr6, ctx.f11, 0.0);                                           // fcmpu cr6,f11,zero
    ctx.f12 = ctx.cr6.lt ? -1.0 : 1.0;                                      // blt cr6: fmr f12,minus one
    ctx.f10 = Fmuls(ctx.f12, ctx.f11);                                      // fmuls f10,f12,f11
    ctx.f9 = Lfs(base, U32(ctx.r3) + step);                                 // lfs f9,step(r3)
    Fcmpu(ctx.cr6, ctx.f9, ctx.f10);                                        // fcmpu cr6,f9,f10
    if (ctx.cr6.lt)                                                          // bge cr6
        ctx.f13 = Fmadds(ctx.f9, ctx.f12, ctx.f13);                         // fmadds f13,f9,f12,f13
    else
        ctx.f13 = Fmadds(ctx.f12, ctx.f10, ctx.f13);                        // fmadds f13,f12,f10,f13
    Stfs(base, U32(ctx.r3) + at, ctx.f13);                                  // stfs f13,at(r3)
}

// The value at `at` kept between the bar's lowest and highest values.
void Clamp(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.f13 = Lfs(base, U32(ctx.r3) + at);                                  // lfs f13,at(r3)
    ctx.f9 = Lfs(base, U32(ctx.r3) + b::kHighest);                          // lfs f9,20(r3)
    Fcmpu(ctx.cr6, ctx.f13, ctx.f9);                                        // fcmpu cr6,f13,f9
    if (ctx.cr6.gt) {                                                       // ble cr6
        ctx.f13 = ctx.f9;                                                   // fmr f13,f9
        Stfs(base, U32(ctx.r3) + at, ctx.f13);                              // stfs f13,at(r3)
    }
    ctx.f9 = Lfs(base, U32(ctx.r3) + b::kLowest);                           // lfs f9,16(r3)
    Fcmpu(ctx.cr6, ctx.f13, ctx.f9);                                        // fcmpu cr6,f13,f9
    if (ctx.cr6.lt) Stfs(base, U32(ctx.r3) + at, ctx.f9);                   // bge cr6; stfs f9,at(r3)
}

// The digit rule over the group (item, field) of movie 0 (the panel's +608,
// the panel in r31) for the value n.
void IntegerRow(PPCContext& ctx, uint8_t* base, uint32_t fn_at, uint32_t item, uint64_t field, uint64_t n) {
    ctx.r26 = U32(n);                                                       // mr r26,r4
    ctx.r25 = item;                                                         // li r25,item
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0);                      // lwz r30,608(r31)
    hws::IntegerRow(ctx, base, field, fn_at + sites::kRowGroup, fn_at + sites::kRowChild);
}

// The digit rows' frame: r22 to r31 (and f31) saved above the locals; the
// slot number kept at 88(r1).
constexpr uint32_t kRowFrame = 208, kRowSaved = 10, kSlotWord = 88;

// A slot's integer row and its unit node (0, k + 9): picture `unit`, shown
// first when `show` is set.
void SlotInteger(PPCContext& ctx, uint8_t* base, uint32_t fn_at, uint32_t limit, uint32_t unit, bool show) {
    if (U32(ctx.r4) >= limit) return;                                       // cmplwi r4,limit; bgelr
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    PPC_STORE_U32(U32(ctx.r1) + kSlotWord, U32(ctx.r5));                   // stw r5,88(r1)
    IntegerRow(ctx, base, fn_at, 0, U32(ctx.r5 + 12), ctx.r4);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kSlotWord);                        // lwz r11,88(r1)
    const uint32_t node = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0), 0,
                                        U32(ctx.r11 + 9), fn_at + sites::kUnit);
    if (show) hws::StoreNode(base, node, nd::kVisible, 1u);                 // li r11,1; stw r11,80(r3)
    hws::StoreNode(base, node, nd::kPicture, unit);                         // li r11,unit; stw r11,108(r3)
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved);
}

}  // namespace

// sub_82212118 HudGauge::Set(r3 gauge, f1 x): the input clamped into +96; on
// an input inside the range (or unordered) the output +100 from the first
// segment holding it, the empty value when none does.
PPC_FUNC_IMPL(__imp__sub_82212118) {
    Stfs(base, U32(ctx.r3) + g::kInput, ctx.f1);                            // stfs f1,96(r3)
    ctx.f0 = Lfs(base, U32(ctx.r3) + g::kLowest);                           // lfs f0,88(r3)
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                         // fcmpu cr6,f1,f0
    if (ctx.cr6.lt) {                                                       // bge cr6
        Stfs(base, U32(ctx.r3) + g::kInput, ctx.f0);                        // stfs f0,96(r3)
        return;                                                             // blr
    }
    ctx.f0 = Lfs(base, U32(ctx.r3) + g::kHighest);                          // lfs f0,92(r3)
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                         // fcmpu cr6,f1,f0
    if (ctx.cr6.gt) {                                                       // ble cr6
        Stfs(base, U32(ctx.r3) + g::kInput, ctx.f0);                        // stfs f0,96(r3)
        return;                                                             // blr
    }
    ctx.r11 = Lis(w::kZero);                                                // lis r11,-32256
    ctx.f0 = Lfs(base, U32(ctx.r11 + Low(w::kZero)));                       // lfs f0,2612(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + g::kCount);                        // lwz r10,108(r3)
    if (static_cast<int32_t>(ctx.r10) >= 2) {                               // cmpwi cr6,r10,2; blt cr6
        ctx.r9 = U32(ctx.r3);                                               // mr r9,r3
        ctx.ctr = U32(ctx.r10 - 1);                                         // addi r10,r10,-1; mtctr r10
        do {
            ctx.f13 = Lfs(base, U32(ctx.r9));                               // lfs f13,0(r9)
            ctx.f12 = Lfs(base, U32(ctx.r9 + g::kPointBytes));              // lfs f12,8(r9)
            Fcmpu(ctx.cr6, ctx.f1, ctx.f13);                                // fcmpu cr6,f1,f13
            const bool from = !ctx.cr6.lt && !ctx.cr6.so;                    // blt cr6 / bun cr6
            Fcmpu(ctx.cr7, ctx.f1, ctx.f12);                                // fcmpu cr7,f1,f12
            if (from && (ctx.cr7.lt || ctx.cr7.eq)) {                       // cror; bgt cr7
                ctx.f11 = Fsubs(ctx.f1, ctx.f13);                           // fsubs f11,f1,f13
                ctx.f10 = Fsubs(ctx.f13, ctx.f12);                          // fsubs f10,f13,f12
                ctx.f11 = Fdivs(ctx.f11, ctx.f10);                          // fdivs f11,f11,f10
                ctx.f9 = Lfs(base, U32(ctx.r9 + 4));                        // lfs f9,4(r9)
                ctx.f8 = Lfs(base, U32(ctx.r9 + g::kPointBytes + 4));       // lfs f8,12(r9)
                ctx.f8 = Fsubs(ctx.f9, ctx.f8);                             // fsubs f8,f9,f8
                ctx.f0 = Fmadds(ctx.f11, ctx.f8, ctx.f9);                   // fmadds f0,f11,f8,f9
                break;                                                      // b store
            }
            ctx.r9 = U32(ctx.r9 + g::kPointBytes);                          // addi r9,r9,8
            ctx.ctr = U32(ctx.ctr - 1);
        } while (U32(ctx.ctr) != 0);                                        // bdnz
    }
    Stfs(base, U32(ctx.r3) + g::kOutput, ctx.f0);                           // stfs f0,100(r3)
}

// sub_82211FB8 HudBar::Approach(r3 bar, r4 target): the level and the trail
// each move by their step towards the target, landing on it when the step
// reaches; both kept in the bar's range; +28 and +36 from where they stand.
PPC_FUNC_IMPL(__imp__sub_82211FB8) {
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) - 16, ctx.r4);           // extsw; std; lfd; fcfid; frsp
    Stfs(base, U32(ctx.r3) + b::kTarget, ctx.f0);                           // stfs f0,24(r3)
    Move(ctx, base, b::kLevel, b::kLevelStep);
    Move(ctx, base, b::kTrail, b::kTrailStep);
    ctx.f7 = ctx.f12;                                                       // fmr f7,f12: the trail's sign
    Clamp(ctx, base, b::kLevel);
    Clamp(ctx, base, b::kTrail);
    ctx.f13 = Lfs(base, U32(ctx.r3) + b::kLevel);                           // lfs f13,0(r3)
    ctx.f12 = Lfs(base, U32(ctx.r3) + b::kTrail);                           // lfs f12,8(r3)
    ctx.r11 = 0;                                                            // li r11,0
    Fcmpu(ctx.cr6, ctx.f13, ctx.f12);                                       // fcmpu cr6,f13,f12
    Fcmpu(ctx.cr7, ctx.f13, ctx.f0);                                        // fcmpu cr7,f13,f0
    if (!ctx.cr6.lt && !ctx.cr7.gt && ctx.f7 == 1.0) ctx.r11 = 1;           // blt cr6; bgt cr7; li r11,1
    PPC_STORE_U32(U32(ctx.r3) + b::kReached, U32(ctx.r11));                 // stw r11,28(r3)
    if (ctx.cr6.eq) PPC_STORE_U32(U32(ctx.r3) + b::kOwnerB, 0u);            // bne cr6; stw r10,36(r3)
}

// sub_82214260 HudPanel::ShowSpeedDigits(r3 panel, r4 n): a value of at most
// 999 (unsigned) in the group (-1, 9) of movie 0; others change nothing.
PPC_FUNC_IMPL(__imp__sub_82214260) {
    if (U32(ctx.r4) > 999u) return;                                         // cmplwi r4,999; bgtlr
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    IntegerRow(ctx, base, fn::kShowSpeedDigits, nd::kTopLevel, 9, ctx.r4);
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved);
}

// sub_822144B0 HudPanel::ShowSlotInteger(r3 panel, r4 n, r5 k): a value below
// 120 in the group (0, k + 12), the unit node (0, k + 9) showing picture 1.
PPC_FUNC_IMPL(__imp__sub_822144B0) {
    SlotInteger(ctx, base, fn::kShowSlotInteger, 120, 1, false);
}

// sub_822145A0 HudPanel::ShowSlotInteger150(r3 panel, r4 n, r5 k): a value
// below 150 likewise, the unit node shown with picture 2.
PPC_FUNC_IMPL(__imp__sub_822145A0) {
    SlotInteger(ctx, base, fn::kShowSlotInteger150, 150, 2, true);
}

// sub_82214330 HudPanel::ShowSlotDecimal(r3 panel, r4 k, f1 v): a value from
// the empty value up to (not including) the tenths multiplier, as digits,
// the point and the tenths in the group (0, k + 12); the unit node blank.
PPC_FUNC_IMPL(__imp__sub_82214330) {
    if (!hws::SlotDecimalInRange(ctx, base)) return;
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r25 = U32(ctx.r4);                                                  // mr r25,r4
    hws::SlotDecimalParts(ctx, base);
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0);                      // lwz r30,608(r31)
    hws::DecimalRow(ctx, base, 0, fn::kShowSlotDecimal + sites::kDecimalGroup,
                    fn::kShowSlotDecimal + sites::kDecimalChild);
    const uint32_t unit = hws::FindNode(ctx, base, ctx.r30, 0, U32(ctx.r25 + 9),
                                        fn::kShowSlotDecimal + sites::kDecimalUnit);
    hws::StoreNode(base, unit, nd::kPicture, nd::kBlank);                   // li r11,0; stw r11,108(r3)
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved, 1);
}
