// Translated functions: the race frame of the race scene module's running
// state. RaceScene::Update steps the lights, the scenery, the cars, the post
// effects and the screen objects on each update message; Race::Draw (whose
// override, frame pacing's, calls this body) records the race picture on
// each draw message; Race::ToggleEffects switches a fixed set of effects
// over. All three take r3 = the race scene data.
//
// The camera pass calls (Disable, EnableForView, RecordBegins, RecordEnds)
// are draw steps through their own overrides; the scene's, the scenery's
// and the screen objects' draws are bracketed here.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include "base/log.h"
#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "hooks/vehicle_speed.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_scene.h"

using namespace ppc_ops;

namespace {

namespace data = race_scene::data;
namespace so = race_scene::screen_object;
namespace pe = race_scene::post_effects;
namespace gw = race_scene::guest;
namespace step = race_scene::draw_step;

constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceDataLow = static_cast<int32_t>(race_data::kPointer & 0xFFFFu);
static_assert((race_data::kPointer & 0xFFFF0000u) == 0x826C0000u && kRaceDataLow < 0x8000);

constexpr uint64_t kOriginHigh = 10;
constexpr int32_t kOriginLow = 15088;
static_assert((kOriginHigh << 16) + kOriginLow == race_data::kSetupOrigin);

// r11 := the race data's set-up origin; r10 the race data
// (lis/lwz/addis/lwz: the offset is past a load's 16-bit displacement).
void LoadSetupOrigin(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + kRaceDataLow);
    ctx.r11 = U32(ctx.r10 + (kOriginHigh << 16));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kOriginLow);
}

// --- RaceScene::Update (0x8215D2B0..0x8215D528).
constexpr uint32_t kUpdateFrame = 128;
constexpr uint32_t kAfterLightsUpdate = 0x8215D2D0u;
constexpr uint32_t kAfterSceneryUpdate = 0x8215D2DCu;
constexpr uint32_t kAfterPlaceCars = 0x8215D2E8u;
constexpr uint32_t kAfterVehicleA = 0x8215D35Cu;
constexpr uint32_t kAfterVehicleB = 0x8215D368u;
// The view step's calls, at its first (split view 1 or the single view)
// and second (split view 2) place; each place 0x60 bytes long.
constexpr uint32_t kViewSteps = 0x8215D3A0u;
constexpr uint32_t kViewStepLength = 0x60u;
constexpr uint32_t kAfterFirstSpeed = 0x08u;
constexpr uint32_t kAfterGet = 0x14u;
constexpr uint32_t kAfterSlot24 = 0x24u;
constexpr uint32_t kAfterLatch = 0x34u;
constexpr uint32_t kAfterFire = 0x40u;
constexpr uint32_t kAfterSecondSpeed = 0x4Cu;
constexpr uint32_t kAfterSetSpeed = 0x5Cu;
constexpr uint32_t kLightsUpdate = 0x8215D008u;
constexpr uint32_t kPlaceCars = 0x8215C780u;
constexpr uint32_t kRacersVehicle = 0x820C9718u;
constexpr uint32_t kPostEffectsGet = 0x82133AE8u;
constexpr uint32_t kLatchFlag = 0x8212EED0u;
constexpr uint32_t kCallIfPassEnabled = 0x8212EDF8u;
constexpr uint32_t kSetSpeed = 0x8212FCC8u;
constexpr int32_t kSpeedScaleLow = static_cast<int16_t>(gw::kSpeedScale & 0xFFFFu);
constexpr uint64_t kTitleDataHigh = 0xFFFFFFFF82010000ull;
static_assert(0x82010000u + static_cast<uint32_t>(kSpeedScaleLow) == gw::kSpeedScale);

// --- Race::Draw (0x8215B4F8..0x8215B690).
constexpr uint32_t kDrawFrame = 112;
constexpr uint32_t kAfterDisable = 0x8215B52Cu;
constexpr uint32_t kAfterEnableForView = 0x8215B544u;
constexpr uint32_t kAfterRecordBegins = 0x8215B54Cu;
constexpr uint32_t kAfterRecordEnds = 0x8215B550u;
constexpr uint32_t kAfterSceneRelease = 0x8215B5A8u;
constexpr uint32_t kAfterSceneDraw = 0x8215B5B8u;
constexpr uint32_t kAfterSceneryDraw = 0x8215B5C4u;
constexpr uint32_t kAfterBindFirst = 0x8215B5DCu;
constexpr uint32_t kAfterBindSecond = 0x8215B5E8u;
constexpr uint32_t kAfterScreenDraw = 0x8215B660u;
constexpr uint32_t kAfterRecordAll = 0x8215B674u;
constexpr uint32_t kPassOneEnabled = gw::kCameraPasses + 1 * gw::kCameraPassSize + gw::kPassEnabled;
constexpr uint32_t kPassTwoEnabled = gw::kCameraPasses + 2 * gw::kCameraPassSize + gw::kPassEnabled;
constexpr uint32_t kPassZeroEnabled = gw::kCameraPasses + gw::kPassEnabled;
static_assert(kPassOneEnabled - gw::kCameraPasses == 1180 && kPassTwoEnabled - gw::kCameraPasses == 1772);
// The post-effect kinds each screen-object slot drives.
constexpr uint32_t kBoundKinds[3][2] = {{1, 2}, {5, 6}, {9, 10}};

