// Translated functions: the gauge cluster's tick and its readouts in movie
// 22. The menu button toggles the panel; the bound car's speed, slots, gear,
// needles, level bar, entry flag and three input bars are shown; the slots
// show their digits as the panel's slots do, on the cluster's dial item.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_gauges.h"

PPC_FUNC(sub_8220BF00);  // MenuList::ButtonPressed (Action160Fired)
PPC_FUNC(sub_820C0128);  // Vehicle::GetSpeedKmh
PPC_FUNC(sub_820C0140);  // Vehicle::Float2224
PPC_FUNC(sub_82216E00);  // GaugeView::ShowSpeed
PPC_FUNC(sub_82217A30);  // GaugeView::UpdateSlots
PPC_FUNC(sub_82217460);  // GaugeView::SetGear
PPC_FUNC(sub_822173E8);  // GaugeView::SetMainNeedle
PPC_FUNC(sub_822175A0);  // GaugeView::SetBar
PPC_FUNC(sub_82217538);  // GaugeView::SetSecondNeedle
PPC_FUNC(sub_822174E0);  // GaugeView::ShowEntryFlag
PPC_FUNC(sub_82217638);  // GaugeView::SetInputBarA
PPC_FUNC(sub_82217690);  // GaugeView::SetInputBarB
PPC_FUNC(sub_822176E8);  // GaugeView::SetInputBar
PPC_FUNC(sub_82212118);  // HudGauge::Set

namespace hws = hud_widget_steps;
namespace v = race_hud_gauges::view;
namespace s = race_hud_gauges::state;
namespace n = race_hud_gauges::nodes;
namespace gr = race_hud_gauges::gear;
namespace w = race_hud_gauges::words;
namespace en = race_hud_gauges::entries;
namespace fn = race_hud_gauges::fn;
namespace nd = race_hud::node;
namespace rd = race_hud::readouts;

using namespace ppc_ops;

namespace {

// The tick: r28 to r31 saved, the conversion doubleword at 80(r1).
constexpr uint32_t kTickFrame = 128, kTickSaved = 4;
// The readouts: r30 and r31 saved.
constexpr uint32_t kFrame = 112, kSaved = 2;
// The digit rows: r22 to r31 and f31 saved (as the panel's).
constexpr uint32_t kRowFrame = 208, kRowSaved = 10;

namespace sites {
inline constexpr uint32_t kButton = 0x18, kToggleMovie = 0x3C, kToggleNode = 0x4C;
inline constexpr uint32_t kSpeed = 0x80, kShowSpeed = 0xA4, kSlots = 0xD4, kGear = 0xE4, kFloat2224 = 0xEC;
inline constexpr uint32_t kNeedle = 0xF4, kBar = 0x104, kSecond = 0x114, kFlag = 0x128;
inline constexpr uint32_t kFirstInput = 0x150, kInputStride = 0x20;
inline constexpr uint32_t kGaugeSet = 0x1C, kMovie = 0x28, kNode = 0x38;
inline constexpr uint32_t kSlotMovie = 0x20, kSlotGroup = 0x30, kSlotUnit = 0x48;
inline constexpr uint32_t kRowMovie = 0x3C, kRowGroup = 0x4C, kRowChild = 0x80, kRowUnit = 0x150;
}  // namespace sites

// The movie of the cluster in r30.
void FindClusterMovie(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r30 = hws::FindMovie(ctx, base, n::kMovie, site);                   // bl UiMovies::Find; lwz; mr r30,r3
}

// The word in r31 stored at `at` of a node of the cluster's movie (r30).
void StoreAt(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t field, uint32_t at, uint32_t fn_at) {
    const uint32_t node = hws::FindNode(ctx, base, ctx.r30, item, field, fn_at + sites::kNode);
    hws::StoreNode(base, node, at, U32(ctx.r31));                           // stw r31,at(r3)
}

// A needle: the gauge at S + `gauge` set to f1; node (7, field)'s angle its
// output, plus the offset word when `offset`.
void Needle(PPCContext& ctx, uint8_t* base, uint32_t gauge, uint32_t field, bool offset, uint32_t fn_at) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + v::kState);                        // lwz r3,0(r31)
    ctx.r3 = U32(ctx.r3 + gauge);                                           // addi r3,r3,gauge
    Call(ctx, base, &sub_82212118, fn_at + sites::kGaugeSet);               // bl HudGauge::Set
    FindClusterMovie(ctx, base, fn_at + sites::kMovie);
    const uint32_t node = hws::FindNode(ctx, base, ctx.r30, n::kDialItem, field, fn_at + sites::kNode);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + v::kState);                       // lwz r11,0(r31)
    ctx.f0 = Lfs(base, U32(ctx.r11 + gauge + race_hud::gauge::kOutput));    // lfs f0,gauge+100(r11)
    if (offset) {
        ctx.r11 = Lis(race_hud::words::kNeedleOffset);                      // lis r11,-32255
        ctx.f13 = Lfs(base, U32(ctx.r11 + Low(race_hud::words::kNeedleOffset)));  // lfs f13,-2272(r11)
        ctx.f0 = Fadds(ctx.f0, ctx.f13);                                    // fadds f0,f0,f13
    }
    hws::StoreNodeFloat(base, node, nd::kAngle, ctx.f0);                    // stfs f0,36(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// One input value, s16 at `at` of the input record in r28, scaled to f1.
