// Translated functions: a voice pool's slots walked. IsPlaying reads one
// voice's started bit; Pause stops the started voices and marks them, Resume
// starts the marked ones again (leaving the marks); StopAll stops and releases
// every voice and clears the count; Update reaps the finished voices and hands
// the started ones the caller's output set; EngineLayer::Start adds an engine
// layer's four looping waves, stopped.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/voice_pools.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/voice_pools.h"

namespace vp = voice_pools;
namespace pl = voice_pools::pool;
namespace fr = voice_pools::frames;
namespace st = voice_pools::state;
namespace sites = voice_pools::sites;
namespace spans = voice_pools::spans;

using namespace ppc_ops;
using call_sites::Inside;

namespace {

static_assert(Inside(sites::kIsPlayingState, spans::kIsPlaying));
static_assert(Inside(sites::kPauseState, spans::kPause) && Inside(sites::kPauseStop, spans::kPause));
static_assert(Inside(sites::kResumeStart, spans::kResume));
static_assert(Inside(sites::kStopAllStop, spans::kStopAll) && Inside(sites::kStopAllRelease, spans::kStopAll));
static_assert(Inside(sites::kUpdateState, spans::kUpdate) && Inside(sites::kUpdateOutputs, spans::kUpdate));
static_assert(Inside(sites::kUpdateStop, spans::kUpdate) && Inside(sites::kUpdateRelease, spans::kUpdate));
static_assert(Inside(sites::kEngineLayerAdd, spans::kEngineLayerStart));

// The state of the voice in r3 into the block at r1 + 80, its first byte
// into r11: addi r4,r1,80; bl the voice's state; lbz r11,80(r1).
void ReadState(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r4 = U32(ctx.r1) + fr::kStateBlock;                                   // addi r4,r1,80
    Call(ctx, base, &sub_82459FA0, site);                                     // bl the voice's state
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r1) + fr::kStateBlock);                     // lbz r11,80(r1)
}

// The slot walk's registers: r31 the pool, r30 the slot word, r29 the mark,
// r28 the slots left.
void OpenWalk(PPCContext& ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, fr::kWalk, fr::kWalkSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r31 + pl::kSlots);                                      // addi r30,r31,4
    ctx.r29 = U32(ctx.r31 + pl::kMarks);                                      // addi r29,r31,24
    ctx.r28 = pl::kSlotCount;                                                 // li r28,4
}

// addi r30,r30,4; addi r29,r29,4; addic. r28,r28,-1; bne: whether a slot is left.
bool NextSlot(PPCContext& ctx) {
    ctx.r30 = U32(ctx.r30 + 4);
    ctx.r29 = U32(ctx.r29 + 4);
    ctx.r28 = U32(ctx.r28 - 1);
    return U32(ctx.r28) != 0;
}

void CloseWalk(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, fr::kWalk, fr::kWalkSaved); }

// The voice in slot word r30 stopped and released, the slot cleared:
// li r4,0; bl stop; lwz r3,0(r30); bl release; li r11,0; stw r11,0(r30).
void StopAndRelease(PPCContext& ctx, uint8_t* base, uint32_t stop_site, uint32_t release_site) {
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                                      // lwz r3,0(r30)
    Call(ctx, base, &sub_8245A1B0, stop_site);                                // bl the voice's stop
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                                      // lwz r3,0(r30)
    Call(ctx, base, &sub_82459E18, release_site);                             // bl the voice's release
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r30), U32(ctx.r11));                                // stw r11,0(r30)
}

}  // namespace

// sub_8210D1D8 VoicePool::IsPlaying(r3 pool, r4 slot) -> r3 1 while the
// slot's voice has its started bit, 0 for slot -1, an empty slot or a voice
// that is not started.
PPC_FUNC_IMPL(__imp__sub_8210D1D8) {
    if (static_cast<int32_t>(U32(ctx.r4)) == -1) {                            // cmpwi cr6,r4,-1; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
        return;
    }
    ctx.r11 = U32(ctx.r4) << 2;                                               // slwi r11,r4,2
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + pl::kSlots);                         // lwz r3,4(r11)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi cr6,r3,0; beqlr cr6 (r3 0)
    guest_frames::Open(ctx, base, fr::kSmall, fr::kSmallSaved);
    ReadState(ctx, base, sites::kIsPlayingState);
    ctx.r3 = U32(ctx.r11) & st::kStarted;                                     // clrlwi r3,r11,31
    guest_frames::Close(ctx, base, fr::kSmall, fr::kSmallSaved);
}

