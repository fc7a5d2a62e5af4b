// Translated functions: the race rules module's builder (sub_82169920
// RaceRules::Register) and its fade-out handler (sub_82162310
// RaceRules::OnFadeOut).
//
// The builder creates the race progress record, keeps its address in the
// module, resets it, puts the module into state 1 and registers the 87
// handler entries, one MessageHandlers::Add each, in the order of the table
// below: the race rules' state machine. Frame of 176 bytes (LR at the
// caller's r1 - 8, r31 to r28 saved below it): r31 the module, r30 zero, r29
// the member-function delegate class, r28 the empty delegate class. The
// registration blocks (module_registration.h) build the key at r1 + 80 and
// the handler description at r1 + 96.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "module_registration.h"
#include "ppc_int_ops.h"
#include "records/overlay_quads.h"
#include "records/race_rules.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

namespace {

namespace mod = race_rules::module;
namespace h = race_rules::handler;
namespace reg = module_registration;

constexpr uint32_t kFunction = race_rules::fn::kRegister;
constexpr uint32_t kFrame = 176;
constexpr unsigned kSaved = 4;  // r31 to r28
static_assert(reg::kRecordsEnd + 8 * kSaved + 8 <= kFrame);

// lis r11,-32146; lwz r3,-32024(r11): the race progress word.
constexpr uint64_t kProgressWordHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kProgressWordLow = -32024;
static_assert(static_cast<uint32_t>(kProgressWordHigh) + static_cast<uint32_t>(kProgressWordLow) ==
              race_tasks::kRaceProgressWord);

// The prologue (7 instructions), mr r31,r3 and the bl of RaceProgress::Create;
// the word's lis/lwz/stw and the bl of RaceProgress::Reset.
constexpr uint32_t kAfterCreate = kFunction + 4 * (7 + 1 + 1);
constexpr uint32_t kAfterReset = kAfterCreate + 4 * (3 + 1);
// li r11,1; li r30,0; stw r11,9604(r31) and the two class addresses (4) come
// before the first registration block.
constexpr uint32_t kFirstBlock = kAfterReset + 4 * (3 + 4);

using reg::kKeep;
using reg::kNoHandler;
using reg::Registration;

// In registration order.
constexpr Registration kTable[] = {
    {1, 0, h::kBegin, 3},
    {3, 4, h::kOnDispatch, kKeep},
    {3, 17, h::kOnSetUpStage, 16},
    {3, 5, h::kOnFadeInFree, 5},
    {3, 42, h::kOnResetPhase, 19},
    {3, 46, h::kOnFadeInAttract, 34},
    {34, 0, h::kUpdateAttract, kKeep},
    {34, 48, kNoHandler, 36},
    {5, 0, h::kUpdateFreeStart, kKeep},
    {5, 7, kNoHandler, 7},
    {7, 0, h::kUpdateRoam, kKeep},
    {7, 29, kNoHandler, 24},
    {7, 17, h::kOnSetUpStage, 16},
    {7, 8, h::kOnFadeOutToEnd, 8},
    {7, 19, h::kOnClearRaceFlags, 20},
    {8, 0, h::kUpdateAwaitFadeEnd, kKeep},
    {8, 49, kNoHandler, 37},
    {24, 29, kNoHandler, 7},
    {24, 48, h::kOnFadeOut, 36},
    {36, 0, h::kUpdateAwaitFadeEnd, kKeep},
    {36, 49, kNoHandler, 37},
    {16, 0, h::kUpdateStageLoad, kKeep},
    {16, 14, h::kOnFadeOutToStart, 10},
    {16, 27, h::kOnStartAi, 21},
    {16, 19, h::kOnClearRaceFlags, 20},
    {20, 0, h::kUpdateReset, kKeep},
    {20, 7, kNoHandler, 7},
    {20, 48, h::kOnFadeOut, 36},
    {10, 0, h::kUpdateStartPlacing, kKeep},
    {10, 15, h::kOnShowTransition, 11},
    {11, 0, h::kUpdateStartSequence, kKeep},
    {11, 16, h::kOnShowTransition, 12},
    {12, 0, h::kUpdateStartLoad, kKeep},
    {12, 27, h::kOnStartAi, 21},
    {21, 0, h::kUpdateLineUp, kKeep},
    {21, 26, h::kOnProgressReset, 22},
    {21, 19, h::kOnClearRaceFlags, 20},
    {22, 0, h::kUpdateCountdown, kKeep},
    {22, 28, h::kOnProgressStart, 23},
    {22, 19, h::kOnClearRaceFlags, 20},
    {23, 0, h::kUpdateProgress, kKeep},
    {23, 34, h::kOnRaceEnd, 26},
    {23, 24, h::kOnFadeOutToRetry, 13},
    {23, 29, kNoHandler, 25},
    {23, 58, kNoHandler, 25},
    {25, 29, kNoHandler, 23},
    {25, 58, kNoHandler, 23},
    {25, 20, h::kOnDecline, 27},
    {25, 21, h::kOnAccept, 27},
    {25, 48, h::kOnFadeOut, 36},
    {25, 45, h::kOnFadeOut, 32},
    {27, 0, h::kUpdatePostResult, kKeep},
    {27, 36, h::kOnResetPhase, 28},
    {27, 34, h::kOnRaceEnd, 26},
    {27, 48, h::kOnFadeOut, 36},
    {13, 0, h::kUpdateRetryPlacing, kKeep},
    {13, 22, h::kOnResetPhaseShowTransition, 14},
    {14, 0, h::kUpdateRetrySequence, kKeep},
    {14, 25, h::kOnResetPhaseShowTransition, 15},
    {15, 0, h::kUpdateRetryLoad, kKeep},
    {15, 17, h::kOnSetUpStage, 16},
    {26, 0, h::kUpdateResultChoice, kKeep},
    {26, 42, h::kOnFadeOutToRestore, 18},
    {26, 36, h::kOnResetPhase, 28},
    {26, 38, h::kOnResetPhaseShowTransition, 30},
    {28, 0, h::kUpdateRestoreFade, kKeep},
    {28, 37, h::kOnResetPhaseShowTransition, 29},
    {29, 0, h::kUpdateReturnLoad, kKeep},
    {29, 38, h::kOnResetPhase, 30},
    {30, 0, h::kNothing, kKeep},
    {30, 40, h::kOnNextStep, kKeep},
    {30, 42, h::kOnFadeOutToRestore, 18},
    {30, 7, kNoHandler, 7},
    {30, 41, h::kOnFadeOut, 31},
    {30, 48, h::kOnFadeOut, 36},
    {30, 45, h::kOnFadeOut, 32},
    {31, 0, h::kUpdateNextStagePlacing, kKeep},
    {31, 17, h::kOnSetUpStage, 16},
    {18, 0, h::kUpdateRestoreAfterFade, kKeep},
    {18, 43, h::kOnEnterStage, 17},
    {19, 0, h::kUpdateRestore, kKeep},
    {19, 43, h::kOnEnterStage, 17},
    {17, 0, h::kUpdateStageEntry, kKeep},
    {17, 26, h::kOnProgressReset, 22},
    {32, 0, h::kUpdateAwaitOpaque, kKeep},
    {37, 0, h::kNothing, kKeep},
    {37, 50, h::kOnFreeProgress, 35},
};
static_assert(std::size(kTable) == mod::kRegisteredEntries);
// The blocks end before the next function (RaceMenus::Register).
static_assert(reg::ReturnAddress(kFirstBlock, kTable, std::size(kTable) - 1) + 4 * 9 <=
              race_tasks::fn::kRaceMenusRegister);

// OnFadeOut: lis r11,-32256 then lwz r3,7152(r11): the fade length.
constexpr uint64_t kTitleDataHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kFadeLengthLow = 7152;
static_assert(static_cast<uint32_t>(kTitleDataHigh) + kFadeLengthLow == race_tasks::kFadeToBlackLength);

}  // namespace

