// Translated functions: the panel's car readouts. The gear picture and the
// second needle follow the car each tick; at the binding the first dial's
// filter starts from the car's float +2420, the dials take their curves from
// the title's tables by the car's model and their face by its class, and the
// car icons fill three slots from the car entry's kind words.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_panel.h"

PPC_FUNC(sub_82212118);  // HudGauge::Set (DialCurve::Evaluate)
PPC_FUNC(sub_82212D08);  // HudPanel::ShowSlot (the icon step)

namespace hws = hud_widget_steps;
namespace rp = race_hud::panel;
namespace nd = race_hud::node;
namespace hp = race_hud_panel;
namespace pn = race_hud_panel::panel;
namespace rd = race_hud_panel::readouts;
namespace car = race_hud_panel::car;
namespace fn = race_hud_panel::fn;

using namespace ppc_ops;

namespace {

// SetGear, the second needle: r31 saved. SetUpDials: r28 to r31 saved, the
// three candidate curves copied to 96(r1). SetUpCarIcons: r27 to r31 saved.
constexpr uint32_t kFrame = 96, kSaved = 1;
constexpr uint32_t kCurveCopy = 96, kDialsFrame = kCurveCopy + rd::kCurveCount * rd::kGaugeBytes + 48, kDialsSaved = 4;
constexpr uint32_t kIconsFrame = 112, kIconsSaved = 5;

// The words of a 112-byte curve from one guest address to another, through
// r11.
void CopyCurve(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < rd::kGaugeBytes; k += 4) {
        ctx.r11 = PPC_LOAD_U32(from + k);                                   // lwz r11,k(from)
        PPC_STORE_U32(to + k, U32(ctx.r11));                                // stw r11,k(to)
    }
}

// addi r3,r31,curve; lis r11; lfs f1,zero(r11); bl HudGauge::Set: a curve
// evaluated at the empty value.
void EvaluateAtZero(PPCContext& ctx, uint8_t* base, uint32_t curve, uint32_t site) {
    ctx.r3 = U32(ctx.r31 + curve);
    ctx.r11 = Lis(hp::words::kZero);
    ctx.f1 = Lfs(base, U32(ctx.r11 + Low(hp::words::kZero)));
    Call(ctx, base, &sub_82212118, site);
}

}  // namespace

// sub_82212668 HudPanel::CopyVehicleFloat (ResetDialValue)(r3 panel): +404
// and +408 = the vehicle's float +2420, +412 = the empty value.
PPC_FUNC_IMPL(__imp__sub_82212668) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + rp::kVehicle);                     // lwz r11,440(r3)
    ctx.f0 = Lfs(base, U32(ctx.r11) + race_hud::readouts::kLevel);          // lfs f0,2420(r11)
    Stfs(base, U32(ctx.r3) + rp::kLevel, ctx.f0);                           // stfs f0,404(r3)
    Stfs(base, U32(ctx.r3) + rp::kLevelFull, ctx.f0);                       // stfs f0,408(r3)
    ctx.r11 = Lis(hp::words::kZero);                                        // lis r11,-32256
    ctx.f0 = Lfs(base, U32(ctx.r11 + Low(hp::words::kZero)));               // lfs f0,2612(r11)
    Stfs(base, U32(ctx.r3) + rp::kLevelEmpty, ctx.f0);                      // stfs f0,412(r3)
}

// sub_82212DB0 HudPanel::SetGear(r3 panel, r4 gear): node (-1, 11) of movie
// 0 shows 6 for a reverse gear, 5 for neutral, 7 for gear 6 and gear - 1
// for every other.
PPC_FUNC_IMPL(__imp__sub_82212DB0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r4);                                                  // mr r31,r4
    const uint32_t node = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r3) + rp::kMovie0), nd::kTopLevel,
                                        rd::kGearField, fn::kSetGear + 0x20);
    if (static_cast<int32_t>(ctx.r31) < 0) {                                // cmpwi r31,0; bge
        ctx.r11 = 6;                                                        // li r11,6
    } else if (U32(ctx.r31) == 0) {                                         // bne
        ctx.r11 = 5;                                                        // li r11,5
    } else if (U32(ctx.r31) == 6) {                                         // cmpwi r31,6; bne
        ctx.r11 = 7;                                                        // li r11,7
    } else {
        ctx.r11 = U32(ctx.r31 - 1);                                         // addi r11,r31,-1
    }
    hws::StoreNode(base, node, nd::kPicture, U32(ctx.r11));                 // stw r11,108(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82212E18 HudPanel::SetSecondNeedle (UpdateDialB)(r3 panel, f1 value):
