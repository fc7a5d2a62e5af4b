// Translated functions: the gauge cluster's set-up. Binding a racer keeps
// its index and vehicle, sets the needles and the dial face for its car
// (the model's template and the car's class), its slots and the panel
// toggle; the car's class compares its curve value with two shares of its
// object record's float; the view's release frees its list and records.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "once_since_reset.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_gauges.h"

PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_82216C40);  // GaugeView::SetUpForCar
PPC_FUNC(sub_822178A0);  // GaugeView::SetUpSlots
PPC_FUNC(sub_82216D78);  // GaugeView::ApplyToggle
PPC_FUNC(sub_82216B08);  // GaugeView::CarClass
PPC_FUNC(sub_82212118);  // HudGauge::Set
PPC_FUNC(sub_820C4550);  // Object::Record1888
PPC_FUNC(sub_820AEF80);  // CarData::CarData
PPC_FUNC(sub_820CD5C8);  // Car::ToVehicleSetup
PPC_FUNC(sub_820CE7D8);  // CurvePair::SetUpperLimit
PPC_FUNC(sub_8220BBB0);  // MenuList::FreeItems
PPC_FUNC(sub_825A70E8);  // operator delete

namespace hws = hud_widget_steps;
namespace g = race_hud_gauges;
namespace v = race_hud_gauges::view;
namespace s = race_hud_gauges::state;
namespace n = race_hud_gauges::nodes;
namespace w = race_hud_gauges::words;
namespace cc = race_hud_gauges::car_class;
namespace en = race_hud_gauges::entries;
namespace fn = race_hud_gauges::fn;
namespace nd = race_hud::node;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112, kSaved = 2;
// SetUpForCar: the three templates copied to 96(r1); r27 to r31 saved.
constexpr uint32_t kTemplatesAt = 96, kTemplatesBytes = w::kTemplateCount * race_hud::gauge::kBytes;
constexpr uint32_t kSetUpFrame = 480, kSetUpSaved = 5;
static_assert(kTemplatesAt + kTemplatesBytes + 8 * kSetUpSaved + 8 <= kSetUpFrame);
static_assert(cc::kFrame % 16 == 0);

namespace sites {
inline constexpr uint32_t kVehicleGet = 0x20, kSetUpForCar = 0x34, kSetUpSlots = 0x3C, kApplyToggle = 0x44;
inline constexpr uint32_t kCarClass = 0x34, kMainSet = 0xA0, kFaceMovie = 0xB8, kFaceNode = 0xC8, kSecondSet = 0x104;
inline constexpr uint32_t kRecord = 0x1C, kCarData = 0x28, kToSetup = 0x38, kLimit = 0x48;
inline constexpr uint32_t kToggleMovie = 0x18, kPanelNode = 0x28, kSpeedOnlyNode = 0x40;
inline constexpr uint32_t kFirstFree = 0x14, kDeleteState = 0x1C, kSecondFree = 0x30, kDeleteList = 0x3C;
}  // namespace sites

// The model rows and template indexes out of the title's tables: one line a
// race each (rearmed when the view is released at the race's end).
OnceSinceReset g_model_line, g_template_line;

// lwz/stw pairs through r11 to r8: `bytes` from `from` to `to`.
void CopyRecord(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from, uint32_t bytes) {
    for (uint32_t k = 0; k < bytes; k += 16) guest_frames::CopyWords(ctx, base, to + k, from + k);
}

}  // namespace