// --- Race::ToggleEffects (0x8215B690..0x8215B720).
constexpr uint32_t kToggleFrame = 112;
constexpr uint32_t kAfterToggleHidden = 0x8215B6C0u;
constexpr uint32_t kAfterNoHistory = 0x8215B6D8u;

// The view step for (vehicle r30, screen object r29, post-effect kind n);
// the place's calls return to `at` + their offset.
void ViewStep(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t at) {
    if (U32(ctx.r30) == 0 || U32(ctx.r29) == 0) return;
    debug::StateCapture_OnVehicleSeen(U32(ctx.r30));
    ctx.r3 = ctx.r30;
    ctx.lr = at + kAfterFirstSpeed;
    sub_820C0128(ctx, base);  // Vehicle::GetSpeedKmh
    ctx.f31 = ctx.f1;
    ctx.r3 = kind;
    ctx.lr = at + kAfterGet;
    sub_82133AE8(ctx, base);  // PostEffects::Get
    static_assert(kPostEffectsGet == 0x82133AE8u);
    if (U32(ctx.r3) != 0) {
        ctx.f1 = ctx.f31;
        guest_frames::CallSlot(ctx, base, pe::kSpeedSlot, at + kAfterSlot24);
    } else {
        // qel-fix: the title calls slot 24 through the vtable word at guest 0
        // when the view's post effect was not created; the speed is not fed.
        base::Log(base::LogLevel::kError,
                  "race frame: post effect {} of screen object 0x{:08X} is missing; its speed is not fed", kind,
                  U32(ctx.r29));
    }
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + gw::kVehicleLatchByte);
    ctx.r10 = PPC_LOAD_U8(U32(ctx.r29) + so::kFlagByte);
    if (U32(ctx.r11) == 0) {
        if (U32(ctx.r10) != 0) {
            ctx.r3 = ctx.r29;
            ctx.lr = at + kAfterLatch;
            sub_8212EED0(ctx, base);  // ScreenObject::LatchFlag
            static_assert(kLatchFlag == 0x8212EED0u);
        }
    } else if (U32(ctx.r10) == 0) {
        ctx.r3 = ctx.r29;
        ctx.lr = at + kAfterFire;
        sub_8212EDF8(ctx, base);  // ScreenObject::CallIfPassEnabled
        static_assert(kCallIfPassEnabled == 0x8212EDF8u);
    }
    debug::StateCapture_OnVehicleSeen(U32(ctx.r30));
    ctx.r3 = ctx.r30;
    ctx.lr = at + kAfterSecondSpeed;
    sub_820C0128(ctx, base);  // Vehicle::GetSpeedKmh
    ctx.r11 = kTitleDataHigh;
    ctx.f0 = Lfs(base, U32(ctx.r11) + kSpeedScaleLow);  // lfs f0,-31020(r11)
    ctx.f1 = Fmuls(ctx.f1, ctx.f0);
    ctx.r3 = ctx.r29;
    ctx.lr = at + kAfterSetSpeed;
    sub_8212FCC8(ctx, base);  // ScreenObject::SetSpeed
    static_assert(kSetSpeed == 0x8212FCC8u);
}

}  // namespace

