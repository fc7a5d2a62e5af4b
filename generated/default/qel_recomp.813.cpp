// Translated functions: the race cameras task's per-tick update and the
// application of a view mode. RaceCameras::Update reads the controlling
// player's car input, advances viewport 0's requested mode on the camera
// button, keeps the trackside data preloading while the trackside view is in
// the cycle, applies a changed request through RaceCameras::UpdateViews,
// sets the chase view's look-back and the fixed view's turn angle, calls the
// active camera objects' updates (slot 0 of their class tables) and has the
// viewports refresh their derived entries. RaceCameras::UpdateViews makes
// the mode current, clears both viewports' rolls and active objects, and
// activates the mode's camera object with (object, viewport, vehicle).
//
// RaceCameras::Update runs behind frame pacing's override, which runs this
// body on logic passes only (src/frame_pacing/per_tick_work.cpp).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "race_cameras_task_steps.h"

PPC_FUNC(sub_820C9718);  // Racers::Vehicle
PPC_FUNC(sub_821524F0);  // RaceCameras::ClearRolls
PPC_FUNC(sub_82154548);  // ChaseView::Activate
PPC_FUNC(sub_82154A48);  // FixedView::Activate
PPC_FUNC(sub_82154D38);  // CarSizedView::Activate
PPC_FUNC(sub_82158F70);  // RaceCameras::ActivateStageView
PPC_FUNC(sub_82155288);  // TracksideCameras::Activate
PPC_FUNC(sub_82156CC0);  // RaceCameras::Direct
PPC_FUNC(sub_82156980);  // TracksideCameras::Preload
PPC_FUNC(sub_821591F0);  // RaceCameras::UpdateViews
PPC_FUNC(sub_820AA550);  // Viewport::UpdateEntries

using namespace ppc_ops;
using namespace race_cameras_task_steps;

namespace {

using namespace race_cameras;

// UpdateViews: r31 the task, r30 the mode, r29 and r28 racer 0's and racer
// 1's vehicles, r27 the viewport table, r26 the followed vehicle.
constexpr uint32_t kViewsFrame = 128;
constexpr unsigned kViewsSaved = 6;
constexpr uint32_t kViewsAfterVehicle0 = 0x82159220u;
constexpr uint32_t kViewsAfterVehicle1 = 0x8215922Cu;
constexpr uint32_t kViewsAfterClearRolls = 0x8215926Cu;
constexpr uint32_t kViewsAfterChase = 0x821592D8u;
constexpr uint32_t kViewsAfterFixed = 0x82159300u;
constexpr uint32_t kViewsAfterCarSized = 0x82159340u;
constexpr uint32_t kViewsAfterCarSized0 = 0x82159370u;
constexpr uint32_t kViewsAfterCarSized1 = 0x821593A0u;
constexpr uint32_t kViewsAfterStageView = 0x821593D0u;
constexpr uint32_t kViewsAfterTrackside = 0x82159400u;
constexpr uint32_t kViewsAfterDirect = 0x82159430u;
static_assert(fn::kUpdateViews < kViewsAfterVehicle0 && kViewsAfterDirect < fn::kUpdate);

// Update: r31 the task.
constexpr uint32_t kAfterPreload = 0x821595A0u;
constexpr uint32_t kAfterUpdateViews = 0x821595C4u;
constexpr uint32_t kAfterCamera0 = 0x82159644u;
constexpr uint32_t kAfterCamera1 = 0x8215966Cu;
constexpr uint32_t kAfterEntries0 = 0x82159680u;
constexpr uint32_t kAfterEntries1 = 0x8215969Cu;
static_assert(fn::kUpdate < kAfterPreload && kAfterEntries1 < fn::kOnRaceStart);

// The camera button's step of viewport 0's request: with the trackside view
// in the cycle 0, 4, 1, 2; without it 0, 1, 2, and nothing in split screen.
// Other values stay.
void AdvanceRequest(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = ViewportTable(ctx, base);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + viewport::TableEntry(0));      // lwz r9,0(r10)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r9) + view::kRequestedMode);           // lwz r8,1860(r9)
    ctx.r11 = RaceData(ctx, base);
    ctx.r7 = PPC_LOAD_U32(Field(ctx.r11, race::kStageFlags));        // lwz r7,1220 of the stage list
    if ((U32(ctx.r7) & race::kTracksideInCycle) != 0) {                 // rlwinm. r7,r7,0,24,24
        switch (U32(ctx.r8)) {
            case mode::kChase: ctx.r8 = mode::kTrackside; break;
            case mode::kTrackside: ctx.r8 = mode::kFixed; break;
            case mode::kFixed: ctx.r8 = mode::kCarSized; break;
            case mode::kCarSized: ctx.r8 = mode::kChase; break;
            default: return;
        }
    } else {
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r10) + viewport_table::kSplitScreen);       // lwz r7,8(r10)
        if (U32(ctx.r7) != 0) return;
        switch (U32(ctx.r8)) {
            case mode::kChase: ctx.r8 = mode::kFixed; break;
            case mode::kFixed: ctx.r8 = mode::kCarSized; break;
            case mode::kCarSized: ctx.r8 = mode::kChase; break;
            default: return;
        }
    }
    PPC_STORE_U32(U32(ctx.r9) + view::kRequestedMode, ctx.r8);           // stw r8,1860(r9)
}

