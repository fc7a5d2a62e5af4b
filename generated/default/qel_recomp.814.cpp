// Translated functions: the race cameras task's set-up, race start, mode
// restore and race end. The set-up creates the viewports and gives them
// their near plane, zoom and far word; the race start takes the view from
// the player's preference in the save data (mode 2 in split screen) and
// applies it; the restore returns to the remembered mode after a temporary
// view and resets the post effect's looks; the race end writes the player's
// view back as the preference (never a temporary view) and releases the
// viewports.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include "guest_frames.h"
#include "race_cameras_task_steps.h"

PPC_FUNC(sub_820AB358);  // Viewports::Create
PPC_FUNC(sub_820AA550);  // Viewport::UpdateEntries
PPC_FUNC(sub_820AA368);  // CameraPasses::SetNear
PPC_FUNC(sub_820AAE90);  // Viewport::SetZoom
PPC_FUNC(sub_820AA430);  // Viewports::Release
PPC_FUNC(sub_82150078);  // CameraAnims::Clear
PPC_FUNC(sub_821507D8);  // CameraAnims::ReleaseAll
PPC_FUNC(sub_82105620);  // SaveData::Of
PPC_FUNC(sub_820FFD88);  // Stages::Copy
PPC_FUNC(sub_821591F0);  // RaceCameras::UpdateViews
PPC_FUNC(sub_82133AE8);  // PostEffects::Get

using namespace ppc_ops;
using namespace race_cameras_task_steps;

namespace {

using namespace race_cameras;

// OnSetUp: r31 the task, r30 the viewport.
constexpr uint32_t kSetUpFrame = 112;
constexpr uint32_t kSetUpAfterCreate = 0x82152358u;
constexpr uint32_t kSetUpAfterEntries[2] = {0x82152374u, 0x821523ACu};
constexpr uint32_t kSetUpAfterNear[2] = {0x82152380u, 0x821523B8u};
constexpr uint32_t kSetUpAfterZoom[2] = {0x82152390u, 0x821523C8u};
constexpr uint32_t kSetUpAfterClear = 0x821523ECu;
static_assert(fn::kOnSetUp < kSetUpAfterCreate && kSetUpAfterClear < fn::kRequestTrackside);

// OnRaceStart and RestoreMode: the stage copy at r1 + 80 (80 bytes); r31 the
// task, r30 the save data or the post effect, r29 the race mode word.
constexpr uint32_t kStageCopy = 80;
constexpr uint32_t kStageCopySize = 80;
constexpr uint32_t kStageFrame = 192;
constexpr unsigned kStageSaved = 3;
static_assert(kStageCopy + kStageCopySize <= kStageFrame - 8 - 8 * kStageSaved);
constexpr uint32_t kStartAfterSaveData = 0x821596D0u;
constexpr uint32_t kStartAfterCopy = 0x82159718u;
constexpr uint32_t kStartAfterViews = 0x821597D0u;
static_assert(fn::kOnRaceStart < kStartAfterSaveData && kStartAfterViews < fn::kRestoreMode);
constexpr uint32_t kRestoreAfterCopy = 0x82159838u;
constexpr uint32_t kRestoreAfterViews = 0x821598A0u;
constexpr uint32_t kRestoreAfterGet = 0x821598C0u;
constexpr uint32_t kRestoreAfterSlots[3] = {0x821598E0u, 0x82159908u, 0x82159928u};
static_assert(fn::kRestoreMode < kRestoreAfterCopy && kRestoreAfterSlots[2] < fn::kUpdateForward);

// OnRaceEnd: r31 the task, r30 the mode kept as the preference.
constexpr uint32_t kEndFrame = 112;
constexpr uint32_t kEndAfterRelease = 0x821530B0u;
constexpr uint32_t kEndAfterSaveData = 0x82153114u;
constexpr uint32_t kEndAfterViewports = 0x82153138u;
static_assert(fn::kOnRaceEnd < kEndAfterRelease && kEndAfterViewports < fn::kRestart);

// The race mode word (r29): addis r11,r11,10; lwz r29,15088(r11).
uint64_t RaceModeWord(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = RaceData(ctx, base);
    return PPC_LOAD_U32(Field(ctx.r11, race::kWord670448));
}

// Stages::Copy(r1 + 80, the stage list, current) and the copy's type word
// against 1: true when the copy's stage is not of type 1.
bool CurrentStageIsOther(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = RaceData(ctx, base);
    ctx.r4 = Field(ctx.r11, race_data::kStages);  // addis/addi r4,r11,366112
    ctx.r3 = U32(ctx.r1) + kStageCopy;            // addi r3,r1,80
    ctx.r5 = ~uint64_t{0};                        // li r5,-1
    Call(ctx, base, sub_820FFD88, return_address);  // Stages::Copy (its override wraps it as a draw step)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kStageCopy + stage::kType);  // lwz r11,80(r1)
    return U32(ctx.r11) != task::kOwnStageType;
}

// Both viewports' requested modes = r10.
void StoreBothRequests(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = ViewportTable(ctx, base);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(0));
    PPC_STORE_U32(U32(ctx.r9) + view::kRequestedMode, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(1));
    PPC_STORE_U32(U32(ctx.r9) + view::kRequestedMode, ctx.r10);
}

