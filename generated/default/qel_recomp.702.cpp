// Translated functions: the race rules' handlers after a race: the result
// prompt's answers sub_82163378 RaceRules::OnDecline and sub_82163388
// RaceRules::OnAccept (messages 20 and 21 in state 25), sub_82167970
// RaceRules::UpdateResultChoice (state 26's tick), sub_82168500
// RaceRules::UpdatePostResult (state 27's tick), sub_82164700
// RaceRules::OnFadeOutToRetry (message 24 in state 23) and sub_82168FB8
// RaceRules::OnNextStep (message 40 in state 30).
//
// Every handler gets r3 = the module and r4 = the mode's message record
// (+4). The ticks post on their first run; the posted message moves the
// module on. OnNextStep keeps r31 (the queue) in a 96-byte frame around the
// decision; the others are leaves or tail calls.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_progress.h"
#include "records/race_rules.h"

using namespace ppc_ops;

// RaceRules::OnFadeOut and RaceRules::NextStepMessage.
PPC_FUNC(sub_82162310);
PPC_FUNC(sub_82164B50);

namespace {

namespace rd = race_data;
namespace rp = race_progress;
namespace rm = race_rules_module;

static_assert(static_cast<uint32_t>(Lis(rd::kPointer)) + Low(rd::kPointer) == rd::kPointer);
static_assert((High(rd::kRaceFlags) << 16) + Low(rd::kRaceFlags) == rd::kRaceFlags);
static_assert((High(rd::kSetupOrigin) << 16) + Low(rd::kSetupOrigin) == rd::kSetupOrigin);

// Race flags.
constexpr uint32_t kRestoredRace = 0x80;
constexpr uint32_t kRetrying = 0x800;
constexpr uint32_t kFlag20000 = 0x20000;

// The set-up origin that leaves the race from the results (a restore run).
constexpr uint32_t kRestoreOrigin = 5;

// The messages posted.
constexpr uint32_t kRaceOver = 34;
constexpr uint32_t kFadeOutAndRestore = 36;
constexpr uint32_t kShowResults = 38;
constexpr uint32_t kRestore = 42;
constexpr uint32_t kLeaveRace = 48;
constexpr uint32_t kPostResultDone = 29;

// The outcome the prompt leaves: 3, detail 1 accepted, 2 declined.
constexpr uint32_t kPromptOutcome = 3;
constexpr uint32_t kAccepted = 1;
constexpr uint32_t kDeclined = 2;

constexpr uint32_t kNextStepFrame = 96;
constexpr uint32_t kAfterNextStepMessage = 0x82168FD0u;

// lis r11,hi; lwz r11,lo(r11): the race data.
uint32_t RaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(rd::kPointer);
    return PPC_LOAD_U32(U32(ctx.r11) + Low(rd::kPointer));
}
uint32_t DataWord(uint32_t data, uint32_t offset) {
    return U32(data + (static_cast<uint64_t>(High(offset)) << 16) + Low(offset));
}

}  // namespace

// sub_82163378 RaceRules::OnDecline(r3 module): the prompt's answer +9608 = 0.
PPC_FUNC_IMPL(__imp__sub_82163378) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3 + rm::kPromptAnswer), U32(ctx.r11));
}

// sub_82163388 RaceRules::OnAccept(r3 module): the prompt's answer +9608 = 1.
PPC_FUNC_IMPL(__imp__sub_82163388) {
    ctx.r11 = 1;
    PPC_STORE_U32(U32(ctx.r3 + rm::kPromptAnswer), U32(ctx.r11));
}