void InputValue(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r28) + at));                    // lha r11,at(r28)
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + hws::kConversion, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    ctx.r11 = Lis(w::kInputScale);                                          // lis r11,-32256
    ctx.f13 = Lfs(base, U32(ctx.r11 + Low(w::kInputScale)));                // lfs f13,11220(r11)
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);                                        // fmuls f1,f0,f13
}

}  // namespace

// sub_82217AC8 RaceHud::UpdateMovie22Gauges(r3 view) -> r3 0: the toggle on
// the menu button (S +0 flipped, node (-1, 3) shown by it); then, V the
// bound vehicle and I the racer's input record: the speed, the slots, the
// gear, the main needle, the level bar, the second needle, the entry flag
// and the three input bars.
PPC_FUNC_IMPL(__imp__sub_82217AC8) {
    guest_frames::Open(ctx, base, kTickFrame, kTickSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + v::kList);                         // lwz r3,4(r31)
    Call(ctx, base, &sub_8220BF00, fn::kUpdate + sites::kButton);           // bl MenuList::ButtonPressed
    if (U32(ctx.r3) != 0) {                                                 // cmpwi r3,0; beq
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + v::kState);                   // lwz r11,0(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + s::kToggle);                  // lwz r10,0(r11)
        ctx.r10 = U32(ctx.r10) ^ 1u;                                        // xori r10,r10,1
        PPC_STORE_U32(U32(ctx.r11) + s::kToggle, U32(ctx.r10));             // stw r10,0(r11)
        ctx.r30 = hws::FindMovie(ctx, base, n::kMovie, fn::kUpdate + sites::kToggleMovie);
        const uint32_t node = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, n::kPanel,
                                            fn::kUpdate + sites::kToggleNode);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + v::kState);                   // lwz r11,0(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + s::kToggle);                  // lwz r11,0(r11)
        hws::StoreNode(base, node, nd::kVisible, U32(ctx.r11));             // stw r11,80(r3)
    }
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + v::kState);                       // lwz r30,0(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r30) + s::kVehicle);                     // lwz r29,240(r30)
    // qel-fix: a racer bound while the vehicle table was missing has a
    // vehicle of 0; every readout below reads through it, so the cluster
    // shows nothing for that racer.
    if (U32(ctx.r29) != 0) {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + s::kRacerLowByte);             // lbz r11,263(r30)
        ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);                                // slwi r11,r11,2
        ctx.r10 = Lis(en::kCarInputs);                                      // lis r10,-32148
        ctx.r10 = U32(ctx.r10 + Low(en::kCarInputs));                       // addi r10,r10,23344
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                     // lwzx r28,r11,r10
        ctx.r3 = U32(ctx.r29);                                              // mr r3,r29
        Call(ctx, base, &sub_820C0128, fn::kUpdate + sites::kSpeed);        // bl Vehicle::GetSpeedKmh
        ctx.f0 = Lfd(base, race_hud::words::kSpeedUnit);                    // lfd f0,-23280(r11)
        ctx.f0 = Frsp(Fmul(ctx.f1, ctx.f0));                                // fmul f0,f1,f0; frsp f0,f0
        ctx.r4 = hws::Truncate(ctx, base, ctx.f0);                          // fctiwz; stfd; lwz r4,84(r1)
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, &sub_82216E00, fn::kUpdate + sites::kShowSpeed);    // bl GaugeView::ShowSpeed
        ctx.f13 = Lfs(base, U32(ctx.r29) + rd::kSlotInteger);               // lfs f13,6256(r29)
        ctx.r4 = hws::Truncate(ctx, base, ctx.f13);                         // fctiwz; stfd; lwz r4
        ctx.f12 = Lfs(base, U32(ctx.r29) + rd::kSlotInteger150);            // lfs f12,6252(r29)
        ctx.r5 = hws::Truncate(ctx, base, ctx.f12);                         // fctiwz; stfd; lwz r5
        ctx.f1 = Lfs(base, U32(ctx.r29) + rd::kSlotDecimal);                // lfs f1,6260(r29)
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_82217A30, fn::kUpdate + sites::kSlots);        // bl GaugeView::UpdateSlots
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r29) + rd::kGear);                    // lwz r4,2252(r29)
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_82217460, fn::kUpdate + sites::kGear);         // bl GaugeView::SetGear
        ctx.r3 = U32(ctx.r29);
        Call(ctx, base, &sub_820C0140, fn::kUpdate + sites::kFloat2224);    // bl Vehicle::Float2224
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_822173E8, fn::kUpdate + sites::kNeedle);       // bl GaugeView::SetMainNeedle
        ctx.f1 = Lfs(base, U32(ctx.r29) + rd::kLevel);                      // lfs f1,2420(r29)
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_822175A0, fn::kUpdate + sites::kBar);          // bl GaugeView::SetBar
        ctx.f1 = Lfs(base, U32(ctx.r29) + rd::kSecondNeedle);               // lfs f1,2944(r29)
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_82217538, fn::kUpdate + sites::kSecond);       // bl GaugeView::SetSecondNeedle
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rd::kCarEntry);               // lwz r11,5712(r29)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + rd::kEntryFlag);               // lwz r4,3892(r11)
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_822174E0, fn::kUpdate + sites::kFlag);         // bl GaugeView::ShowEntryFlag
        uint32_t site = fn::kUpdate + sites::kFirstInput;
        PPCFunc* const bars[] = {&sub_82217638, &sub_82217690, &sub_822176E8};
        for (uint32_t k = 0; k < 3; ++k) {
            InputValue(ctx, base, en::kInputs[k]);
            ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
            Call(ctx, base, bars[k], site);                                 // bl the input bar
            site += sites::kInputStride;
        }
    }
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kTickFrame, kTickSaved);
}