// sub_8210D240 VoicePool::Pause(r3 pool): each slot's mark cleared, then set
// and the voice stopped when it holds a started voice.
PPC_FUNC_IMPL(__imp__sub_8210D240) {
    OpenWalk(ctx, base);
    do {
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r29), U32(ctx.r11));                            // stw r11,0(r29)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                                  // lwz r3,0(r30)
        if (U32(ctx.r3) == 0) continue;                                       // cmplwi cr6,r3,0; beq cr6
        ReadState(ctx, base, sites::kPauseState);
        if ((U32(ctx.r11) & st::kStarted) == 0) continue;                     // clrlwi. r11,r11,31; beq
        ctx.r11 = 1;                                                          // li r11,1
        PPC_STORE_U32(U32(ctx.r29), U32(ctx.r11));                            // stw r11,0(r29)
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                                  // lwz r3,0(r30)
        Call(ctx, base, &sub_8245A1B0, sites::kPauseStop);                    // bl the voice's stop
    } while (NextSlot(ctx));
    CloseWalk(ctx, base);
}

// sub_8210D2C0 VoicePool::Resume(r3 pool): each marked voice started; the
// marks stay.
PPC_FUNC_IMPL(__imp__sub_8210D2C0) {
    OpenWalk(ctx, base);
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                                  // lwz r3,0(r30)
        if (U32(ctx.r3) == 0) continue;                                       // cmplwi cr6,r3,0; beq cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29));                                 // lwz r11,0(r29)
        if (U32(ctx.r11) == 0) continue;                                      // cmplwi cr6,r11,0; beq cr6
        ctx.r4 = 0;                                                           // li r4,0
        Call(ctx, base, &sub_8245A168, sites::kResumeStart);                  // bl the voice's start
    } while (NextSlot(ctx));
    CloseWalk(ctx, base);
}

// sub_8210D320 VoicePool::StopAll(r3 pool): every voice stopped and
// released, its slot cleared; then the count 0.
PPC_FUNC_IMPL(__imp__sub_8210D320) {
    OpenWalk(ctx, base);
    do {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                 // lwz r11,0(r30)
        if (U32(ctx.r11) == 0) continue;                                      // cmplwi cr6,r11,0; beq cr6
        StopAndRelease(ctx, base, sites::kStopAllStop, sites::kStopAllRelease);
    } while (NextSlot(ctx));
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + pl::kCount, U32(ctx.r11));                   // stw r11,20(r31)
    CloseWalk(ctx, base);
}

// sub_8210D378 VoicePool::Update(r3 pool, r4 the 8-byte output set by value):
// the set stored in the caller's parameter slot; a finished voice stopped,
// released and its slot cleared, a started one handed that slot's address.
PPC_FUNC_IMPL(__imp__sub_8210D378) {
    PPC_STORE_U64(U32(ctx.r1) + fr::kOutputSetSlot, ctx.r4);                 // std r4,24(r1)
    OpenWalk(ctx, base);
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                                  // lwz r3,0(r30)
        if (U32(ctx.r3) == 0) continue;                                       // cmplwi cr6,r3,0; beq cr6
        ReadState(ctx, base, sites::kUpdateState);
        if ((U32(ctx.r11) & st::kFinished) != 0) {                            // rlwinm. r10,r11,0,29,29; beq
            StopAndRelease(ctx, base, sites::kUpdateStop, sites::kUpdateRelease);
            continue;
        }
        if ((U32(ctx.r11) & st::kStarted) == 0) continue;                     // clrlwi. r11,r11,31; beq
        ctx.r4 = U32(ctx.r1) + fr::kWalk + fr::kOutputSetSlot;                // addi r4,r1,168
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                                  // lwz r3,0(r30)
        Call(ctx, base, &sub_82459F48, sites::kUpdateOutputs);                // bl the voice's outputs
    } while (NextSlot(ctx));
    CloseWalk(ctx, base);
}

// sub_8210D410 EngineLayer::Start(r3 layer, r4 record index (not read), r5
// wave bank view): words +4 to +16 and the 24 bytes +20 to +43 cleared, then
// waves 0 to 3 added to the layer's pool (+44), each looping.
PPC_FUNC_IMPL(__imp__sub_8210D410) {
    guest_frames::Open(ctx, base, fr::kEngineLayer, fr::kEngineLayerSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    ctx.r11 = 0;                                                              // li r11,0
    for (uint32_t at = vp::layer::kFirstWord; at < vp::layer::kBlockEnd; at += 4)
        PPC_STORE_U32(U32(ctx.r31) + at, U32(ctx.r11));                       // stw r11,4..40(r31)
    ctx.r29 = 0;                                                              // li r29,0
    do {
        ctx.r6 = 1;                                                           // li r6,1
        ctx.r5 = U32(ctx.r29);                                                // mr r5,r29
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r31 + vp::layer::kPool);                             // addi r3,r31,44
        Call(ctx, base, &sub_8210CE38, sites::kEngineLayerAdd);               // bl VoicePool::AddWave
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
    } while (static_cast<int32_t>(U32(ctx.r29)) < static_cast<int32_t>(vp::layer::kWaves));  // cmpwi cr6,r29,4; blt cr6
    guest_frames::Close(ctx, base, fr::kEngineLayer, fr::kEngineLayerSaved);
}