// sub_82217C70 RaceHud::BindRacer(r3 view, r4 racer): S +260 = racer, S +240
// = Vehicle::Get(racer); then the car's gauges and face, its slots and the
// panel toggle.
PPC_FUNC_IMPL(__imp__sub_82217C70) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + v::kState);                       // lwz r11,0(r31)
    PPC_STORE_U32(U32(ctx.r11) + s::kRacer, U32(ctx.r30));                  // stw r30,260(r11)
    ctx.r3 = U32(ctx.r30);                                                  // mr r3,r30
    Call(ctx, base, &sub_820C0468, fn::kBindRacer + sites::kVehicleGet);    // bl Vehicle::Get
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + v::kState);                       // lwz r11,0(r31)
    PPC_STORE_U32(U32(ctx.r11) + s::kVehicle, U32(ctx.r3));                 // stw r3,240(r11)
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82216C40, fn::kBindRacer + sites::kSetUpForCar);   // bl GaugeView::SetUpForCar
    ctx.r3 = U32(ctx.r31);
    Call(ctx, base, &sub_822178A0, fn::kBindRacer + sites::kSetUpSlots);    // bl GaugeView::SetUpSlots
    ctx.r3 = U32(ctx.r31);
    Call(ctx, base, &sub_82216D78, fn::kBindRacer + sites::kApplyToggle);   // bl GaugeView::ApplyToggle
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82216C40 GaugeView::SetUpForCar(r3 view): for the bound racer's car
// entry (RaceData + 48 + 3936 racer), its model's 16-byte row at 0x8200FEE8
// picks the main gauge's template (of the three at 0x8200FD28) and the dial
// face of the car's class (node (7, 8) of movie 22); both gauges set to the
// empty value, the second from its template at 0x8200FE78.
PPC_FUNC_IMPL(__imp__sub_82216C40) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + v::kState);                       // lwz r30,0(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + s::kRacer);                       // lwz r11,260(r30)
    ctx.r10 = PPC_LOAD_U32(en::kRaceData);                                  // lis r10; lwz r10,23340(r10)
    ctx.r11 = Mulli(ctx.r11, en::kBytes);                                   // mulli r11,r11,3936
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                       // add r11,r11,r10
    ctx.r29 = U32(ctx.r11 + en::kFirst);                                    // addi r29,r11,48
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r29) + en::kModel);                      // lwz r28,12(r29)
    ctx.r3 = U32(ctx.r29);                                                  // mr r3,r29
    Call(ctx, base, &sub_82216B08, fn::kSetUpForCar + sites::kCarClass);    // bl GaugeView::CarClass
    ctx.r27 = U32(ctx.r3);                                                  // mr r27,r3
    CopyRecord(ctx, base, U32(ctx.r1) + kTemplatesAt, w::kTemplates, kTemplatesBytes);
    // qel-fix: the model word comes from the car entry, which a replay image
    // carries from a file; a model outside the table's rows takes row 0 (one
    // line a race) instead of indexing past the table.
    if (U32(ctx.r28) >= w::kModelRowCount) {
        if (g_model_line.First())
            base::Log(base::LogLevel::kError, "gauge cluster: car model {} has no dial row; row 0 is used",
                      static_cast<int32_t>(U32(ctx.r28)));
        ctx.r28 = 0;
    }
    ctx.r11 = Rlwinm(ctx.r28, 4, 0, 27);                                    // slwi r11,r28,4
    ctx.r10 = Lis(w::kModelRows);                                           // lis r10,-32255
    ctx.r10 = U32(ctx.r10 + Low(w::kModelRows));                            // addi r10,r10,-280
    ctx.r28 = U32(ctx.r11 + ctx.r10);                                       // add r28,r11,r10: the row
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28));                                   // lwz r11,0(r28)
    // qel-fix: the row's template index is bounded like the model (0 to 2).
    if (U32(ctx.r11) >= w::kTemplateCount) {
        if (g_template_line.First())
            base::Log(base::LogLevel::kError, "gauge cluster: dial template {} is not one of the {}; 0 is used",
                      static_cast<int32_t>(U32(ctx.r11)), w::kTemplateCount);
        ctx.r11 = 0;
    }
    ctx.r11 = Mulli(ctx.r11, race_hud::gauge::kBytes);                      // mulli r11,r11,112
    ctx.r10 = U32(ctx.r1 + kTemplatesAt);                                   // addi r10,r1,96
    CopyRecord(ctx, base, U32(ctx.r30 + s::kMainGauge), U32(ctx.r11 + ctx.r10), race_hud::gauge::kBytes);
    ctx.r11 = Lis(race_hud::words::kZero);                                  // lis r11,-32256
    ctx.f1 = Lfs(base, U32(ctx.r11 + Low(race_hud::words::kZero)));         // lfs f1,2612(r11)
    ctx.r3 = U32(ctx.r30 + s::kMainGauge);                                  // addi r3,r30,4
    Call(ctx, base, &sub_82212118, fn::kSetUpForCar + sites::kMainSet);     // bl HudGauge::Set
    const uint32_t movie = hws::FindMovie(ctx, base, n::kMovie, fn::kSetUpForCar + sites::kFaceMovie);
    const uint32_t face = hws::FindNode(ctx, base, movie, n::kDialItem, n::kDialFace,
                                        fn::kSetUpForCar + sites::kFaceNode);
    ctx.r11 = Rlwinm(ctx.r27, 2, 0, 29);                                    // slwi r11,r27,2
    ctx.r11 = U32(ctx.r11 + ctx.r28);                                       // add r11,r11,r28
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + 4);                               // lwz r11,4(r11)
    hws::StoreNode(base, face, nd::kPicture, U32(ctx.r11));                 // stw r11,108(r3)
    CopyRecord(ctx, base, U32(ctx.r30 + s::kSecondGauge), w::kSecondTemplate, race_hud::gauge::kBytes);
    ctx.r11 = Lis(race_hud::words::kZero);
    ctx.f1 = Lfs(base, U32(ctx.r11 + Low(race_hud::words::kZero)));         // lfs f1,2612(r11)
    ctx.r3 = U32(ctx.r30 + s::kSecondGauge);                                // addi r3,r30,116
    Call(ctx, base, &sub_82212118, fn::kSetUpForCar + sites::kSecondSet);   // bl HudGauge::Set
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_82216B08 GaugeView::CarClass(r3 car entry) -> r3 0, 1 or 2: the car
// data made on the stack from the entry, a curve pair's upper limit from its
// +1268; v = the pair's +1056 against x = the entry's object record's +12:
// v < x share1 gives 0, else v < x share2 gives 1, else (unordered too) 2.
PPC_FUNC_IMPL(__imp__sub_82216B08) {
    guest_frames::Open(ctx, base, cc::kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Call(ctx, base, &sub_820C4550, fn::kCarClass + sites::kRecord);         // bl Object::Record1888
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    ctx.r3 = U32(ctx.r1 + cc::kCarData);                                    // addi r3,r1,96
    Call(ctx, base, &sub_820AEF80, fn::kCarClass + sites::kCarData);        // bl CarData::CarData
    ctx.r4 = U32(ctx.r1 + cc::kCarData);                                    // addi r4,r1,96
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_820CD5C8, fn::kCarClass + sites::kToSetup);        // bl Car::ToVehicleSetup
    ctx.r4 = U32(ctx.r1 + cc::kCarData + cc::kLimitSource);                 // addi r4,r1,1364
    ctx.r3 = U32(ctx.r1 + cc::kCurvePair);                                  // addi r3,r1,1952
    Call(ctx, base, &sub_820CE7D8, fn::kCarClass + sites::kLimit);          // bl CurvePair::SetUpperLimit
    ctx.f0 = Lfs(base, U32(ctx.r1 + cc::kCurvePair + cc::kCurveValue));     // lfs f0,3008(r1)
    ctx.f13 = Lfs(base, U32(ctx.r30) + cc::kShareOf);                       // lfs f13,12(r30)
    ctx.r11 = Lis(w::kClassOneShare);                                       // lis r11,-32256
    ctx.f12 = Lfs(base, U32(ctx.r11 + Low(w::kClassOneShare)));             // lfs f12,10736(r11)
    ctx.f12 = Fmuls(ctx.f13, ctx.f12);                                      // fmuls f12,f13,f12
    Fcmpu(ctx.cr6, ctx.f0, ctx.f12);                                        // fcmpu cr6,f0,f12
    if (ctx.cr6.lt) {                                                       // bge cr6
        ctx.r3 = 0;                                                         // li r3,0
    } else {
        ctx.f12 = Lfs(base, U32(ctx.r11 + Low(w::kClassTwoShare)));         // lfs f12,11328(r11)
        ctx.f12 = Fmuls(ctx.f13, ctx.f12);                                  // fmuls f12,f13,f12
        Fcmpu(ctx.cr6, ctx.f0, ctx.f12);                                    // fcmpu cr6,f0,f12
        ctx.r3 = ctx.cr6.lt ? 1u : 2u;                                      // bge cr6; li r3,1 / li r3,2
    }
    guest_frames::Close(ctx, base, cc::kFrame, kSaved);
}

