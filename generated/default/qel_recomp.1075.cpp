// Translated function: TargetFilter::Record, the target filter's two passes
// in place over render target 4 of camera pass 12 or render target 3 of
// camera pass 11, recorded as one sequence and submitted under the first
// ordering key.
//
// Its calls return to addresses the title's layout does not fix, chosen
// inside the function in the order of the calls (records/post_effects.h).
#include <cstdint>

#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "post_effects/dropped_sequences.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace fx = post_effects::effect;
namespace rec = post_effects::recording;
namespace tf = post_effects::target_filter;
namespace frames = post_effects::frames;
namespace sites = post_effects::effect_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(rec::kRecordBeginStates == 0x82133340u && rec::kRecordEndStates == 0x82133608u);
static_assert(rec::kRecordTargets == 0x82133790u && rec::kRecordTexelSize == 0x82133DD8u);
static_assert(rec::kAddQuad == 0x82133E30u && rec::kRecordResolve == 0x82133F58u);
static_assert(rec::kShaderFirst == 0x825896D8u && rec::kShaderSecond == 0x82589700u);
static_assert(rec::kRenderTarget == 0x8209F7A8u);

// The record's state: r31 the effect, r30 the list, r29 the target S, r28
// the head, r27 the pairs' row, r26 1 while every slot was given.
struct Calls {
    uint32_t n = 0;
    uint32_t Next() { return sites::TargetFilterRecordSite(n++); }
};

// r3 := the render owner's context, then its slot `slot` (the list or the queue).
void ContextSlot(PPCContext& ctx, uint8_t* base, uint32_t slot, Calls& calls) {
    ctx.r3 = LoadWord(ctx, base, rec::kRenderOwner);                        // lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, rec::kOwnerContextSlot, calls.Next());  // the render context
    guest_frames::CallSlot(ctx, base, slot, calls.Next());
}

// A slot of the list into r11; its refusal clears r26.
bool Reserve(PPCContext& ctx, uint8_t* base, Calls& calls) {
    ctx.r11 = command_list::ReserveSlots(ctx, base, U32(ctx.r30), 1, calls.Next());
    if (U32(ctx.r11) == 0) ctx.r26 = 0;
    return U32(ctx.r11) != 0;
}

// A command slot {id, w1, w2}.
void Command(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t w1, uint32_t w2, Calls& calls) {
    if (!Reserve(ctx, base, calls)) return;
    ctx.r10 = id;                                                           // li r10,id
    PPC_STORE_U32(U32(ctx.r11) + 0, U32(ctx.r10));                          // stw r10,0(r11)
    ctx.r10 = w1;                                                           // li r10,w1
    PPC_STORE_U32(U32(ctx.r11) + 4, U32(ctx.r10));                          // stw r10,4(r11)
    ctx.r10 = w2;                                                           // li r10,w2
    PPC_STORE_U32(U32(ctx.r11) + 8, U32(ctx.r10));                          // stw r10,8(r11)
}

// A slot whose word 0 is `word` (the rest left as it is); the word is
// taken into r9 after the request, which keeps no volatile register.
void WordSlot(PPCContext& ctx, uint8_t* base, uint32_t word, Calls& calls) {
    if (!Reserve(ctx, base, calls)) return;
    ctx.r9 = word;                                                          // mr r9,word
    PPC_STORE_U32(U32(ctx.r11), U32(ctx.r9));                               // stw r9,0(r11)
}

// A helper's answer 0 (its last slot refused) clears r26.
void Helper(PPCContext& ctx, uint8_t* base, PPCFunc* helper, Calls& calls) {
    Call(ctx, base, helper, calls.Next());
    if (U32(ctx.r3) == 0) ctx.r26 = 0;
}

