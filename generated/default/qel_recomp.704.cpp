// Translated functions: the race rules' small fade and transition handlers
// and the waits between the race's phases.
//
//   sub_82163398 RaceRules::OnFadeInFree           (3 / 5)
//   sub_821633F0 RaceRules::OnFadeInAttract        (3 / 46)
//   sub_821632C8 RaceRules::OnFadeOutToStart       (16 / 14)
//   sub_82163328 RaceRules::OnShowTransition       (10 / 15, 11 / 16)
//   sub_82163348 RaceRules::OnResetPhase           (3 / 42, 27 / 36, 26 / 36, 29 / 38)
//   sub_82163358 RaceRules::OnResetPhaseShowTransition (13 / 22, 14 / 25, 26 / 38, 28 / 37)
//   sub_821633C8 RaceRules::OnFadeOutToEnd         (7 / 8)
//   sub_821643B0 RaceRules::OnStartAi              (16 / 27, 12 / 27)
//   sub_82168F50 RaceRules::UpdateAwaitFadeEnd     (8 / tick, 36 / tick)
//   sub_821665F0 RaceRules::UpdateAwaitOpaque      (32 / tick)
//   sub_821672F0 RaceRules::UpdateStartLoad        (12 / tick)
//   sub_82167BE0 RaceRules::UpdateReturnLoad       (29 / tick)
//   sub_821683A8 RaceRules::UpdateRetryLoad        (15 / tick)
//   sub_82169030 RaceRules::UpdateAttract          (34 / tick)
//   sub_82168910 RaceRules::UpdateStageEntry       (17 / tick)
//
// Every handler gets r3 = the module and r4 = the message record it posts
// to. The fades are overlay slot 0's, in black: OverlayQuads::Set (out of
// black) over the title's falling-fade length, OverlayQuads::SetToColor (into
// black) over its fade-to-black length. A fade of slot 0 has ended when both
// its counters are 0.
//
// The loading waits have no time limit (a load that never ends keeps the
// module in its state, the transition still advancing); every 10 s of one
// they write a warning naming the module, the state and what they wait for
// (race_rules_load_wait.h, race_wait_warning.h), counted by the state's own
// tick counter.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "race_rules_load_wait.h"
#include "records/action_mapper.h"
#include "records/guest_call.h"
#include "records/message_tables.h"
#include "records/overlay_quads.h"
#include "records/race_data.h"
#include "records/race_progress.h"
#include "records/race_rules.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

