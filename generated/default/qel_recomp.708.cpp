// Translated functions: the race rules' wait for the stage's car models and
// the stage load that brings the scene back before the AI start.
//
//   sub_82163218 RaceRules::CarModelsReady   every racer of the stage has a ready car model
//   sub_82166B40 RaceRules::UpdateStageLoad  (16 / tick)
//
// A racer's car model is ready when the race scene's car slot of its vehicle
// index has claimed a model pool entry, holds a car model and CarModel::Update
// on that model answers non-zero (a model still being set up answers 0).
//
// The stage load waits with no time limit, first for the car models and then
// for the archive queue; while it waits behind a black screen the transition
// advances from tick 30 of the state, and every 10 s of waiting it writes a
// warning naming what it waits for (race_rules_load_wait.h,
// race_wait_warning.h), counted by the state's tick counter.
//
// Return addresses of the calls are assumed inside each function's range.
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "race_rules_load_wait.h"
#include "records/message_tables.h"
#include "records/overlay_quads.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_rules.h"
#include "records/race_scene_car_slots.h"
#include "records/race_tasks.h"
#include "records/viewport.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;
namespace re = racer_entry;
namespace ro = race_object;
namespace rm = race_rules_module;
namespace oq = overlay_quads;
namespace scene = race_scene_data;

// Messages the stage load posts.
constexpr uint32_t kStartSequence = 14;  // the start sequence (states 10, 11, 12)
constexpr uint32_t kSceneShown = 31;
constexpr uint32_t kSceneReady = 32;
constexpr uint32_t kAiStart = 27;

constexpr uint32_t kRaceFlagHidden = 0x100;  // the scene is hidden behind the load's black screen
constexpr uint32_t kSequenceOrigin = 1;      // the set-up origin whose stages may take the start sequence
constexpr uint32_t kFirstDay = 1;            // save data word +6100, the day
constexpr uint32_t kSaveDay = 6100;
constexpr uint32_t kNoChallenger = 0xFFFFFFFFu;  // an empty challenge list's first word
constexpr uint32_t kOnlineOrigin = 6;            // an online race's set-up origin
constexpr uint32_t kDuelStageType = 1;           // an online stage of this type is no duel
constexpr uint32_t kViewportViews = 1860;        // the first viewport's word UpdateViews takes

static_assert(Built(rd::kPointer) == rd::kPointer && Built(ro::kPointer) == ro::kPointer);
static_assert(Built(scene::kPointer) == scene::kPointer && Built(oq::kAlpha) == oq::kAlpha);
static_assert(Built(oq::kFallCounter) == oq::kFallCounter && Built(oq::kRiseCounter) == oq::kRiseCounter);
static_assert(Built(race_tasks::kRaceProgressWord) == race_tasks::kRaceProgressWord);
static_assert(Built(race_tasks::kFallingFadeLength) == race_tasks::kFallingFadeLength);
static_assert(Built(viewport::kTableWord) == viewport::kTableWord);
static_assert((High(rd::kStages) << 16) + static_cast<uint32_t>(Low(rd::kStages)) == rd::kStages);
// The car slot's words are single displacements from the slot.
static_assert(scene::kCarSlots + scene::car_slot::kPoolIndex < 0x8000u);

// The race cameras object, from the message record the handler gets.
constexpr uint32_t kCamerasFromMessages = race_tasks::kRaceCameras - race_tasks::kMessages;

// CarModelsReady's frame: r31 the racer slot, r30 the race object, r29 the
// race data, r28 the race scene data.
constexpr uint32_t kReadyFrame = 128;
constexpr unsigned kReadySaved = 4;
constexpr uint32_t kReadyAfterCount = 0x8216323Cu;
constexpr uint32_t kReadyAfterHas = 0x82163268u;
constexpr uint32_t kReadyAfterUpdate = 0x82163294u;
constexpr uint32_t kReadyAfterCountAgain = 0x821632A8u;

// UpdateStageLoad's frame: r31 the module, r30 the messages; the stage copy
// at r1 + 96.
constexpr uint32_t kLoadFrame = 208;
constexpr unsigned kLoadSaved = 2;
constexpr uint32_t kStageCopy = 96;
static_assert(kStageCopy + rd::stages::kRecordSize + 8 * kLoadSaved + 8 <= kLoadFrame);
constexpr uint32_t kLoadAfterReady = 0x82166B68u;
constexpr uint32_t kLoadAfterWaitUpdate = 0x82166BA0u;
constexpr uint32_t kLoadAfterSave = 0x82166BD8u;
constexpr uint32_t kLoadAfterQueue = 0x82166C40u;
constexpr uint32_t kLoadAfterLoadUpdate = 0x82166C78u;
constexpr uint32_t kLoadAfterFade = 0x82166CB0u;
constexpr uint32_t kLoadAfterClose = 0x82166D20u;
constexpr uint32_t kLoadAfterCopy = 0x82166D40u;
constexpr uint32_t kLoadAfterViews = 0x82166D90u;