// sub_822173E8 GaugeView::SetMainNeedle(r3 view, f1 x): the main gauge set
// to x; node (7, 7) turned to its output plus the needle offset word.
PPC_FUNC_IMPL(__imp__sub_822173E8) { Needle(ctx, base, s::kMainGauge, n::kMainNeedle, true, fn::kSetMainNeedle); }

// sub_82217538 GaugeView::SetSecondNeedle(r3 view, f1 x): the second gauge
// set to x; node (7, 5) turned to its output.
PPC_FUNC_IMPL(__imp__sub_82217538) {
    Needle(ctx, base, s::kSecondGauge, n::kSecondNeedle, false, fn::kSetSecondNeedle);
}

// sub_82217460 GaugeView::SetGear(r3 view, r4 g): node (-1, 23)'s picture 5
// for neutral, 6 below it, 7 for the sixth gear, g - 1 otherwise.
PPC_FUNC_IMPL(__imp__sub_82217460) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r4);                                                  // mr r31,r4
    FindClusterMovie(ctx, base, fn::kSetGear + sites::kMovie);
    if (U32(ctx.r31) == 0) {                                                // cmpwi r31,0; bne
        ctx.r31 = gr::kNeutral;                                             // li r31,5
    } else if (S32(ctx.r31) < 0) {                                          // bge
        ctx.r31 = gr::kReverse;                                             // li r31,6
    } else if (U32(ctx.r31) == 6) {                                         // cmpwi r31,6; bne
        ctx.r31 = gr::kSixth;                                               // li r31,7
    } else {
        ctx.r31 = U32(ctx.r31 - 1);                                         // addi r31,r31,-1
    }
    StoreAt(ctx, base, nd::kTopLevel, n::kGear, nd::kPicture, fn::kSetGear);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822174E0 GaugeView::ShowEntryFlag(r3 view, r4 w): node (-1, 25) shown by w.
PPC_FUNC_IMPL(__imp__sub_822174E0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r4);                                                  // mr r31,r4
    FindClusterMovie(ctx, base, fn::kShowEntryFlag + sites::kMovie);
    StoreAt(ctx, base, nd::kTopLevel, n::kEntryFlag, nd::kVisible, fn::kShowEntryFlag);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822176E8 GaugeView::SetInputBar(r3 view, f1 x): node (-1, 15)'s float