// The followed racer slot and the player slot word, both r10.
void StoreSlots(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U32(U32(ctx.r31) + kFollowedRacer, ctx.r10);
    PPC_STORE_U32(Field(ctx.r31, kPlayerSlot), ctx.r10);
}

// li r10,1 when the peer switch word is 0, else li r10,0.
void SlotFromPeerSwitch(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = LoadGlobal(ctx, base, global::kPeerSwitch);
    ctx.r10 = U32(ctx.r11) == 0 ? 1 : 0;
}

}  // namespace

// sub_82152338 RaceCameras::OnSetUp(r3 = task record): state 1's tick.
PPC_FUNC_IMPL(__imp__sub_82152338) {
    guest_frames::Open(ctx, base, kSetUpFrame, 2);
    ctx.r31 = ctx.r3;
    Call(ctx, base, sub_820AB358, kSetUpAfterCreate);  // Viewports::Create
    for (uint32_t k = 0; k < 2; ++k) {
        ctx.r11 = ViewportTable(ctx, base);
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(k));  // lwz r30,4k(r11)
        ctx.r3 = ctx.r30;
        Call(ctx, base, sub_820AA550, kSetUpAfterEntries[k]);  // Viewport::UpdateEntries
        EnterScalar(ctx);
        ctx.f1 = LoadTitleFloat(ctx, base, k::kSetUpNear);  // lfs f1,K(r11)
        Call(ctx, base, sub_820AA368, kSetUpAfterNear[k]);      // CameraPasses::SetNear
        EnterScalar(ctx);
        ctx.f1 = LoadTitleFloat(ctx, base, k::kOne);
        ctx.r3 = ctx.r30;
        Call(ctx, base, sub_820AAE90, kSetUpAfterZoom[k]);  // Viewport::SetZoom
        EnterScalar(ctx);
        ctx.f0 = LoadTitleFloat(ctx, base, k::kSetUpFar);
        Stfs(base, U32(ctx.r30) + view::kEntry0Far, ctx.f0);  // stfs f0,72(r30)
    }
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + kFollowedRacer, ctx.r11);
    ctx.r10 = 2;
    PPC_STORE_U32(U32(ctx.r31) + kChasePitchPreset, ctx.r10);
    PPC_STORE_U32(Field(ctx.r31, kPlayerSlot), ctx.r11);
    Call(ctx, base, sub_82150078, kSetUpAfterClear);  // CameraAnims::Clear
    guest_frames::Close(ctx, base, kSetUpFrame, 2);
}

// sub_821596B0 RaceCameras::OnRaceStart(r3 = task record): state 3's race
// start message.
PPC_FUNC_IMPL(__imp__sub_821596B0) {
    guest_frames::Open(ctx, base, kStageFrame, kStageSaved);
    ctx.r31 = ctx.r3;
    ctx.r3 = 0;
    Call(ctx, base, sub_82105620, kStartAfterSaveData);  // SaveData::Of(0)
    ctx.r30 = ctx.r3;
    ctx.r29 = RaceModeWord(ctx, base);
    if (U32(ctx.r29) == race::kSplitScreenMode) {
        ctx.r11 = ViewportTable(ctx, base);
        ctx.r10 = 1;
        PPC_STORE_U32(U32(ctx.r11) + viewport_table::kSplitScreen, ctx.r10);  // stw r10,8(r11)
    }
    if (U32(ctx.r29) == race::kTwoConsoleMode && CurrentStageIsOther(ctx, base, kStartAfterCopy)) {
        SlotFromPeerSwitch(ctx, base);
        StoreSlots(ctx, base);
    }
    ctx.r11 = ViewportTable(ctx, base);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + viewport_table::kSplitScreen);  // lwz r9,8(r11)
    if (U32(ctx.r9) == 0) {
        // The preference: 0 gives mode 2, 1 mode 1, anything else mode 0.
        ctx.r8 = PPC_LOAD_U32(Field(ctx.r30, kSavedView));  // lwz r8,129140(r30)
        ctx.r10 = U32(ctx.r8) == 0 ? mode::kCarSized : U32(ctx.r8) == 1 ? mode::kFixed : mode::kChase;
        PPC_STORE_U32(U32(ctx.r31) + kPreferredMode, ctx.r10);
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(0));
        PPC_STORE_U32(U32(ctx.r9) + view::kRequestedMode, ctx.r10);
    } else {
        ctx.r10 = mode::kCarSized;
        PPC_STORE_U32(U32(ctx.r31) + kPreferredMode, ctx.r10);
        StoreBothRequests(ctx, base);
    }
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + kPreferredMode);  // lwz r4,9624(r31)
    PPC_STORE_U32(U32(ctx.r31) + kRememberedMode, ctx.r4);  // stw r4,9632(r31)
    ctx.r3 = ctx.r31;
    Call(ctx, base, sub_821591F0, kStartAfterViews);  // RaceCameras::UpdateViews(task, preferred)
    guest_frames::Close(ctx, base, kStageFrame, kStageSaved);
}