// One pass through shader pair `pair`: into the filter's surface, then
// resolved back into S.
void Pass(PPCContext& ctx, uint8_t* base, uint32_t pair, Calls& calls) {
    const uint32_t effect = U32(ctx.r31);
    ctx.r6 = 0;                                                             // li r6,0
    ctx.r5 = PPC_LOAD_U32(effect + tf::kSurface);                           // lwz r5,8064(r31)
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = effect;                                                        // mr r3,r31
    Helper(ctx, base, &sub_82133790, calls);                                // bl PostEffect::RecordTargets
    ctx.f2 = UnsignedWordToSingle(PPC_LOAD_U32(effect + fx::kHeight));      // lwz; std; lfd; fcfid; frsp f2
    ctx.f1 = UnsignedWordToSingle(PPC_LOAD_U32(effect + fx::kWidth));       // lwz; std; lfd; fcfid; frsp f1
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = effect;                                                        // mr r3,r31
    Helper(ctx, base, &sub_82133DD8, calls);                                // bl PostEffect::RecordTexelSize
    Command(ctx, base, rec::kTextures, 1, 0, calls);                        // {4, 1, 0}
    if (Reserve(ctx, base, calls)) {
        ctx.r10 = 0;                                                        // li r10,0
        PPC_STORE_U32(U32(ctx.r11) + 0, U32(ctx.r10));                      // stw r10,0(r11)
        PPC_STORE_U32(U32(ctx.r11) + 4, U32(ctx.r29));                      // stw r29,4(r11)
    }
    Command(ctx, base, rec::kVertexShader, 1, 0, calls);                    // {8, 1, 0}
    ctx.r3 = pair;                                                          // li r3,pair
    Call(ctx, base, &sub_825896D8, calls.Next());                           // bl ShaderTables::First
    WordSlot(ctx, base, U32(ctx.r3), calls);
    Command(ctx, base, rec::kPixelShader, 1, 0, calls);                     // {9, 1, 0}
    ctx.r3 = pair;                                                          // li r3,pair
    Call(ctx, base, &sub_82589700, calls.Next());                           // bl ShaderTables::Second
    WordSlot(ctx, base, U32(ctx.r3), calls);
    Command(ctx, base, rec::kInlineDraw, 1, 0, calls);                      // {19, 1, 0}
    ctx.f1 = LoadK(ctx, base, rec::kOneWord);                               // lfs f1,-30676(r11)
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r5 = PPC_LOAD_U32(effect + fx::kHeight);                            // lwz r5,20(r31)
    ctx.r4 = PPC_LOAD_U32(effect + fx::kWidth);                             // lwz r4,16(r31)
    ctx.r3 = effect;                                                        // mr r3,r31
    Call(ctx, base, &sub_82133E30, calls.Next());                           // bl PostEffect::AddQuad
    const uint32_t quad = U32(ctx.r3);
    if (Reserve(ctx, base, calls)) {
        ctx.r9 = quad;                                                      // mr r9,r3
        ctx.r10 = rec::kRectList;                                           // li r10,8
        PPC_STORE_U32(U32(ctx.r11) + 0, U32(ctx.r10));                      // stw r10,0(r11)
        ctx.r10 = rec::kQuadVertices;                                       // li r10,3
        PPC_STORE_U16(U32(ctx.r11) + 4, static_cast<uint16_t>(ctx.r10));    // sth r10,4(r11)
        ctx.r10 = rec::kVertexStride;                                       // li r10,40
        PPC_STORE_U16(U32(ctx.r11) + 6, static_cast<uint16_t>(ctx.r10));    // sth r10,6(r11)
        PPC_STORE_U32(U32(ctx.r11) + 8, U32(ctx.r9));                       // stw r9,8(r11)
    }
    ctx.r8 = 0;                                                             // li r8,0
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r6 = 0;                                                             // li r6,0
    ctx.r5 = U32(ctx.r29);                                                  // mr r5,r29
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = effect;                                                        // mr r3,r31
    Helper(ctx, base, &sub_82133F58, calls);                                // bl PostEffect::RecordResolve
}

}  // namespace