namespace {

namespace rm = race_rules_module;
namespace oq = overlay_quads;

static_assert(Built(oq::kAlpha) == oq::kAlpha && Built(race_tasks::kFallingFadeLength) == race_tasks::kFallingFadeLength);

// Messages the handlers post.
constexpr uint32_t kAiStart = 27;
constexpr uint32_t kStageSetUp = 17;
constexpr uint32_t kSceneShown = 31;
constexpr uint32_t kSceneReady = 32;
constexpr uint32_t kResults = 38;
constexpr uint32_t kStartOver = 44;
constexpr uint32_t kShutDown = 49;
constexpr uint32_t kAttractOver = 48;
constexpr uint32_t kCountdown = 26;

constexpr uint32_t kStartOverState = 3;
constexpr uint32_t kRaceFlagHidden = 0x100;  // the scene is hidden behind the load's black screen
constexpr uint32_t kAiShared = 0x826C6B04u;  // cleared when the AI drivers start

// The transition movie the handlers show: Transition::Show(0, 2, 671).
constexpr uint32_t kMovie = 2;
constexpr uint32_t kMovieText = 671;
// Handler frames: LR at the caller's r1 - 8, r31 (the module) and r30 (the
// messages) below it.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 2;

// Return addresses inside each function, in order (assumed).
constexpr uint32_t kAttractAfterFade = 0x82163414u;
constexpr uint32_t kStartLoadAfterQueue = 0x82167320u;
constexpr uint32_t kStartLoadAfterUpdate = 0x82167358u;
constexpr uint32_t kStartLoadAfterFade = 0x82167390u;
constexpr uint32_t kStartLoadAfterClose = 0x821673F0u;
constexpr uint32_t kReturnLoadAfterQueue = 0x82167C10u;
constexpr uint32_t kReturnLoadAfterUpdate = 0x82167C48u;
constexpr uint32_t kReturnLoadAfterFade = 0x82167C80u;
constexpr uint32_t kReturnLoadAfterClose = 0x82167CE0u;
constexpr uint32_t kRetryLoadAfterQueue = 0x821683D8u;
constexpr uint32_t kRetryLoadAfterUpdate = 0x82168410u;
constexpr uint32_t kRetryLoadAfterClose = 0x82168450u;
constexpr uint32_t kEntryAfterQueue = 0x82168940u;
constexpr uint32_t kEntryAfterUpdate = 0x82168978u;
constexpr uint32_t kEntryAfterFade = 0x821689B0u;
constexpr uint32_t kEntryAfterSetUp = 0x82168A10u;
constexpr uint32_t kEntryAfterClose = 0x82168A40u;
constexpr uint32_t kAttractAfterFirstAsk = 0x821690B0u;   // + 32 per pad slot
constexpr uint32_t kAttractAfterSecondAsk = 0x821690C8u;  // + 32 per pad slot
constexpr uint32_t kAttractAfterFadeOut = 0x82169250u;

// The attract race: the four active pad slot words, each the index of an
// action mapper entry {mapper, inactive flag}; the mapper's slot 10 answers
// whether an action fired; the race ends after 1,800 ticks (60 s) or when a
// pad fires 152 or 159.
constexpr uint32_t kPadSlotWords = 0x826BABA4u;
constexpr uint32_t kPadSlots = 4;
constexpr uint32_t kInactive = 1;
constexpr uint32_t kAskSlot = 10;
constexpr uint32_t kFirstAction = 152;
constexpr uint32_t kSecondAction = 159;
constexpr int32_t kAttractTicks = 1800;

uint32_t LoadAt(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = Lis(address);
    return PPC_LOAD_U32(U32(ctx.r11) + Low(address));
}

bool FadeEnded(PPCContext& ctx, uint8_t* base) {
    return LoadAt(ctx, base, oq::kFallCounter) == 0 && LoadAt(ctx, base, oq::kRiseCounter) == 0;
}

// r3 = the length word's value, r4-r6 = black, r7 = slot 0.
void FadeArguments(PPCContext& ctx, uint8_t* base, uint32_t length_word) {
    ctx.r3 = LoadAt(ctx, base, length_word);
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = race_rules::kFadeSlot;
}

void FadeIn(PPCContext& ctx, uint8_t* base) {
    FadeArguments(ctx, base, race_tasks::kFallingFadeLength);
    sub_8209D038(ctx, base);  // OverlayQuads::Set
}

void FadeToBlack(PPCContext& ctx, uint8_t* base) {
    FadeArguments(ctx, base, race_tasks::kFadeToBlackLength);
    sub_8209D0C8(ctx, base);  // OverlayQuads::SetToColor
}

void ShowTransition(PPCContext& ctx, uint8_t* base) {
    ctx.r5 = kMovieText;
    ctx.r4 = kMovie;
    ctx.r3 = 0;
    sub_822478D0(ctx, base);  // Transition::Show
}

void Post(uint8_t* base, uint64_t messages, uint32_t id) { game_core::PostMessage(base, U32(messages), id, 0, 0); }

uint32_t RaceFlagsWord(PPCContext& ctx, uint8_t* base) {
    return LoadAt(ctx, base, race_data::kPointer) + race_data::kRaceFlags;
}

// The load condition and, while it does not hold, the waiting step
// (race_rules_load_wait.h).
using race_rules_load_wait::LoadDone;

// Fade in, post 31, clear the hidden flag, post 32, phase 1, close the
// transition: the load is over and the scene comes back.
void Reveal(PPCContext& ctx, uint8_t* base, uint32_t after_fade, uint32_t after_close) {
    ctx.lr = after_fade;
    FadeIn(ctx, base);
    Post(base, ctx.r30, kSceneShown);
    const uint32_t flags = RaceFlagsWord(ctx, base);
    PPC_STORE_U32(flags, PPC_LOAD_U32(flags) & ~kRaceFlagHidden);
    Post(base, ctx.r30, kSceneReady);
    PPC_STORE_U32(U32(ctx.r31) + rm::kPhase, 1);
    ctx.r3 = 0xFFFFFFFFFFFFFFFFull;
    ctx.lr = after_close;
    sub_82247A60(ctx, base);  // Transition::MoveToAnimation
}

// UpdateStartLoad and UpdateReturnLoad: the same wait, different posts at the end.
void PhaseLoad(PPCContext& ctx, uint8_t* base, uint32_t done_message, uint32_t after_queue, uint32_t after_update,
               uint32_t after_fade, uint32_t after_close) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rm::kPhase);
    if (U32(ctx.r11) == 0) {
        if (LoadDone(ctx, base, after_queue, after_update)) Reveal(ctx, base, after_fade, after_close);
    } else if (U32(ctx.r11) == 1) {
        if (FadeEnded(ctx, base)) {
            Post(base, ctx.r30, done_message);
            PPC_STORE_U32(U32(ctx.r31) + rm::kPhase, 0);
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_82163398 RaceRules::OnFadeInFree: the counters and the phase cleared,
// then (tail call) the fade out of black.
PPC_FUNC_IMPL(__imp__sub_82163398) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3) + rm::kStateTicks, ctx.r11);
    PPC_STORE_U32(U32(ctx.r3) + rm::kWord9620, ctx.r11);
    PPC_STORE_U32(U32(ctx.r3) + rm::kPhase, ctx.r11);
    FadeIn(ctx, base);
}