// +12 = 188 - (whole part of -x times the bar's scale word).
PPC_FUNC_IMPL(__imp__sub_822176E8) {
    guest_frames::Open(ctx, base, kFrame, kSaved, 1);
    ctx.f31 = Fneg(ctx.f1);                                                 // fneg f31,f1
    FindClusterMovie(ctx, base, fn::kSetInputBar + sites::kMovie);
    const uint32_t node = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, n::kInputBar,
                                        fn::kSetInputBar + sites::kNode);
    ctx.r11 = Lis(w::kInputBarScale);                                       // lis r11,-32255
    ctx.f0 = Lfs(base, U32(ctx.r11 + Low(w::kInputBarScale)));              // lfs f0,872(r11)
    ctx.f0 = Fmuls(ctx.f31, ctx.f0);                                        // fmuls f0,f31,f0
    ctx.r11 = hws::Truncate(ctx, base, ctx.f0);                             // fctiwz; stfd; lwz r11
    ctx.r11 = U32(n::kInputBase - U32(ctx.r11));                            // subfic r11,r11,188
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + hws::kConversion, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    hws::StoreNodeFloat(base, node, n::kInputOffset, ctx.f0);               // stfs f0,12(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved, 1);
}

// sub_82217380 GaugeView::ShowSlot(r3 view, r4 k, r5 flag): the slot's
// group (7, k + 12) and unit node (7, k + 9) shown by flag.
PPC_FUNC_IMPL(__imp__sub_82217380) {
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved);
    ctx.r29 = U32(ctx.r4);                                                  // mr r29,r4
    ctx.r31 = U32(ctx.r5);                                                  // mr r31,r5
    FindClusterMovie(ctx, base, fn::kShowSlot + sites::kSlotMovie);
    uint32_t node = hws::FindNode(ctx, base, ctx.r30, n::kDialItem, U32(ctx.r29 + n::kFirstSlotGroup),
                                  fn::kShowSlot + sites::kSlotGroup);
    hws::StoreNode(base, node, nd::kVisible, U32(ctx.r31));                 // stw r31,80(r3)
    node = hws::FindNode(ctx, base, ctx.r30, n::kDialItem, U32(ctx.r29 + n::kFirstSlotUnit),
                         fn::kShowSlot + sites::kSlotUnit);
    hws::StoreNode(base, node, nd::kVisible, U32(ctx.r31));                 // stw r31,80(r3)
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved);
}

// sub_82216FD0 GaugeView::ShowSlotDecimal(r3 view, r4 k, f1 v): a value from
// the empty value up to (not including) the tenths multiplier as digits, the
// point and the tenths in the group (7, k + 12); the unit node blank.
PPC_FUNC_IMPL(__imp__sub_82216FD0) {
    if (!hws::SlotDecimalInRange(ctx, base)) return;
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved, 1);
    ctx.r25 = U32(ctx.r4);                                                  // mr r25,r4
    hws::SlotDecimalParts(ctx, base);
    FindClusterMovie(ctx, base, fn::kShowSlotDecimal + sites::kRowMovie);
    hws::DecimalRow(ctx, base, n::kDialItem, fn::kShowSlotDecimal + sites::kRowGroup,
                    fn::kShowSlotDecimal + sites::kRowChild);
    const uint32_t unit = hws::FindNode(ctx, base, ctx.r30, n::kDialItem, U32(ctx.r25 + n::kFirstSlotUnit),
                                        fn::kShowSlotDecimal + sites::kRowUnit);
    hws::StoreNode(base, unit, nd::kPicture, nd::kBlank);                   // li r11,0; stw r11,108(r3)
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved, 1);
}

// sub_82217168 GaugeView::ShowSlotInteger(r3 view, r4 q, r5 k): a value
// below 120 (unsigned) in the group (7, k + 12), the unit node showing
// picture 1; others change nothing.
PPC_FUNC_IMPL(__imp__sub_82217168) {
    constexpr uint32_t kLimit = 120, kUnitPicture = 1;
    if (U32(ctx.r4) >= kLimit) return;                                      // cmplwi r4,120; bgelr
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved);
    ctx.r26 = U32(ctx.r4);                                                  // mr r26,r4
    ctx.r31 = U32(ctx.r5);                                                  // mr r31,r5
    ctx.r25 = n::kDialItem;                                                 // li r25,7
    FindClusterMovie(ctx, base, fn::kShowSlotInteger + sites::kRowMovie);
    hws::IntegerRow(ctx, base, U32(ctx.r31 + n::kFirstSlotGroup), fn::kShowSlotInteger + sites::kRowGroup,
                    fn::kShowSlotInteger + sites::kRowChild);
    const uint32_t unit = hws::FindNode(ctx, base, ctx.r30, n::kDialItem, U32(ctx.r31 + n::kFirstSlotUnit),
                                        fn::kShowSlotInteger + sites::kRowUnit);
    ctx.r11 = kUnitPicture;                                                 // li r11,1
    hws::StoreNode(base, unit, nd::kPicture, U32(ctx.r11));                 // stw r11,108(r3)
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved);
}
