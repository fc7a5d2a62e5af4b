// Translated functions: the race start module (sub_821517D8
// RaceStart::Register and its handlers). The module begins the race with a
// falling fade, waits for the scenery, the two load state words, the text
// and the data tables, fades the screen to black and hands it to the race,
// then waits for the race rules' restart (44) or end (49). Closing, it
// releases the scene on every update until the race has settled and posts 50.
//
// Every handler gets r3 = the module and r4 = the race mode's message queue
// (GameMessages record + 4), and posts through the shared poster.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "module_registration.h"
#include "ppc_int_ops.h"
#include "records/message_tables.h"
#include "records/race_start.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

namespace {

namespace mod = race_start::module;
namespace st = race_start::state;
namespace msg = race_start::message;
namespace fn = race_start::fn;
namespace rt = race_tasks;
namespace reg = module_registration;

// lis r11,ha(address); lwz rD,lo(address)(r11).
constexpr int32_t Low(uint32_t address) { return static_cast<int16_t>(address & 0xFFFFu); }
constexpr uint32_t High(uint32_t address) { return (address - static_cast<uint32_t>(Low(address))) & 0xFFFF0000u; }
static_assert(High(rt::kRaceUi) == 0x826E0000u && Low(rt::kRaceUi) == -31504);

inline uint64_t LoadGlobal(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = SignWord(High(address));
    return PPC_LOAD_U32(U32(ctx.r11) + Low(address));
}

// {id, 0, 0} into the queue the handler was given (kept in r30).
inline void Post(uint8_t* base, uint32_t id, uint64_t queue) {
    game_core::PostMessage(base, U32(queue), id, 0, 0);
}

// r3 = length (the title word at `length_word`), r4..r6 = colour 0, 0, 0,
// r7 = slot 0: one of the two overlay fades.
inline void StartFade(PPCContext& ctx, uint8_t* base, PPCFunc* fade, uint32_t length_word, uint32_t return_address) {
    ctx.r3 = LoadGlobal(ctx, base, length_word);
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = race_start::kOverlaySlot;
    ctx.lr = return_address;
    fade(ctx, base);
}

// Scenery::IsLoaded on the course scenery: r3 = 1 when loaded.
inline void SceneryIsLoaded(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = LoadGlobal(ctx, base, rt::kScenery);
    ctx.lr = return_address;
    sub_820F1F68(ctx, base);
}

constexpr uint32_t kHandlerFrame = 112;
constexpr unsigned kHandlerSaved = 2;  // r31 the module, r30 the queue

// The calls' return addresses (inside each function, in order).
constexpr uint32_t kBeginAfterFade = fn::kUpdateBegin + 0x4C;
constexpr uint32_t kLoadingAfterScenery = fn::kUpdateLoading + 0x24;
constexpr uint32_t kLoadingAfterText = fn::kUpdateLoading + 0x68;
constexpr uint32_t kLoadingAfterTables = fn::kUpdateLoading + 0x74;
constexpr uint32_t kFadeOutAfterQueue = fn::kUpdateFadeOut + 0x68;
constexpr uint32_t kFadeOutAfterFade = fn::kUpdateFadeOut + 0x9C;
constexpr uint32_t kReleaseAfterScenery = fn::kUpdateRelease + 0x30;
constexpr uint32_t kReleaseAfterPools = fn::kUpdateRelease + 0x44;
constexpr uint32_t kReleaseAfterQueue = fn::kUpdateRelease + 0x54;
constexpr uint32_t kReleaseAfterScene = fn::kUpdateRelease + 0xC4;
static_assert(kBeginAfterFade < fn::kUpdateLoading && kLoadingAfterTables < fn::kUpdateFadeOut &&
              kFadeOutAfterFade < fn::kUpdateRestart && kReleaseAfterScene < fn::kRegister);

// The registration.
constexpr uint32_t kRegisterFrame = 176;
constexpr unsigned kRegisterSaved = 4;  // r31 to r28
static_assert(reg::kRecordsEnd + 8 * kRegisterSaved + 8 <= kRegisterFrame);

using reg::kKeep;
using reg::kNoHandler;
using reg::Registration;

// In registration order.
constexpr Registration kTable[] = {
    {st::kBegin, rt::message::kUpdate, fn::kUpdateBegin, kKeep},
    {st::kBegin, msg::kBegin, fn::kOnBegin, st::kLoading},
    {st::kLoading, rt::message::kUpdate, fn::kUpdateLoading, kKeep},
    {st::kLoading, msg::kLoaded, fn::kOnLoaded, st::kFadeOut},
    {st::kFadeOut, rt::message::kUpdate, fn::kUpdateFadeOut, kKeep},
    {st::kFadeOut, msg::kFadedOut, kNoHandler, st::kRacing},
    {st::kRacing, msg::kRestart, kNoHandler, st::kRestart},
    {st::kRestart, rt::message::kUpdate, fn::kUpdateRestart, kKeep},
    {st::kRacing, msg::kRaceEnd, kNoHandler, st::kClosing},
    {st::kClosing, rt::message::kUpdate, fn::kUpdateRelease, kKeep},
    {st::kClosing, msg::kSettled, rt::fn::kNothing, st::kFinished},
};
static_assert(std::size(kTable) == mod::kRegisteredEntries);

// The prologue (7 instructions), the module's words (mr, li, li, stw and
// the two stores of the closing words: 6) and the two class addresses (4)
// come before the first block.
constexpr uint32_t kFirstBlock = fn::kRegister + 4 * (7 + 6 + 4);
static_assert(reg::ReturnAddress(kFirstBlock, kTable, std::size(kTable) - 1) < fn::kEnd);

}  // namespace