// sub_821633F0 RaceRules::OnFadeInAttract: the fade out of black, then the
// tick counter cleared for the attract race's count.
PPC_FUNC_IMPL(__imp__sub_821633F0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.lr = kAttractAfterFade;
    FadeIn(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + rm::kStateTicks, ctx.r11);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821632C8 RaceRules::OnFadeOutToStart: phase 0; the fade into black
// (tail call) only while slot 0 is clear (alpha 0).
PPC_FUNC_IMPL(__imp__sub_821632C8) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3) + rm::kPhase, ctx.r11);
    if (LoadAt(ctx, base, oq::kAlpha) != 0) return;
    FadeToBlack(ctx, base);
}

// sub_82163328 RaceRules::OnShowTransition: tick counter 0, then (tail
// call) transition movie 2.
PPC_FUNC_IMPL(__imp__sub_82163328) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3) + rm::kStateTicks, ctx.r11);
    ShowTransition(ctx, base);
}

// sub_82163348 RaceRules::OnResetPhase: phase 0.
PPC_FUNC_IMPL(__imp__sub_82163348) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3) + rm::kPhase, ctx.r11);
}

// sub_82163358 RaceRules::OnResetPhaseShowTransition: phase and tick
// counter 0, then (tail call) transition movie 2.
PPC_FUNC_IMPL(__imp__sub_82163358) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3) + rm::kPhase, ctx.r11);
    PPC_STORE_U32(U32(ctx.r3) + rm::kStateTicks, ctx.r11);
    ShowTransition(ctx, base);
}

// sub_821633C8 RaceRules::OnFadeOutToEnd: phase and tick counter 0, then
// (tail call) the fade into black.
PPC_FUNC_IMPL(__imp__sub_821633C8) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3) + rm::kPhase, ctx.r11);
    PPC_STORE_U32(U32(ctx.r3) + rm::kStateTicks, ctx.r11);
    FadeToBlack(ctx, base);
}

// sub_821643B0 RaceRules::OnStartAi: the race-running words cleared, the
// shared word at 0x826C6B04 cleared, then (tail call) the ranked start of the
// AI drivers.
PPC_FUNC_IMPL(__imp__sub_821643B0) {
    ctx.r11 = 0;
    for (const uint32_t word : {rm::kWord9620, rm::kSettleCounter, rm::kWord9632, rm::kPhase, rm::kStateTicks,
                                rm::kLineUpFlag, rm::kLineUpCounter})
        PPC_STORE_U32(U32(ctx.r3) + word, ctx.r11);
    ctx.r10 = Lis(kAiShared);
    PPC_STORE_U32(U32(ctx.r10) + Low(kAiShared), ctx.r11);
    sub_8213A8B0(ctx, base);  // AiDrivers::StartRanked
}

// sub_82168F50 RaceRules::UpdateAwaitFadeEnd: once slot 0's fade has ended,
// post 49 (the race's shut-down).
PPC_FUNC_IMPL(__imp__sub_82168F50) {
    if (!FadeEnded(ctx, base)) return;
    Post(base, ctx.r4, kShutDown);
}

// sub_821665F0 RaceRules::UpdateAwaitOpaque: once slot 0 is fully black,
// post 44 and start over in state 3.
PPC_FUNC_IMPL(__imp__sub_821665F0) {
    if (static_cast<int32_t>(LoadAt(ctx, base, oq::kAlpha)) != oq::kOpaque) return;
    Post(base, ctx.r4, kStartOver);
    ctx.r11 = kStartOverState;
    PPC_STORE_U32(U32(ctx.r3) + race_rules::module::kState, ctx.r11);
}

// sub_821672F0 RaceRules::UpdateStartLoad (state 12): the load, the scene
// back, then once the fade has ended the AI start (27).
PPC_FUNC_IMPL(__imp__sub_821672F0) {
    PhaseLoad(ctx, base, kAiStart, kStartLoadAfterQueue, kStartLoadAfterUpdate, kStartLoadAfterFade,
              kStartLoadAfterClose);
}