// r3 = the camera object in r3; lwz r11,0(r3); lwz r11,0(r11); mtctr; bctrl.
void CallCameraUpdate(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    guest_frames::CallSlot(ctx, base, 0, return_address);
}

// One activation: r3 = the object at `object` of the task, r4 = the
// viewport, r5 = the vehicle; its result to `active`.
void Activate(PPCContext& ctx, uint8_t* base, PPCFunc* activation, uint32_t object, uint64_t viewport_at,
              uint64_t vehicle, uint32_t active, uint32_t return_address) {
    ctx.r3 = Field(ctx.r31, object);                            // addi/addis r3,r31,object
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r27) + U32(viewport_at));     // lwz r4,k(r27)
    ctx.r5 = vehicle;                                           // mr r5,r29/r28/r26
    Call(ctx, base, activation, return_address);
    PPC_STORE_U32(Field(ctx.r31, active), ctx.r3);              // stw r3,active(r31)
}

}  // namespace

// sub_821591F0 RaceCameras::UpdateViews(r3 = task record, r4 = mode): the
// mode made current and every viewport's applied mode, both rolls cleared,
// both active objects cleared, then the mode's activation (modes 0 to 5;
// mode 2 in split screen once per viewport with racer 0's and racer 1's
// vehicles). Any other mode activates nothing.
PPC_FUNC_IMPL(__imp__sub_821591F0) {
    guest_frames::Open(ctx, base, kViewsFrame, kViewsSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r3 = 0;
    Call(ctx, base, sub_820C9718, kViewsAfterVehicle0);  // Racers::Vehicle(0)
    ctx.r29 = ctx.r3;
    ctx.r3 = 1;
    Call(ctx, base, sub_820C9718, kViewsAfterVehicle1);  // Racers::Vehicle(1)
    ctx.r28 = ctx.r3;
    PPC_STORE_U32(U32(ctx.r31) + kCurrentMode, ctx.r30);  // stw r30,9628(r31)
    ctx.r27 = ViewportTable(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + viewport::TableEntry(0));
    PPC_STORE_U32(U32(ctx.r11) + view::kRequestedMode, ctx.r30);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + viewport::TableEntry(1));
    PPC_STORE_U32(U32(ctx.r11) + view::kRequestedMode, ctx.r30);
    Call(ctx, base, sub_821524F0, kViewsAfterClearRolls);  // RaceCameras::ClearRolls
    ctx.r11 = 0;
    PPC_STORE_U32(Field(ctx.r31, kActive0), ctx.r11);
    PPC_STORE_U32(Field(ctx.r31, kActive1), ctx.r11);
    ctx.r27 = ViewportTable(ctx, base);  // the table again after the call
    // The followed vehicle: racer 1's when the slot word is non-zero.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + kFollowedRacer);  // lwz r11,9636(r31)
    ctx.r26 = U32(ctx.r11) != 0 ? ctx.r28 : ctx.r29;
    const uint32_t vp0 = viewport::TableEntry(0), vp1 = viewport::TableEntry(1);
    switch (U32(ctx.r30)) {  // cmplwi r30,5; bgt; the jump table
        case mode::kChase:
            Activate(ctx, base, sub_82154548, kChaseView, vp0, ctx.r26, kActive0, kViewsAfterChase);
            break;
        case mode::kFixed:
            Activate(ctx, base, sub_82154A48, kFixedView, vp0, ctx.r26, kActive0, kViewsAfterFixed);
            break;
        case mode::kCarSized:
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + viewport_table::kSplitScreen);  // lwz r11,8(r27)
            if (U32(ctx.r11) == 0) {
                Activate(ctx, base, sub_82154D38, kCarSizedView0, vp0, ctx.r26, kActive0,
                         kViewsAfterCarSized);
                break;
            }
            Activate(ctx, base, sub_82154D38, kCarSizedView0, vp0, ctx.r29, kActive0,
                     kViewsAfterCarSized0);
            ctx.r27 = ViewportTable(ctx, base);
            Activate(ctx, base, sub_82154D38, kCarSizedView1, vp1, ctx.r28, kActive1,
                     kViewsAfterCarSized1);
            break;
        case mode::kStageView:
            Activate(ctx, base, sub_82158F70, kStageView, vp0, ctx.r26, kActive0,
                     kViewsAfterStageView);
            break;
        case mode::kTrackside:
            Activate(ctx, base, sub_82155288, kTrackside, vp0, ctx.r26, kActive0,
                     kViewsAfterTrackside);
            break;
        case mode::kDirector:
            Activate(ctx, base, sub_82156CC0, kDirector, vp0, ctx.r26, kActive0,
                     kViewsAfterDirect);
            break;
        default:
            break;
    }
    guest_frames::Close(ctx, base, kViewsFrame, kViewsSaved);
}