// sub_82135B50 TargetFilter::Record(r3 effect).
PPC_FUNC_IMPL(__imp__sub_82135B50) {
    guest_frames::Open(ctx, base, frames::kTargetFilterRecord, frames::kTargetFilterRecordSaved);
    Calls calls;
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fx::kFlags);                      // lwz r11,32(r31)
    uint32_t pass = 0, index = 0;
    if ((U32(ctx.r11) & tf::kTargetFourBit) != 0) {                         // clrlwi. r10,r11,31; beq
        pass = tf::kPassFour;
        index = tf::kIndexFour;
    } else if ((U32(ctx.r11) & tf::kTargetThreeBit) != 0) {                 // rlwinm. r10,r11,0,30,30; beq
        pass = tf::kPassThree;
        index = tf::kIndexThree;
    } else {
        guest_frames::Close(ctx, base, frames::kTargetFilterRecord, frames::kTargetFilterRecordSaved);
        return;
    }
    ctx.r27 = (U32(ctx.r11) & tf::kTargetThreeBit) != 0 ? 1 : 0;            // rlwinm r27,r11,31,31,31
    ctx.r10 = LoadWord(ctx, base, camera_pass::Pass(pass) + camera_pass::kEnabled);  // lwz r10,588(pass)
    if (U32(ctx.r10) == 0) {                                                // cmplwi r10,0; beq
        guest_frames::Close(ctx, base, frames::kTargetFilterRecord, frames::kTargetFilterRecordSaved);
        return;
    }
    ctx.r3 = index;                                                         // li r3,index
    Call(ctx, base, &sub_8209F7A8, calls.Next());                           // bl CameraPasses::RenderTarget
    ctx.r29 = U32(ctx.r3);                                                  // mr r29,r3
    if (U32(ctx.r29) == 0) {                                                // cmplwi r29,0; beq
        guest_frames::Close(ctx, base, frames::kTargetFilterRecord, frames::kTargetFilterRecordSaved);
        return;
    }

    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    Call(ctx, base, &sub_8258C9D0, calls.Next());                           // bl CommandList::OpenChunk
    // qel-fix: the title goes on after a refused slot, so a sequence with a
    // hole (its end missing) reached the draw queue, or a head of 0 that the
    // render thread replayed from guest 0. Every slot is taken through the
    // checked requests; a refusal anywhere closes the chunk and submits
    // nothing.
    ctx.r26 = 1;
    ctx.r28 = 0;
    if (Reserve(ctx, base, calls)) {
        ctx.r28 = U32(ctx.r11);                                             // mr r28,r3
        ctx.r10 = rec::kHeadKind;                                           // li r10,5
        PPC_STORE_U16(U32(ctx.r28) + 2, static_cast<uint16_t>(ctx.r10));    // sth r10,2(r28)
        ctx.r10 = 0;                                                        // li r10,0
        PPC_STORE_U32(U32(ctx.r28) + 4, U32(ctx.r10));                      // stw r10,4(r28)
    }
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Helper(ctx, base, &sub_82133340, calls);                                // bl PostEffect::RecordBeginStates
    Command(ctx, base, rec::kDeviceWord, 1, 0, calls);                      // {10, 1, 0}
    WordSlot(ctx, base, LoadWord(ctx, base, post_effects::table::kDeclaration), calls);  // lwz r9,23996(r11)
    Command(ctx, base, rec::kSamplerStates, 3, 0, calls);                   // {2, 3, 0}
    for (const auto& item : rec::kFilterSamplerItems) Command(ctx, base, item[0], item[1], item[2], calls);
    Pass(ctx, base, tf::kPairs[U32(ctx.r27)][0], calls);
    Pass(ctx, base, tf::kPairs[U32(ctx.r27)][1], calls);
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Helper(ctx, base, &sub_82133608, calls);                                // bl PostEffect::RecordEndStates
    Command(ctx, base, rec::kEnd, 0, 0, calls);                             // {36, 0, 0}
    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    Call(ctx, base, &sub_8258CA50, calls.Next());                           // bl CommandList::CloseChunk
    if (U32(ctx.r26) == 0) {
        post_effects::ReportDroppedSequence("TargetFilter::Record", U32(ctx.r30));
        guest_frames::Close(ctx, base, frames::kTargetFilterRecord, frames::kTargetFilterRecordSaved);
        return;
    }

    ContextSlot(ctx, base, rec::kContextQueueSlot, calls);
    ctx.f1 = LoadK(ctx, base, rec::kSubmitDepthWord);                       // lfs f1,2612(r11)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + fx::kKeyA);                        // lwz r5,8(r31)
    ctx.r4 = U32(ctx.r28);                                                  // mr r4,r28
    guest_frames::CallSlot(ctx, base, rec::kQueueSubmitSlot, calls.Next()); // DrawQueue::Submit
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));           // stw r11,40(r31)
    guest_frames::Close(ctx, base, frames::kTargetFilterRecord, frames::kTargetFilterRecordSaved);
}