// sub_8215D2B0 RaceScene::Update(r3 data): the lights, the scenery, the
// cars' placing, every present post effect marked updated, then the view
// step for the followed racers: split screen (origin 4) A on view 1 with
// kind 5 and B on view 2 with kind 9; otherwise A on the single view with
// kind 1. A follows racer slot 1 in an online race (origin 6) of two local
// players while 0x826C7824 is 0, slot 0 otherwise; B is slot 1.
PPC_FUNC_IMPL(__imp__sub_8215D2B0) {
    guest_frames::Open(ctx, base, kUpdateFrame, 5, 1);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r3 = U32(ctx.r31 + data::kLights);
    ctx.lr = kAfterLightsUpdate;
    sub_8215D008(ctx, base);  // RaceLights::Update
    static_assert(kLightsUpdate == 0x8215D008u);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + data::kScenery);
    ctx.lr = kAfterSceneryUpdate;
    sub_820F4558(ctx, base);  // Scenery::Update
    ctx.r3 = U32(ctx.r31 + data::kCarSlotCount);
    ctx.lr = kAfterPlaceCars;
    sub_8215C780(ctx, base);  // RaceScene::PlaceCars
    static_assert(kPlaceCars == 0x8215C780u);

    // Every present post effect's +48 := 1.
    ctx.r11 = pe::kTable;
    ctx.r9 = 1;
    ctx.ctr = pe::kCount;
    do {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));
        if (U32(ctx.r10) != 0) PPC_STORE_U32(U32(ctx.r10) + pe::kUpdatedWord, ctx.r9);
        ctx.r11 = U32(ctx.r11 + 4);
        ctx.ctr = U32(ctx.ctr - 1);
    } while (U32(ctx.ctr) != 0);

    // The racer slot A follows.
    LoadSetupOrigin(ctx, base);
    ctx.r3 = 0;
    if (U32(ctx.r11) == race_scene::kFollowSecondOrigin && PPC_LOAD_U32(U32(ctx.r10) + gw::kLocalPlayers) == 2) {
        ctx.r11 = kGlobalsHigh;
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + static_cast<int32_t>(gw::kFollowSecond & 0xFFFFu));
        if (U32(ctx.r11) == 0) ctx.r3 = 1;
    }
    static_assert((gw::kFollowSecond & 0xFFFF0000u) == 0x826C0000u);
    ctx.lr = kAfterVehicleA;
    sub_820C9718(ctx, base);  // Racers::Vehicle
    static_assert(kRacersVehicle == 0x820C9718u);
    ctx.r28 = ctx.r3;
    ctx.r3 = 1;
    ctx.lr = kAfterVehicleB;
    sub_820C9718(ctx, base);  // Racers::Vehicle
    ctx.r27 = ctx.r3;

    LoadSetupOrigin(ctx, base);
    if (U32(ctx.r11) == race_scene::kSplitScreenOrigin) {
        ctx.r30 = ctx.r28;
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + data::kSplitView1);
        ViewStep(ctx, base, 5, kViewSteps);
        ctx.r30 = ctx.r27;
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + data::kSplitView2);
        ViewStep(ctx, base, 9, kViewSteps + kViewStepLength);
    } else {
        ctx.r30 = ctx.r28;
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + data::kSingleView);
        ViewStep(ctx, base, 1, kViewSteps);
    }
    guest_frames::Close(ctx, base, kUpdateFrame, 5, 1);
}