// sub_821597F0 RaceCameras::RestoreMode(r3 = task record): back from a
// temporary view.
PPC_FUNC_IMPL(__imp__sub_821597F0) {
    guest_frames::Open(ctx, base, kStageFrame, kStageSaved);
    ctx.r31 = ctx.r3;
    ctx.r29 = RaceModeWord(ctx, base);
    ctx.r10 = 0;
    if (U32(ctx.r29) == race::kTwoConsoleMode && CurrentStageIsOther(ctx, base, kRestoreAfterCopy)) {
        SlotFromPeerSwitch(ctx, base);
    } else {
        ctx.r10 = 0;
    }
    StoreSlots(ctx, base);
    ctx.r29 = RaceModeWord(ctx, base);
    if (U32(ctx.r29) == race::kSplitScreenMode) {
        ctx.r11 = ViewportTable(ctx, base);
        ctx.r10 = 1;
        PPC_STORE_U32(U32(ctx.r11) + viewport_table::kSplitScreen, ctx.r10);
        ctx.r10 = mode::kCarSized;
        StoreBothRequests(ctx, base);
        ctx.r4 = mode::kCarSized;
        ctx.r3 = ctx.r31;
        Call(ctx, base, sub_821591F0, kRestoreAfterViews);  // RaceCameras::UpdateViews(task, 2)
    } else {
        ctx.r11 = ViewportTable(ctx, base);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + viewport::TableEntry(0));
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + kRememberedMode);
        PPC_STORE_U32(U32(ctx.r11) + view::kRequestedMode, ctx.r10);
    }
    ctx.r3 = post_effect::kIndex;
    Call(ctx, base, sub_82133AE8, kRestoreAfterGet);  // PostEffects::Get(2)
    ctx.r30 = ctx.r3;
    if (U32(ctx.r30) != 0) {
        EnterScalar(ctx);
        ctx.f1 = LoadTitleFloat(ctx, base, k::kZero);
        guest_frames::CallSlot(ctx, base, post_effect::kSlotFirst, kRestoreAfterSlots[0]);
        EnterScalar(ctx);
        ctx.f1 = LoadTitleFloat(ctx, base, k::kOne);
        ctx.f2 = ctx.f1;  // fmr f2,f1
        ctx.f3 = ctx.f1;  // fmr f3,f1
        ctx.r3 = ctx.r30;
        guest_frames::CallSlot(ctx, base, post_effect::kSlotSecond, kRestoreAfterSlots[1]);
        EnterScalar(ctx);
        ctx.f1 = LoadTitleFloat(ctx, base, k::kZero);
        ctx.r3 = ctx.r30;
        guest_frames::CallSlot(ctx, base, post_effect::kSlotThird, kRestoreAfterSlots[2]);
    }
    guest_frames::Close(ctx, base, kStageFrame, kStageSaved);
}

// sub_82153098 RaceCameras::OnRaceEnd(r3 = task record): state 37's race
// end message. In race modes 1 to 3 the player's view (the remembered one
// while a trackside or director view runs) becomes the preferred mode, and
// modes 0 to 2 are written to the save data's preference.
PPC_FUNC_IMPL(__imp__sub_82153098) {
    guest_frames::Open(ctx, base, kEndFrame, 2);
    ctx.r31 = ctx.r3;
    Call(ctx, base, sub_821507D8, kEndAfterRelease);  // CameraAnims::ReleaseAll
    ctx.r11 = RaceModeWord(ctx, base);
    ctx.r11 = U32(ctx.r11 - 1);  // addi r11,r11,-1; cmplwi r11,2
    if (U32(ctx.r11) <= 2) {
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + kCurrentMode);
        if (U32(ctx.r30) == mode::kTrackside || U32(ctx.r30) == mode::kDirector)
            ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + kRememberedMode);
        if (U32(ctx.r30) <= mode::kCarSized) {  // cmplwi r30,2
            ctx.r3 = 0;
            Call(ctx, base, sub_82105620, kEndAfterSaveData);  // SaveData::Of(0)
            ctx.r11 = U32(2 - ctx.r30);                          // subfic r11,r30,2
            PPC_STORE_U32(Field(ctx.r3, kSavedView), ctx.r11);
        }
        PPC_STORE_U32(U32(ctx.r31) + kPreferredMode, ctx.r30);
    }
    Call(ctx, base, sub_820AA430, kEndAfterViewports);  // Viewports::Release
    guest_frames::Close(ctx, base, kEndFrame, 2);
}