// sub_82167BE0 RaceRules::UpdateReturnLoad (state 29): the same wait, then
// the results (38).
PPC_FUNC_IMPL(__imp__sub_82167BE0) {
    PhaseLoad(ctx, base, kResults, kReturnLoadAfterQueue, kReturnLoadAfterUpdate, kReturnLoadAfterFade,
              kReturnLoadAfterClose);
}

// sub_821683A8 RaceRules::UpdateRetryLoad (state 15): in phase 0 the load,
// then the stage set-up (17) and the transition closed; in phase 1, once the
// fade has ended, the stage set-up.
PPC_FUNC_IMPL(__imp__sub_821683A8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rm::kPhase);
    if (U32(ctx.r11) == 0) {
        if (LoadDone(ctx, base, kRetryLoadAfterQueue, kRetryLoadAfterUpdate)) {
            Post(base, ctx.r30, kStageSetUp);
            ctx.r3 = 0xFFFFFFFFFFFFFFFFull;
            ctx.lr = kRetryLoadAfterClose;
            sub_82247A60(ctx, base);  // Transition::MoveToAnimation
        }
    } else if (U32(ctx.r11) == 1) {
        if (FadeEnded(ctx, base)) Post(base, ctx.r30, kStageSetUp);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82169030 RaceRules::UpdateAttract (state 34): while no fade of slot 0
// runs, the first pad whose active mapper answers action 152 or 159 ends the
// attract race, and so does the 1,800th counted tick; the end clears the
// counter, fades to black and posts 48.
PPC_FUNC_IMPL(__imp__sub_82169030) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    if (FadeEnded(ctx, base)) {
        bool fired = false;
        for (uint32_t pad = 0; pad < kPadSlots && !fired; ++pad) {
            const uint32_t index = LoadAt(ctx, base, kPadSlotWords + 4 * pad);
            const uint32_t entry = action_mappers::kMapperTableWords + action_mappers::kMapperEntrySize * index;
            const uint32_t site = 32 * pad;
            if (PPC_LOAD_U32(entry + action_mappers::kMapperEntryBlocked) != kInactive) {
                ctx.r4 = kFirstAction;
                game_core::CallSlot(ctx, base, PPC_LOAD_U32(entry), kAskSlot, kAttractAfterFirstAsk + site);
                fired = U32(ctx.r3) != 0;
            }
            if (!fired && PPC_LOAD_U32(entry + action_mappers::kMapperEntryBlocked) != kInactive) {
                ctx.r4 = kSecondAction;
                game_core::CallSlot(ctx, base, PPC_LOAD_U32(entry), kAskSlot, kAttractAfterSecondAsk + site);
                fired = U32(ctx.r3) != 0;
            }
        }
        if (!fired) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rm::kStateTicks);
            if (static_cast<int32_t>(U32(ctx.r11)) < kAttractTicks) {
                ctx.r11 = U32(ctx.r11) + 1;
                PPC_STORE_U32(U32(ctx.r31) + rm::kStateTicks, ctx.r11);
            }
            fired = static_cast<int32_t>(U32(ctx.r11)) == kAttractTicks;
        }
        if (fired) {
            ctx.r11 = 0;
            PPC_STORE_U32(U32(ctx.r31) + rm::kStateTicks, ctx.r11);
            ctx.lr = kAttractAfterFadeOut;
            FadeToBlack(ctx, base);
            Post(base, ctx.r30, kAttractOver);
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82168910 RaceRules::UpdateStageEntry (state 17, after a restore): the
// load; then the scene comes back (fade in, 31, the hidden flag cleared, 32,
// phase 1), the current stage is set up (RaceRules::OnSetUpStage called
// directly with the module and the messages), the countdown (26) is posted
// and the transition closed.
PPC_FUNC_IMPL(__imp__sub_82168910) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    if (LoadDone(ctx, base, kEntryAfterQueue, kEntryAfterUpdate)) {
        ctx.lr = kEntryAfterFade;
        FadeIn(ctx, base);
        Post(base, ctx.r30, kSceneShown);
        const uint32_t flags = RaceFlagsWord(ctx, base);
        PPC_STORE_U32(flags, PPC_LOAD_U32(flags) & ~kRaceFlagHidden);
        Post(base, ctx.r30, kSceneReady);
        PPC_STORE_U32(U32(ctx.r31) + rm::kPhase, 1);
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31;
        ctx.lr = kEntryAfterSetUp;
        sub_821654F8(ctx, base);  // RaceRules::OnSetUpStage
        Post(base, ctx.r30, kCountdown);
        ctx.r3 = 0xFFFFFFFFFFFFFFFFull;
        ctx.lr = kEntryAfterClose;
        sub_82247A60(ctx, base);  // Transition::MoveToAnimation
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