// sub_821594B8 RaceCameras::Update(r3 = task record): one logic tick of the
// cameras (the frame's layout: records/race_cameras.h).
PPC_FUNC_IMPL(__imp__sub_821594B8) {
    guest_frames::Open(ctx, base, task::kUpdateFrame, 1);
    ctx.r31 = ctx.r3;  // mr r31,r3
    // The controlling player's car input, copied to the frame.
    ctx.r10 = PPC_LOAD_U8(Field(ctx.r31, task::kPlayerSlotByte));  // lbz r10,77411(r31)
    ctx.r11 = Lis(race_data::kCarInputTable);                       // lis r11,hi
    ctx.r11 = U32(ctx.r11 + Low(race_data::kCarInputTable));       // addi r11,r11,lo
    ctx.r10 = Rlwinm(ctx.r10, 2, 0, 29);                            // rlwinm r10,r10,2,0,29
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                 // lwzx r11,r11,r10
    const uint32_t copy = U32(ctx.r1) + task::kUpdateInputCopy;
    for (uint32_t w = 0; w < car_input::kSize; w += 4) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + w);  // lwz r10,w(r11)
        PPC_STORE_U32(copy + w, ctx.r10);          // stw r10,80+w(r1)
    }

    // The camera button.
    ctx.r11 = PPC_LOAD_U32(copy + car_input::kButtons);
    if ((U32(ctx.r11) & car_input::kCameraButton) != 0) AdvanceRequest(ctx, base);

    // The trackside data keep preloading while the trackside view is in the
    // cycle and not requested.
    ctx.r11 = RaceData(ctx, base);
    ctx.r10 = PPC_LOAD_U32(Field(ctx.r11, race::kStageFlags));
    ctx.r9 = ViewportTable(ctx, base);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r9) + viewport::TableEntry(0));
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r9) + view::kRequestedMode);
    if ((U32(ctx.r10) & race::kTracksideInCycle) != 0 && U32(ctx.r8) != mode::kTrackside) {
        ctx.r4 = PPC_LOAD_U32(Field(ctx.r31, kActive0));  // lwz r4,68528(r31)
        // qel-fix: the title passes the active object's +260 whatever the
        // object, so with no active object the preload read its route
        // position from guest 260; with no object there is nothing to
        // preload for, and the call is skipped.
        if (U32(ctx.r4) != 0) {
            ctx.r4 = U32(ctx.r4 + task::kRoutePosition);        // addi r4,r4,260
            ctx.r3 = Field(ctx.r31, kTrackside);    // addi r3,r31,13360
            Call(ctx, base, sub_82156980, kAfterPreload);        // TracksideCameras::Preload
        }
    }

    // A changed request is applied.
    ctx.r11 = ViewportTable(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(0));
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + view::kRequestedMode);      // lwz r4,1860(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + kCurrentMode);      // lwz r10,9628(r31)
    if (U32(ctx.r4) != U32(ctx.r10)) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, sub_821591F0, kAfterUpdateViews);  // RaceCameras::UpdateViews
    }

    // The look-back button in the chase view.
    ctx.r11 = PPC_LOAD_U32(copy + car_input::kButtons);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + kCurrentMode);
    if ((U32(ctx.r11) & car_input::kLookBackButton) != 0 && U32(ctx.r10) == mode::kChase) {
        ctx.r9 = 1;
        PPC_STORE_U32(U32(ctx.r31) + kChaseLookBack, ctx.r9);  // stw r9,13356(r31)
    }

    // The fixed view's turn angle from the look axis.
    if (U32(ctx.r10) == mode::kFixed) {
        EnterScalar(ctx);
        ctx.r11 = SignHalf(PPC_LOAD_U16(copy + car_input::kLookAxis));  // lha r11,92(r1)
        ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + task::kUpdateConversion, ctx.r11);  // std; lfd; fcfid; frsp
        ctx.f13 = LoadTitleFloat(ctx, base, k::kAxisScale);      // lfs f13,K(r11)
        ctx.f0 = Fmuls(ctx.f13, ctx.f0);                            // fmuls f0,f13,f0
        ctx.f12 = LoadTitleFloat(ctx, base, k::kTurnScale);      // lfs f12,K(r11)
        ctx.f0 = Fmuls(ctx.f12, ctx.f0);                            // fmuls f0,f12,f0
        Stfs(base, U32(ctx.r31) + kFixedTurn, ctx.f0);        // stfs f0,12960(r31)
    }

    // The active camera objects' updates.
    ctx.r3 = PPC_LOAD_U32(Field(ctx.r31, kActive0));
    if (U32(ctx.r3) != 0) CallCameraUpdate(ctx, base, kAfterCamera0);
    ctx.r11 = ViewportTable(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + viewport_table::kSplitScreen);
    if (U32(ctx.r11) != 0) {
        ctx.r3 = PPC_LOAD_U32(Field(ctx.r31, kActive1));
        if (U32(ctx.r3) != 0) CallCameraUpdate(ctx, base, kAfterCamera1);
    }

    // The viewports' derived entries.
    ctx.r11 = ViewportTable(ctx, base);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(0));
    Call(ctx, base, sub_820AA550, kAfterEntries0);  // Viewport::UpdateEntries(viewport 0)
    ctx.r11 = ViewportTable(ctx, base);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + viewport_table::kSplitScreen);
    if (U32(ctx.r10) != 0) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(1));
        Call(ctx, base, sub_820AA550, kAfterEntries1);  // Viewport::UpdateEntries(viewport 1)
    }
    guest_frames::Close(ctx, base, task::kUpdateFrame, 1);
}