// sub_82216D78 GaugeView::ApplyToggle(r3 view): node (-1, 3) of movie 22
// shows the toggle S +0, node (-1, 2) is hidden.
PPC_FUNC_IMPL(__imp__sub_82216D78) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = hws::FindMovie(ctx, base, n::kMovie, fn::kApplyToggle + sites::kToggleMovie);  // mr r30,r3
    uint32_t node = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, n::kPanel, fn::kApplyToggle + sites::kPanelNode);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + v::kState);                       // lwz r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + s::kToggle);                      // lwz r11,0(r11)
    hws::StoreNode(base, node, nd::kVisible, U32(ctx.r11));                 // stw r11,80(r3)
    node = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, n::kSpeedOnly, fn::kApplyToggle + sites::kSpeedOnlyNode);
    ctx.r11 = 0;                                                            // li r11,0
    hws::StoreNode(base, node, nd::kVisible, U32(ctx.r11));                 // stw r11,80(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82216BA8 GaugeView::Destroy(r3 view): the list's items freed, the
// state deleted; a list there freed again and deleted.
PPC_FUNC_IMPL(__imp__sub_82216BA8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    // The race is over for the cluster's once-a-race lines (host state only).
    g_model_line.Rearm();
    g_template_line.Rearm();
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + v::kList);                         // lwz r3,4(r31)
    // qel-fix: a view whose list was never made (its creation failed) would
    // have its items' word cleared at address 68; the first release is
    // skipped without a list, as the second one is.
    if (U32(ctx.r3) != 0)
        Call(ctx, base, &sub_8220BBB0, fn::kDestroy + sites::kFirstFree);   // bl MenuList::FreeItems
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + v::kState);                        // lwz r3,0(r31)
    Call(ctx, base, &sub_825A70E8, fn::kDestroy + sites::kDeleteState);     // bl operator delete
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + v::kList);                         // lwz r3,4(r31)
    if (U32(ctx.r3) != 0) {                                                 // cmplwi r3,0; beq
        Call(ctx, base, &sub_8220BBB0, fn::kDestroy + sites::kSecondFree);  // bl MenuList::FreeItems
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + v::kList);                     // lwz r3,4(r31)
        Call(ctx, base, &sub_825A70E8, fn::kDestroy + sites::kDeleteList);  // bl operator delete
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