// the second curve evaluated at the value; its output into the float +36
// of node (0, 5) of movie 0.
PPC_FUNC_IMPL(__imp__sub_82212E18) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = U32(ctx.r31 + rp::kSecondGauge);                               // addi r3,r31,132
    Call(ctx, base, &sub_82212118, fn::kSecondNeedle + 0x18);               // bl HudGauge::Set
    const uint32_t node = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie0), 0, rd::kNeedleField,
                                        fn::kSecondNeedle + 0x2C);
    ctx.f0 = Lfs(base, U32(ctx.r31) + pn::kSecondOutput);                   // lfs f0,232(r31)
    hws::StoreNodeFloat(base, node, nd::kAngle, ctx.f0);                    // stfs f0,36(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82213C90 HudPanel::SetUpFromEntry (SetUpDials)(r3 panel): the race
// data's car entry of the panel's racer gives the class k (below 3, 3 to 6,
// 7 and above) and the model m; the dial table's row of m names one of the
// three candidate curves, copied into the first dial and evaluated at the
// empty value, and the face picture of node (0, 8) of movie 0 for class k;
// the second dial takes the second curve, evaluated the same way. The
// caller's f1 is not read.
PPC_FUNC_IMPL(__imp__sub_82213C90) {
    guest_frames::Open(ctx, base, kDialsFrame, kDialsSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = Lis(race_hud::setup::kRaceData);                              // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_hud::setup::kRaceData)));  // lwz r11,23340(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRacer);                      // lwz r10,16(r31)
    ctx.r10 = U32(Mullw(ctx.r10, car::kEntryBytes));                        // mulli r10,r10,3936
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                       // add r11,r11,r10
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + car::kRaceDataEntries + car::kClass);  // lwz r10,1704(r11)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r11) + car::kRaceDataEntries + car::kModel);  // lwz r29,60(r11)
    if (static_cast<int32_t>(ctx.r10) < rd::kClassOne) ctx.r30 = 0;         // cmpwi r10,3; bge; li r30,0
    else if (static_cast<int32_t>(ctx.r10) < rd::kClassTwo) ctx.r30 = 1;    // cmpwi r10,7; bge; li r30,1
    else ctx.r30 = 2;                                                       // li r30,2
    for (uint32_t c = 0; c < rd::kCurveCount; ++c)
        CopyCurve(ctx, base, U32(ctx.r1) + kCurveCopy + c * rd::kGaugeBytes, rd::kCurves + c * rd::kGaugeBytes);
    // qel-fix: the model comes from the car entry, which a replay image
    // brings from a file; a model without a row of the dial table (or a row
    // naming no candidate) reads past the table, so it takes row 0.
    if (U32(ctx.r29) >= rd::kDialRows) {
        base::Log(base::LogLevel::kWarning, "HudPanel::SetUpDials: car model {} has no dial row; row 0 is used",
                  static_cast<int32_t>(U32(ctx.r29)));
        ctx.r29 = 0;
    }
    ctx.r28 = U32(rd::kDialTable + Mullw(ctx.r29, rd::kDialRowBytes));      // lis; addi; slwi r29,r29,4; add r28
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28));                                   // lwz r11,0(r28)
    if (U32(ctx.r11) >= rd::kCurveCount) {
        base::Log(base::LogLevel::kWarning, "HudPanel::SetUpDials: dial row {} names curve {}; curve 0 is used",
                  static_cast<int32_t>(U32(ctx.r29)), static_cast<int32_t>(U32(ctx.r11)));
        ctx.r11 = 0;
    }
    ctx.r11 = U32(Mullw(ctx.r11, rd::kGaugeBytes));                         // mulli r11,r11,112
    CopyCurve(ctx, base, U32(ctx.r31) + rp::kMainGauge, U32(ctx.r1 + kCurveCopy + ctx.r11));
    EvaluateAtZero(ctx, base, rp::kMainGauge, fn::kSetUpDials + 0xA0);
    const uint32_t face = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie0), 0, rd::kFaceField,
                                        fn::kSetUpDials + 0xB8);
    ctx.r11 = U32(ctx.r28 + rd::kDialFaces + 4 * ctx.r30);                  // slwi r11,r30,2; add r11,r11,r28
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11));                                   // lwz r11,4(r11)
    hws::StoreNode(base, face, nd::kPicture, U32(ctx.r11));                 // stw r11,108(r3)
    CopyCurve(ctx, base, U32(ctx.r31) + rp::kSecondGauge, rd::kSecondCurve);
    EvaluateAtZero(ctx, base, rp::kSecondGauge, fn::kSetUpDials + 0x108);
    guest_frames::Close(ctx, base, kDialsFrame, kDialsSaved);
}