// sub_8215B4F8 Race::Draw(r3 data), the body frame pacing's override calls:
// all 21 camera passes disabled and the view's enabled, the passes' begins
// and ends recorded, then, when the gate's pass is enabled, the scene's
// per-frame release, the scene's and the scenery's draws, the post effects
// bound to the screen objects, the screen objects drawn for view kinds 0 to
// 2 and every post effect recorded.
PPC_FUNC_IMPL(__imp__sub_8215B4F8) {
    guest_frames::Open(ctx, base, kDrawFrame, 3);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = gw::kCameraPasses;
    ctx.r29 = gw::kCameraPassCount;
    do {
        ctx.r3 = ctx.r30;
        ctx.lr = kAfterDisable;
        sub_820A0958(ctx, base);  // CameraPass::Disable, a draw step
        ctx.r30 = U32(ctx.r30 + gw::kCameraPassSize);
        ctx.r29 = U32(ctx.r29 - 1);
    } while (U32(ctx.r29) != 0);
    static_assert(step::kDisablePass == 0x820A0958u && step::kEnableForView == 0x820AA1A8u);
    ctx.lr = kAfterEnableForView;
    sub_820AA1A8(ctx, base);  // CameraPasses::EnableForView, a draw step
    ctx.lr = kAfterRecordBegins;
    sub_8209F8A0(ctx, base);  // CameraPasses::RecordBegins
    ctx.lr = kAfterRecordEnds;
    sub_8209F900(ctx, base);  // CameraPasses::RecordEnds

    // The gate: in a split screen whose race flags are not negative pass 1
    // and then pass 2; otherwise pass 0.
    LoadSetupOrigin(ctx, base);
    uint32_t gate = kPassZeroEnabled;
    if (U32(ctx.r11) == race_scene::kSplitScreenOrigin &&
        static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r10) + gw::kRaceFlags)) >= 0) {
        ctx.r11 = PPC_LOAD_U32(kPassOneEnabled);
        if (U32(ctx.r11) == 0) return guest_frames::Close(ctx, base, kDrawFrame, 3);
        gate = kPassTwoEnabled;
    }
    ctx.r11 = PPC_LOAD_U32(gate);
    if (U32(ctx.r11) == 0) return guest_frames::Close(ctx, base, kDrawFrame, 3);

    ctx.lr = kAfterSceneRelease;
    sub_820C9608(ctx, base);  // Scene::Release
    debug::RunDrawStep(base, step::kSceneDraw, [&] {
        ctx.r11 = kGlobalsHigh;
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + static_cast<int32_t>(gw::kSceneRecord & 0xFFFFu));
        ctx.r4 = 0;
        ctx.lr = kAfterSceneDraw;
        sub_820C5DE8(ctx, base);  // Scene::Draw
    });
    static_assert((gw::kSceneRecord & 0xFFFF0000u) == 0x826C0000u && step::kSceneDraw == 0x820C5DE8u);
    debug::RunDrawStep(base, step::kSceneryDraw, [&] {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + data::kScenery);
        ctx.lr = kAfterSceneryDraw;
        sub_820F6068(ctx, base);  // Scenery::Draw
    });
    static_assert(step::kSceneryDraw == 0x820F6068u);

    // Each screen object's two post effects.
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + data::kScreenSlots[k]);
        if (U32(ctx.r30) == 0) continue;
        ctx.r3 = kBoundKinds[k][0];
        ctx.lr = kAfterBindFirst;
        sub_82133AE8(ctx, base);  // PostEffects::Get
        PPC_STORE_U32(U32(ctx.r30) + so::kFirstEffect, ctx.r3);
        ctx.r3 = kBoundKinds[k][1];
        ctx.lr = kAfterBindSecond;
        sub_82133AE8(ctx, base);  // PostEffects::Get
        PPC_STORE_U32(U32(ctx.r30) + so::kSecondEffect, ctx.r3);
    }

    // Viewport 0's view kind: 0 to 2 draw the screen objects.
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + static_cast<int32_t>(gw::kViewports & 0xFFFFu));
    static_assert((gw::kViewports & 0xFFFF0000u) == 0x826C0000u);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + gw::kViewKind);
    if (U32(ctx.r11) <= 2) {  // cmplwi cr6,r11,2
        for (uint32_t slot : data::kScreenSlots) {
            ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + slot);
            if (U32(ctx.r30) == 0) continue;
            // The debugging aids' draw step is the override of the draw itself.
            ctx.r3 = ctx.r30;
            Call(ctx, base, &sub_82130978, kAfterScreenDraw);  // ScreenObject::Draw
        }
    }
    static_assert(step::kScreenObjectDraw == 0x82130978u);
    ctx.lr = kAfterRecordAll;
    sub_82133960(ctx, base);  // PostEffects::RecordAll
    guest_frames::Close(ctx, base, kDrawFrame, 3);
}

// sub_8215B690 Race::ToggleEffects(r3 data): each screen object's hidden
// state switched, the post effects' history use switched, bit 0x4000 of the
// scenery record's +196 flipped, the scene record's +5048 set to 1 when it
// was 0 and to 0 otherwise. Twice restores all four.
PPC_FUNC_IMPL(__imp__sub_8215B690) {
    guest_frames::Open(ctx, base, kToggleFrame, 1);
    ctx.r31 = ctx.r3;  // mr r31,r3
    for (uint32_t slot : data::kScreenSlots) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + slot);
        if (U32(ctx.r3) == 0) continue;
        ctx.lr = kAfterToggleHidden;
        sub_8212EDE0(ctx, base);  // ScreenObject::ToggleHidden
    }
    ctx.lr = kAfterNoHistory;
    sub_82133A38(ctx, base);  // PostEffects::ToggleNoHistory
    ctx.r11 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + static_cast<int32_t>(gw::kSceneryGlobal & 0xFFFFu));
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + gw::kSceneryFlags);
    ctx.r9 = U32(ctx.r9 ^ gw::kSceneryToggleBit);  // xori r9,r9,16384
    PPC_STORE_U32(U32(ctx.r10) + gw::kSceneryFlags, ctx.r9);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + static_cast<int32_t>(gw::kSceneRecord & 0xFFFFu));
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + gw::kSceneWord5048);
    // cntlzw r9,r9; rlwinm r9,r9,27,31,31: 1 when it was 0.
    ctx.r9 = Cntlzw(ctx.r9);
    ctx.r9 = Rlwinm(ctx.r9, 27, 31, 31);
    PPC_STORE_U32(U32(ctx.r10) + gw::kSceneWord5048, ctx.r9);
    guest_frames::Close(ctx, base, kToggleFrame, 1);
}