void Post(uint8_t* base, uint64_t messages, uint32_t id) { game_core::PostMessage(base, U32(messages), id, 0, 0); }

// lis r11,hi; lwz r11,lo(r11).
uint32_t LoadAt(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = Lis(address);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(address));
    return U32(ctx.r11);
}

uint32_t RaceData(PPCContext& ctx, uint8_t* base) { return LoadAt(ctx, base, rd::kPointer); }

bool ScreenBlack(PPCContext& ctx, uint8_t* base) { return S32(LoadAt(ctx, base, oq::kAlpha)) == oq::kOpaque; }

bool FadeEnded(PPCContext& ctx, uint8_t* base) {
    return LoadAt(ctx, base, oq::kFallCounter) == 0 && LoadAt(ctx, base, oq::kRiseCounter) == 0;
}

// Set-up origin 1 takes the start sequence on save day 1 or with a
// challenger on the stage.
bool TakesStartSequence(PPCContext& ctx, uint8_t* base) {
    if (PPC_LOAD_U32(RaceData(ctx, base) + rd::kSetupOrigin) != kSequenceOrigin) return false;
    ctx.r3 = 0;
    Call(ctx, base, sub_82105620, kLoadAfterSave);  // SaveData::Of(0)
    if (PPC_LOAD_U32(U32(ctx.r3) + kSaveDay) == kFirstDay) return true;
    const uint32_t progress = LoadAt(ctx, base, race_tasks::kRaceProgressWord);
    return PPC_LOAD_U32(progress + race_progress::kChallengeList) != kNoChallenger;
}

// Phase 0 once loaded: the scene comes back, the transition closes, and an
// online duel's cameras are brought onto the stage's views.
void Reveal(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = LoadAt(ctx, base, race_tasks::kFallingFadeLength);
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = race_rules::kFadeSlot;
    Call(ctx, base, sub_8209D038, kLoadAfterFade);  // OverlayQuads::Set
    const uint32_t flags = RaceData(ctx, base) + rd::kRaceFlags;
    if ((PPC_LOAD_U32(flags) & kRaceFlagHidden) != 0) {
        Post(base, ctx.r30, kSceneShown);
        PPC_STORE_U32(flags, PPC_LOAD_U32(flags) & ~kRaceFlagHidden);
        Post(base, ctx.r30, kSceneReady);
    }
    ctx.r3 = 0xFFFFFFFFFFFFFFFFull;
    Call(ctx, base, sub_82247A60, kLoadAfterClose);  // Transition::MoveToAnimation
    ctx.r5 = 0xFFFFFFFFFFFFFFFFull;
    ctx.r4 = U32(RaceData(ctx, base) + rd::kStages);
    ctx.r3 = U32(ctx.r1 + kStageCopy);
    Call(ctx, base, sub_820FFD88, kLoadAfterCopy);  // Stages::Copy(current)
    if (PPC_LOAD_U32(RaceData(ctx, base) + rd::kSetupOrigin) == kOnlineOrigin &&
        PPC_LOAD_U32(U32(ctx.r1 + kStageCopy + rd::stage::kType)) != kDuelStageType) {
        const uint32_t table = LoadAt(ctx, base, viewport::kTableWord);
        const uint32_t first = PPC_LOAD_U32(table + viewport::TableEntry(0));
        ctx.r4 = PPC_LOAD_U32(U32(first + kViewportViews));
        ctx.r3 = U32(ctx.r30 + kCamerasFromMessages);
        Call(ctx, base, sub_821591F0, kLoadAfterViews);  // RaceCameras::UpdateViews
    }
    PPC_STORE_U32(U32(ctx.r31) + rm::kPhase, 1);
    PPC_STORE_U32(U32(ctx.r31) + rm::kStateTicks, 0);
}