// sub_82213DB0 HudPanel::SetUpFromVehicle (SetUpCarIcons)(r3 panel): from
// the vehicle's car entry, kind 1 (or model 10) sets the indicator +476 and
// kinds 2, 3 and 4 the flags F1 to F3; the slots +488, +484, +480 in that
// order each take the index of the first flag still set (clearing it) or
// -1; icon position p shows while slot +480 + 4p holds an icon; node (0, 1)
// of movie 0 = switch 2 AND the indicator.
PPC_FUNC_IMPL(__imp__sub_82213DB0) {
    guest_frames::Open(ctx, base, kIconsFrame, kIconsSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kVehicle);                    // lwz r11,440(r31)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11) + race_hud::readouts::kCarEntry);   // lwz r30,5712(r11)
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + pn::kIndicator, U32(ctx.r10));             // stw r10,476(r31)
    ctx.r27 = ctx.r28 = ctx.r29 = 0;                                        // li r27..r29,0: F1, F2, F3
    for (uint32_t k = 0; k < car::kKindCount; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + car::kKinds + car::kKindStride * k);  // lwz r11,1832+12k(r30)
        switch (U32(ctx.r11)) {                                             // cmplwi r11,4; bgt; jump table
            case 1: ctx.r10 = 1; PPC_STORE_U32(U32(ctx.r31) + pn::kIndicator, 1u); break;
            case 2: ctx.r27 = 1; break;
            case 3: ctx.r28 = 1; break;
            case 4: ctx.r29 = 1; break;
            default: break;
        }
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + car::kModel);                     // lwz r11,12(r30)
    if (U32(ctx.r11) == car::kIndicatorModel)                               // cmpwi r11,10; bne
        PPC_STORE_U32(U32(ctx.r31) + pn::kIndicator, 1u);                   // li r11,1; stw r11,476(r31)
    for (const uint32_t slot : {pn::kSlot2, pn::kSlot1, pn::kSlot0}) {
        ctx.r11 = static_cast<uint64_t>(-1);                                // li r11,-1
        if (U32(ctx.r27) != 0) {                                            // cmpwi r27,0; beq
            ctx.r11 = 0;
            ctx.r27 = 0;
        } else if (U32(ctx.r28) != 0) {                                     // cmpwi r28,0; beq
            ctx.r11 = 1;
            ctx.r28 = 0;
        } else if (U32(ctx.r29) != 0) {                                     // cmpwi r29,0; beq
            ctx.r11 = 2;
            ctx.r29 = 0;
        }
        PPC_STORE_U32(U32(ctx.r31) + slot, U32(ctx.r11));                   // stw r11,slot(r31)
    }
    for (uint32_t p = 0; p < 3; ++p) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pn::kSlot0 + 4 * p);          // lwz r11,480+4p(r31)
        ctx.r5 = U32(ctx.r11) <= 2 ? 1u : 0u;                               // cmplwi r11,2; li r5,1 or 0
        ctx.r4 = p;                                                         // li r4,p
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, &sub_82212D08, fn::kSetUpCarIcons + 0xD0 + 0x14 * p);  // bl HudPanel::ShowSlot
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pn::kSwitch2);                    // lwz r11,8(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + pn::kIndicator);                  // lwz r10,476(r31)
    ctx.r11 = U32(ctx.r11 & ctx.r10);                                       // and r11,r11,r10
    hws::SetVisible(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie0), 0, hp::movies::kIndicatorField, U32(ctx.r11),
                    fn::kSetUpCarIcons + 0x150);
    guest_frames::Close(ctx, base, kIconsFrame, kIconsSaved);
}