// sub_82167970 RaceRules::UpdateResultChoice(r3 module, r4 messages): a
// restored race (flag 0x80) posts 42 in set-up origin 5, else 36; any other
// race posts 38 (the results). The state's tick counter +9616 = 0.
PPC_FUNC_IMPL(__imp__sub_82167970) {
    const uint32_t data = RaceData(ctx, base);
    ctx.r10 = PPC_LOAD_U32(DataWord(data, rd::kRaceFlags));
    uint32_t post = kShowResults;
    if ((U32(ctx.r10) & kRestoredRace) != 0) {
        ctx.r9 = PPC_LOAD_U32(DataWord(data, rd::kSetupOrigin));
        post = U32(ctx.r9) == kRestoreOrigin ? kRestore : kFadeOutAndRestore;
    }
    game_core::PostMessage(base, U32(ctx.r4), post, 0, 0);
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3 + rm::kStateTicks), U32(ctx.r11));
}

// sub_82168500 RaceRules::UpdatePostResult(r3 module, r4 messages): posts 29
// and clears race flag 0x20000; then set-up origin 5 posts 48, a restored
// race 36, and any other race stores outcome 3 with detail 1 (accepted) or 2
// (declined) in the progress record and posts 34.
PPC_FUNC_IMPL(__imp__sub_82168500) {
    game_core::PostMessage(base, U32(ctx.r4), kPostResultDone, 0, 0);
    const uint32_t data = RaceData(ctx, base);
    const uint32_t flags = DataWord(data, rd::kRaceFlags);
    ctx.r10 = PPC_LOAD_U32(flags);
    ctx.r10 = U32(ctx.r10) & ~kFlag20000;
    PPC_STORE_U32(flags, U32(ctx.r10));
    ctx.r9 = PPC_LOAD_U32(DataWord(data, rd::kSetupOrigin));
    if (U32(ctx.r9) == kRestoreOrigin) {
        game_core::PostMessage(base, U32(ctx.r4), kLeaveRace, 0, 0);
        return;
    }
    if ((U32(ctx.r10) & kRestoredRace) != 0) {
        game_core::PostMessage(base, U32(ctx.r4), kFadeOutAndRestore, 0, 0);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + rm::kProgress));
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r3 + rm::kPromptAnswer));
    ctx.r7 = kPromptOutcome;
    ctx.r6 = U32(ctx.r8) != 0 ? kAccepted : kDeclined;
    PPC_STORE_U32(U32(ctx.r11 + rp::kOutcome), U32(ctx.r7));
    PPC_STORE_U32(U32(ctx.r11 + rp::kOutcomeParameter), U32(ctx.r6));
    game_core::PostMessage(base, U32(ctx.r4), kRaceOver, 0, 0);
}

// sub_82164700 RaceRules::OnFadeOutToRetry(r3 module, r4 messages): phase
// +9612 = 0, race flags |= 0x800, then the fade of slot 0 to black as a tail
// call of RaceRules::OnFadeOut (the caller's LR stays).
PPC_FUNC_IMPL(__imp__sub_82164700) {
    ctx.r10 = 0;
    PPC_STORE_U32(U32(ctx.r3 + rm::kPhase), U32(ctx.r10));
    const uint32_t flags = DataWord(RaceData(ctx, base), rd::kRaceFlags);
    ctx.r9 = PPC_LOAD_U32(flags);
    ctx.r9 = U32(ctx.r9) | kRetrying;
    PPC_STORE_U32(flags, U32(ctx.r9));
    sub_82162310(ctx, base);  // b RaceRules::OnFadeOut
}

// sub_82168FB8 RaceRules::OnNextStep(r3 module, r4 messages): posts the id
// RaceRules::NextStepMessage(module) returns, once.
PPC_FUNC_IMPL(__imp__sub_82168FB8) {
    guest_frames::Open(ctx, base, kNextStepFrame, 1);
    ctx.r31 = ctx.r4;
    ctx.lr = kAfterNextStepMessage;
    sub_82164B50(ctx, base);  // RaceRules::NextStepMessage
    game_core::PostMessage(base, U32(ctx.r31), U32(ctx.r3), 0, 0);
    guest_frames::Close(ctx, base, kNextStepFrame, 1);
}