// CarModelsReady's walk, r3 the racer count: r3 = 0 at the first racer of
// the stage whose model is not ready, r3 = 1 past the last slot. The racer
// entry is read again from the race object after Stages::HasRacer.
void WalkRacers(PPCContext& ctx, uint8_t* base) {
    while (S32(ctx.r31) < S32(ctx.r3)) {
        ctx.r11 = U32(ctx.r31 << 2);                                          // rlwinm r11,r31,2,0,29
        ctx.r11 = U32(ctx.r11 + ctx.r30);                                     // add r11,r11,r30
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ro::kActive));                   // lwz r11,2308(r11)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r11 + re::kCarEntry));                  // lwz r4,24(r11)
        ctx.r5 = 0xFFFFFFFFFFFFFFFFull;                                       // li r5,-1
        ctx.r3 = ctx.r29 + (static_cast<uint64_t>(High(rd::kStages)) << 16);  // addis r3,r29,hi
        ctx.r3 = U32(ctx.r3 + Low(rd::kStages));                              // addi r3,r3,lo
        Call(ctx, base, sub_820FFCF8, kReadyAfterHas);                        // Stages::HasRacer(key, -1)
        if (U32(ctx.r3) != 0) {
            ctx.r11 = U32(ctx.r31 << 2);
            ctx.r11 = U32(ctx.r11 + ctx.r30);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ro::kActive));
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + re::kVehicle));                                   // lwz r10,20(r11)
            ctx.r10 = U32(U32(ctx.r10) * scene::kCarSlotSize);                                     // mulli r10,r10,4288
            ctx.r10 = U32(ctx.r10 + ctx.r28);                                                      // add r10,r10,r28
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r10 + scene::kCarSlots + scene::car_slot::kPoolIndex));  // lwz r9,4304(r10)
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r10 + scene::kCarSlots + scene::car_slot::kModel));      // lwz r3,32(r10)
            if (S32(ctx.r9) == scene::car_slot::kNoPoolIndex || U32(ctx.r3) == 0) {
                ctx.r3 = 0;
                return;
            }
            Call(ctx, base, sub_820DA318, kReadyAfterUpdate);  // CarModel::Update
            if (U32(ctx.r3) == 0) return;                      // r3 = 0 already
        }
        ctx.r31 = U32(ctx.r31 + 1);
        Call(ctx, base, sub_821705F8, kReadyAfterCountAgain);  // Race::RacerCount
    }
    ctx.r3 = 1;
}

}  // namespace

// sub_82163218 RaceRules::CarModelsReady: 1 when every racer slot below the
// racer count whose car entry is in the current stage has its vehicle's car
// slot holding a claimed, set-up model; 0 at the first that has not.
PPC_FUNC_IMPL(__imp__sub_82163218) {
    guest_frames::Open(ctx, base, kReadyFrame, kReadySaved);
    ctx.r30 = LoadAt(ctx, base, ro::kPointer);
    ctx.r29 = LoadAt(ctx, base, rd::kPointer);
    ctx.r28 = LoadAt(ctx, base, scene::kPointer);
    ctx.r31 = 0;
    Call(ctx, base, sub_821705F8, kReadyAfterCount);  // Race::RacerCount
    WalkRacers(ctx, base);
    guest_frames::Close(ctx, base, kReadyFrame, kReadySaved);
}

// sub_82166B40 RaceRules::UpdateStageLoad (state 16): waits for the car
// models (counting only while the screen is black); in set-up origin 1 on
// save day 1 or with a challenger it posts the start sequence (14); in phase
// 0 a screen that is not black goes to phase 1 at once, otherwise it waits
// for the archive queue, then fades in, shows the scene (31, the hidden flag
// cleared, 32) when it was hidden, closes the transition, brings an online
// duel's cameras onto the views and goes to phase 1; in phase 1, once the
// fade has ended, it posts the AI start (27).
PPC_FUNC_IMPL(__imp__sub_82166B40) {
    guest_frames::Open(ctx, base, kLoadFrame, kLoadSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    Call(ctx, base, sub_82163218, kLoadAfterReady);  // RaceRules::CarModelsReady
    if (U32(ctx.r3) == 0) {
        // qel-fix: the models wait has no time limit; its step writes a line
        // every 10 s of it naming the stuck wait.
        if (ScreenBlack(ctx, base))
            race_rules_load_wait::Step(ctx, base, kLoadAfterWaitUpdate, "the car models to be ready");
    } else if (TakesStartSequence(ctx, base)) {
        Post(base, ctx.r30, kStartSequence);
    } else {
        const uint32_t phase = PPC_LOAD_U32(U32(ctx.r31) + rm::kPhase);
        if (phase == 0) {
            if (!ScreenBlack(ctx, base)) {
                PPC_STORE_U32(U32(ctx.r31) + rm::kPhase, 1);
                PPC_STORE_U32(U32(ctx.r31) + rm::kStateTicks, 0);
            } else {
                // qel-fix: the archive wait has no time limit; its step writes a
                // line every 10 s of it naming the stuck wait.
                if (race_rules_load_wait::LoadDone(ctx, base, kLoadAfterQueue, kLoadAfterLoadUpdate)) Reveal(ctx, base);
            }
        } else if (phase == 1) {
            if (FadeEnded(ctx, base)) {
                Post(base, ctx.r30, kAiStart);
                PPC_STORE_U32(U32(ctx.r31) + rm::kStateTicks, 0);
            }
        }
    }
    guest_frames::Close(ctx, base, kLoadFrame, kLoadSaved);
}
