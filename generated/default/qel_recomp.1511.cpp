// Translated functions: the panel's per-tick vehicle readouts and its track
// zones. The speed readout shows the car's speed, slots, gear, needles, level
// bar and flag node, then runs the zone step: the zones updated, their
// markers and the zone name shown, except on the courses without zones. The
// zone set-up picks the course's marker table by the layout index and
// creates the zones. The split rows show a lap record's running total.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

PPC_FUNC(sub_820C0128);  // Vehicle::GetSpeedKmh
PPC_FUNC(sub_820C0140);  // Vehicle::Float2224
PPC_FUNC(sub_82214260);  // HudPanel::ShowSpeedDigits
PPC_FUNC(sub_82215160);  // HudPanel::UpdateSlots
PPC_FUNC(sub_82212DB0);  // HudPanel::SetGear
PPC_FUNC(sub_82212D58);  // HudPanel::SetMainNeedle
PPC_FUNC(sub_82214698);  // HudPanel::SetLevelBar
PPC_FUNC(sub_82212E18);  // HudPanel::SetSecondNeedle
PPC_FUNC(sub_82214718);  // HudPanel::UpdateZones
PPC_FUNC(sub_8228BD30);  // TrackZones::Update
PPC_FUNC(sub_82212F00);  // HudPanel::UpdateZoneMarkers
PPC_FUNC(sub_82213510);  // HudPanel::ShowZoneName
PPC_FUNC(sub_8228F408);  // RaceData::LayoutIndex
PPC_FUNC(sub_8228E788);  // TrackZones::Create

namespace hws = hud_widget_steps;
namespace p = race_hud::panel;
namespace nd = race_hud::node;
namespace rd = race_hud::readouts;
namespace zn = race_hud::zones;
namespace w = race_hud::words;
namespace fn = race_hud::fn;

using namespace ppc_ops;

namespace {

// r29 to r31 saved; the conversion doubleword at 80(r1).
constexpr uint32_t kFrame = 128, kSaved = 3;

namespace sites {
inline constexpr uint32_t kSpeed = 0x20, kDigits = 0x48, kSlots = 0x80, kGear = 0x90, kFloat2224 = 0x98;
inline constexpr uint32_t kNeedle = 0xA0, kLevel = 0xB0, kSecond = 0xC0, kFlagNode = 0xE0, kZones = 0x108;
inline constexpr uint32_t kZonesUpdate = 0x40, kZoneMarkers = 0x4C, kZoneName = 0x54;
inline constexpr uint32_t kLayoutIndex = 0x18, kCreate = 0x48;
}  // namespace sites

}  // namespace