// sub_82169920 RaceRules::Register(r3 = module): RaceProgress::Create (which
// stores the record's address at 0x826D82E8), the word copied to the
// module's +9624, RaceProgress::Reset on it, state 1, then the 87 entries in
// order. No result.
PPC_FUNC_IMPL(__imp__sub_82169920) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.lr = kAfterCreate;
    sub_821698B0(ctx, base);  // RaceProgress::Create
    ctx.r11 = kProgressWordHigh;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kProgressWordLow);
    PPC_STORE_U32(U32(ctx.r31) + mod::kProgress, ctx.r3);
    // qel-fix: when the allocation failed the word is 0; resetting "the record"
    // at guest address 0 would write 7,248 bytes over the bottom of guest
    // memory. The reset is skipped; the module keeps the 0 it stored. In the
    // product this never runs: Create itself ends the title when its
    // allocation fails. It stays as a second guard, for a Create that returns.
    if (U32(ctx.r3) != 0) {
        ctx.lr = kAfterReset;
        sub_821648E0(ctx, base);  // RaceProgress::Reset
    }
    ctx.r11 = mod::kInitialState;
    ctx.r30 = 0;
    PPC_STORE_U32(U32(ctx.r31) + mod::kState, ctx.r11);
    reg::LoadDelegateClasses(ctx);
    reg::RegisterAll(ctx, base, kTable, kFirstBlock);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82162310 RaceRules::OnFadeOut(r3 = module, r4 = messages): the fade of
// overlay slot 0 into black over the title's fade-to-black length, as a tail
// call of OverlayQuads::SetToColor (the caller's LR stays). Reads no module
// word.
PPC_FUNC_IMPL(__imp__sub_82162310) {
    ctx.r11 = kTitleDataHigh;
    ctx.r7 = race_rules::kFadeSlot;
    ctx.r6 = 0;
    ctx.r5 = 0;
    ctx.r4 = 0;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kFadeLengthLow);
    sub_8209D0C8(ctx, base);  // b OverlayQuads::SetToColor
}