// sub_82150DD0 RaceStart::OnLoaded (message 3 in state 3, the module now in
// state 4): clears the loaded word.
PPC_FUNC_IMPL(__imp__sub_82150DD0) {
    ctx.r11 = 0;  // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + mod::kLoadedWord, ctx.r11);
}

// sub_82150DE0 RaceStart::OnBegin (message 2 in state 1, the module now in
// state 3): clears the six words of the beginning race.
PPC_FUNC_IMPL(__imp__sub_82150DE0) {
    ctx.r11 = 0;  // li r11,0
    for (const uint32_t word : mod::kBeginWords) PPC_STORE_U32(U32(ctx.r3) + word, ctx.r11);
}

// sub_82151408 RaceStart::UpdateBegin (state 1): posts {2, 0, 0}, then starts
// overlay slot 0's falling fade out of black over the title's falling-fade
// length.
PPC_FUNC_IMPL(__imp__sub_82151408) {
    guest_frames::Open(ctx, base, kHandlerFrame, kHandlerSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    Post(base, msg::kBegin, ctx.r30);
    StartFade(ctx, base, &sub_8209D038, rt::kFallingFadeLength, kBeginAfterFade);  // OverlayQuads::Set
    guest_frames::Close(ctx, base, kHandlerFrame, kHandlerSaved);
}

// sub_821514A0 RaceStart::UpdateLoading (state 3): once the scenery is loaded,
// both load state words read 2, the text is loaded and no data table is
// loading (tested in that order, stopping at the first that fails), posts
// {3, 0, 0} and clears the fade-started flag.
PPC_FUNC_IMPL(__imp__sub_821514A0) {
    guest_frames::Open(ctx, base, kHandlerFrame, kHandlerSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    SceneryIsLoaded(ctx, base, kLoadingAfterScenery);
    if (U32(ctx.r3) == 0) goto done;  // cmpwi r3,0; beq
    ctx.r10 = LoadGlobal(ctx, base, rt::kLoadStateA);
    if (U32(ctx.r10) != race_start::kLoadReady) goto done;  // cmpwi r10,2; bne
    ctx.r10 = LoadGlobal(ctx, base, rt::kLoadStateB);
    if (U32(ctx.r10) != race_start::kLoadReady) goto done;
    ctx.r3 = LoadGlobal(ctx, base, rt::kRaceUi);
    ctx.lr = kLoadingAfterText;
    sub_82211C90(ctx, base);  // Text::IsLoaded
    if (U32(ctx.r3) == 0) goto done;
    ctx.lr = kLoadingAfterTables;
    sub_82117158(ctx, base);  // DataTables::IsLoading
    if (U32(ctx.r3) != 0) goto done;
    Post(base, msg::kLoaded, ctx.r30);
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + mod::kFadeStarted, ctx.r11);
done:
    guest_frames::Close(ctx, base, kHandlerFrame, kHandlerSaved);
}

// sub_821515A0 RaceStart::UpdateFadeOut (state 4). With the fade started:
// once slot 0 is opaque, posts {4, 0, 0} and clears the fade-end word and the
// flag. Without: once the archive has no queued request, starts slot 0's
// fade into black over the title's fade-to-black length unless the slot is
// already opaque, and sets the flag.
PPC_FUNC_IMPL(__imp__sub_821515A0) {
    guest_frames::Open(ctx, base, kHandlerFrame, kHandlerSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mod::kFadeStarted);
    if (U32(ctx.r11) != 0) {
        ctx.r10 = LoadGlobal(ctx, base, rt::kOverlay0Alpha);
        if (U32(ctx.r10) == race_start::kOpaqueAlpha) {  // cmpwi r10,255; bne done
            Post(base, msg::kFadedOut, ctx.r30);
            ctx.r11 = 0;
            PPC_STORE_U32(U32(ctx.r31) + mod::kFadeEndWord, ctx.r11);
            PPC_STORE_U32(U32(ctx.r31) + mod::kFadeStarted, ctx.r11);
        }
    } else {
        ctx.lr = kFadeOutAfterQueue;
        sub_8209D7B0(ctx, base);  // Archive::QueueCount
        if (U32(ctx.r3) == 0) {
            ctx.r10 = LoadGlobal(ctx, base, rt::kOverlay0Alpha);
            if (U32(ctx.r10) != race_start::kOpaqueAlpha)
                StartFade(ctx, base, &sub_8209D0C8, rt::kFadeToBlackLength, kFadeOutAfterFade);  // SetToColor
            ctx.r11 = 1;  // li r11,1
            PPC_STORE_U32(U32(ctx.r31) + mod::kFadeStarted, ctx.r11);
        }
    }
    guest_frames::Close(ctx, base, kHandlerFrame, kHandlerSaved);
}

// sub_82151698 RaceStart::UpdateRestart (state 32): back to state 3, then
// {3, 0, 0}, which the same pump delivers: the module goes on to state 4 and
// fades to black again.
PPC_FUNC_IMPL(__imp__sub_82151698) {
    ctx.r11 = st::kLoading;  // li r11,3
    PPC_STORE_U32(U32(ctx.r3) + mod::kState, ctx.r11);
    Post(base, msg::kLoaded, ctx.r4);
}

// sub_821516F0 RaceStart::UpdateRelease (state 37): counts the closing tick;
// once the scenery is loaded, the scene's pool B reports 1, the archive has
// no queued request, the count is at least 2 and neither of slot 0's fade
// counters runs (in that order), posts {50, 0, 0}; otherwise releases the
// scene once more.
PPC_FUNC_IMPL(__imp__sub_821516F0) {
    guest_frames::Open(ctx, base, kHandlerFrame, kHandlerSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mod::kClosingTicks);
    ctx.r11 = U32(ctx.r11 + 1);  // addi r11,r11,1 (wraps)
    PPC_STORE_U32(U32(ctx.r31) + mod::kClosingTicks, ctx.r11);
    SceneryIsLoaded(ctx, base, kReleaseAfterScenery);
    if (U32(ctx.r3) == 0) goto release;
    ctx.r3 = LoadGlobal(ctx, base, rt::kSceneRecord);
    ctx.lr = kReleaseAfterPools;
    sub_820C5798(ctx, base);  // ScenePools::UpdateB
    if (U32(ctx.r3) != 1) goto release;
    ctx.lr = kReleaseAfterQueue;
    sub_8209D7B0(ctx, base);  // Archive::QueueCount
    if (U32(ctx.r3) != 0) goto release;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mod::kClosingTicks);
    if (U32(ctx.r11) < race_start::kSettledTicks) goto release;  // cmplwi r11,2; blt
    ctx.r10 = LoadGlobal(ctx, base, rt::kOverlay0FadeA);
    if (U32(ctx.r10) != 0) goto release;
    ctx.r10 = LoadGlobal(ctx, base, rt::kOverlay0FadeB);
    if (U32(ctx.r10) != 0) goto release;
    Post(base, msg::kSettled, ctx.r30);
    goto done;
release:
    ctx.lr = kReleaseAfterScene;
    sub_820C9608(ctx, base);  // Scene::Release
done:
    guest_frames::Close(ctx, base, kHandlerFrame, kHandlerSaved);
}

// sub_821517D8 RaceStart::Register(r3 = module): state 1, the closing words
// cleared, then the 11 entries in order.
PPC_FUNC_IMPL(__imp__sub_821517D8) {
    guest_frames::Open(ctx, base, kRegisterFrame, kRegisterSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r11 = st::kBegin;
    ctx.r30 = 0;
    PPC_STORE_U32(U32(ctx.r31) + mod::kState, ctx.r11);
    // qel-fix: the title never sets the closing tick counter or the
    // fade-started flag, and the native heap does not clear a new block, so
    // a race whose module reuses an earlier race's block started closing at
    // the old count and could post 50 on its first closing update, before
    // any scene release. Both start at 0.
    PPC_STORE_U32(U32(ctx.r31) + mod::kClosingTicks, ctx.r30);
    PPC_STORE_U32(U32(ctx.r31) + mod::kFadeStarted, ctx.r30);
    reg::LoadDelegateClasses(ctx);
    reg::RegisterAll(ctx, base, kTable, kFirstBlock);
    guest_frames::Close(ctx, base, kRegisterFrame, kRegisterSaved);
}