// sub_822153A0 HudPanel::UpdateSpeed(r3 panel, r4 hold), V the vehicle at
// +440: the speed digits of (float)(km/h x the double at 0x8200A510); the
// slots (whole parts of V.f6252 and V.f6256, and V.f6260); the gear (V +2252);
// the main needle (Vehicle::Float2224); the level bar (V.f2420); the second
// needle (V.f2944); node (-1, 13) of movie 0 shown by the car entry's word
// +3892; then the zone step with hold.
PPC_FUNC_IMPL(__imp__sub_822153A0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + p::kVehicle);                     // lwz r29,440(r31)
    ctx.r3 = U32(ctx.r29);                                                  // mr r3,r29
    Call(ctx, base, &sub_820C0128, fn::kUpdateSpeed + sites::kSpeed);       // bl Vehicle::GetSpeedKmh
    ctx.f0 = Lfd(base, w::kSpeedUnit);                                      // lfd f0,-23280(r11)
    ctx.f0 = Frsp(Fmul(ctx.f1, ctx.f0));                                    // fmul f0,f1,f0; frsp f0,f0
    ctx.r4 = hws::Truncate(ctx, base, ctx.f0);                              // fctiwz f0,f0; stfd; lwz r4,84(r1)
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82214260, fn::kUpdateSpeed + sites::kDigits);      // bl HudPanel::ShowSpeedDigits
    ctx.f13 = Lfs(base, U32(ctx.r29) + rd::kSlotInteger150);                // lfs f13,6252(r29)
    ctx.r4 = hws::Truncate(ctx, base, ctx.f13);                             // fctiwz; stfd; lwz r4
    ctx.f12 = Lfs(base, U32(ctx.r29) + rd::kSlotInteger);                   // lfs f12,6256(r29)
    ctx.r5 = hws::Truncate(ctx, base, ctx.f12);                             // fctiwz; stfd; lwz r5
    ctx.f1 = Lfs(base, U32(ctx.r29) + rd::kSlotDecimal);                    // lfs f1,6260(r29)
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82215160, fn::kUpdateSpeed + sites::kSlots);       // bl HudPanel::UpdateSlots
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r29) + rd::kGear);                        // lwz r4,2252(r29)
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82212DB0, fn::kUpdateSpeed + sites::kGear);        // bl HudPanel::SetGear
    ctx.r3 = U32(ctx.r29);                                                  // mr r3,r29
    Call(ctx, base, &sub_820C0140, fn::kUpdateSpeed + sites::kFloat2224);   // bl Vehicle::Float2224
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82212D58, fn::kUpdateSpeed + sites::kNeedle);      // bl HudPanel::SetMainNeedle
    ctx.f1 = Lfs(base, U32(ctx.r29) + rd::kLevel);                          // lfs f1,2420(r29)
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82214698, fn::kUpdateSpeed + sites::kLevel);       // bl HudPanel::SetLevelBar
    ctx.f1 = Lfs(base, U32(ctx.r29) + rd::kSecondNeedle);                   // lfs f1,2944(r29)
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82212E18, fn::kUpdateSpeed + sites::kSecond);      // bl HudPanel::SetSecondNeedle
    const uint32_t flag = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0), nd::kTopLevel,
                                        rd::kFlagField, fn::kUpdateSpeed + sites::kFlagNode);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rd::kCarEntry);                   // lwz r11,5712(r29)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rd::kEntryFlag);                  // lwz r11,3892(r11)
    hws::StoreNode(base, flag, nd::kVisible, U32(ctx.r11));                 // stw r11,80(r3)
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    Call(ctx, base, &sub_82214718, fn::kUpdateSpeed + sites::kZones);       // bl HudPanel::UpdateZones
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82214718 HudPanel::UpdateZones(r3 panel, r4 hold): nothing on courses
// 8, 9 and 10 (RaceData +4); otherwise the zones updated, their markers
// (panel, hold) and the zone name.
PPC_FUNC_IMPL(__imp__sub_82214718) {
    ctx.r11 = Lis(zn::kRaceData);                                           // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(zn::kRaceData)));              // lwz r11,23340(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + zn::kCourse);                     // lwz r11,4(r11)
    ctx.r10 = U32(ctx.r11 - zn::kFirstBareCourse);                          // addi r10,r11,-8
    if (U32(ctx.r10) <= zn::kLastBareCourse - zn::kFirstBareCourse) return;  // cmplwi r10,2; blelr
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r11 = Lis(zn::kPointer);                                            // lis r11,-32127
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + Low(zn::kPointer)));                // lwz r3,25068(r11)
    Call(ctx, base, &sub_8228BD30, fn::kUpdateZones + sites::kZonesUpdate);  // bl TrackZones::Update
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    Call(ctx, base, &sub_82212F00, fn::kUpdateZones + sites::kZoneMarkers);  // bl HudPanel::UpdateZoneMarkers
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82213510, fn::kUpdateZones + sites::kZoneName);    // bl HudPanel::ShowZoneName
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822122B0 HudPanel::SetUpZones(r3 panel): +420 = the marker table of
// the layout index (index -1 takes index 2's table); the zones created; +416
// = -1, +428 = -1, +424 = 1.
PPC_FUNC_IMPL(__imp__sub_822122B0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Call(ctx, base, &sub_8228F408, fn::kSetUpZones + sites::kLayoutIndex);  // bl RaceData::LayoutIndex
    // cmplwi r3,23; bgt: the default case; the jump table's case loads its
    // table's address (lis r11,hi; addi r11,r11,lo).
    ctx.r11 = U32(ctx.r3) < zn::kMarkerTableCount ? zn::kMarkerTables[U32(ctx.r3)] : zn::kNoLayoutTable;
    PPC_STORE_U32(U32(ctx.r31) + p::kZoneTable, U32(ctx.r11));              // stw r11,420(r31)
    Call(ctx, base, &sub_8228E788, fn::kSetUpZones + sites::kCreate);       // bl TrackZones::Create
    ctx.r11 = static_cast<uint64_t>(-1);                                    // li r11,-1
    PPC_STORE_U32(U32(ctx.r31) + p::kZoneMarkerState, U32(ctx.r11));        // stw r11,416(r31)
    PPC_STORE_U32(U32(ctx.r31) + p::kZoneShown, U32(ctx.r11));              // stw r11,428(r31)
    ctx.r10 = 1;                                                            // li r10,1
    PPC_STORE_U32(U32(ctx.r31) + p::kZonesSetUp, U32(ctx.r10));             // stw r10,424(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

PPC_FUNC(sub_820FF458);  // RaceTime::Add
PPC_FUNC(sub_820FF790);  // RaceTime::Clamp
PPC_FUNC(sub_82213968);  // HudPanel::ShowTimeRow (SetTimeDigitsAlt)

namespace {

// r27 to r31 saved; the running total at 80(r1).
constexpr uint32_t kSplitsFrame = 128, kSplitsSaved = 5, kTotal = 80;

namespace split_sites {
inline constexpr uint32_t kClamp = 0x50, kAdd = 0x5C, kRow = 0x74, kBlank = 0x98;
}  // namespace split_sites

}  // namespace

// sub_82214BA8 HudPanel::ShowSplits(r3 panel, r4 lap record L): a running
// total of L's first L.u60 splits (each clamped) shown row by row on movie 12
// from the base fields 41, 49, 57 and 65; the rows past the count show
// picture 0 on their seven nodes.
PPC_FUNC_IMPL(__imp__sub_82214BA8) {
    guest_frames::Open(ctx, base, kSplitsFrame, kSplitsSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r27 = 0;                                                            // li r27,0
    PPC_STORE_U32(U32(ctx.r1) + kTotal, U32(ctx.r27));                      // stw r27,80(r1)
    ctx.r29 = 0;                                                            // li r29,0
    ctx.r28 = rd::kFirstSplitField;                                         // li r28,41
    while (U32(ctx.r29) < rd::kSplitRows) {                                 // cmpwi r29,4; blt
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rd::kSplitCount);             // lwz r11,60(r30)
        if (static_cast<int32_t>(ctx.r29) < static_cast<int32_t>(ctx.r11)) {  // cmpw r29,r11; bge
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + 4 * U32(ctx.r29));         // rlwinm r11,r29,2; lwzx r3,r11,r30
            Call(ctx, base, &sub_820FF790, fn::kShowSplits + split_sites::kClamp);  // bl RaceTime::Clamp
            ctx.r4 = U32(ctx.r3);                                           // mr r4,r3
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r1) + kTotal);                    // lwz r3,80(r1)
            Call(ctx, base, &sub_820FF458, fn::kShowSplits + split_sites::kAdd);  // bl RaceTime::Add
            PPC_STORE_U32(U32(ctx.r1) + kTotal, U32(ctx.r3));               // stw r3,80(r1)
            ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
            ctx.r4 = U32(ctx.r1) + kTotal;                                  // addi r4,r1,80
            ctx.r5 = U32(ctx.r28);                                          // mr r5,r28
            Call(ctx, base, &sub_82213968, fn::kShowSplits + split_sites::kRow);  // bl HudPanel::ShowTimeRow
        } else {
            ctx.r27 = 0;                                                    // li r27,0
            while (U32(ctx.r27) < rd::kSplitDigits) {                       // cmpwi r27,7; blt
                const uint32_t node = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + p::kMovie12), nd::kTopLevel,
                                                    U32(ctx.r28 + ctx.r27), fn::kShowSplits + split_sites::kBlank);
                ctx.r11 = nd::kBlank;                                       // li r11,0
                hws::StoreNode(base, node, nd::kPicture, U32(ctx.r11));     // stw r11,108(r3)
                ctx.r27 = U32(ctx.r27 + 1);                                 // addi r27,r27,1
            }
        }
        ctx.r29 = U32(ctx.r29 + 1);                                         // addi r29,r29,1
        ctx.r28 = U32(ctx.r28 + rd::kSplitFieldStride);                     // addi r28,r28,8
    }
    guest_frames::Close(ctx, base, kSplitsFrame, kSplitsSaved);
}
