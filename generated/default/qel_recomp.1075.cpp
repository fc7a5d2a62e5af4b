// Translated function: TargetFilter::Record, the target filter's two passes
// in place over render target 4 of camera pass 12 or render target 3 of
// camera pass 11, recorded as one sequence and submitted under the first
// ordering key.
//
// Its calls return to addresses the title's layout does not fix, chosen
// inside the function in the order of the calls (records/post_effects.h).
#include <cstdint>

#include "effect_record_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace fx = post_effects::effect;
namespace rec = post_effects::recording;
namespace tf = post_effects::target_filter;
namespace frames = post_effects::frames;
namespace sites = post_effects::effect_sites;
namespace steps = effect_record_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(rec::kRenderTarget == 0x8209F7A8u);

// The record's state: r31 the effect, r30 the list, r29 the target S, r28
// the head, r27 the pairs' row, r26 1 while every slot was given (a lost
// sequence still asks the list).
steps::Recorder Recorder(PPCContext& ctx, uint8_t* base) {
    return steps::Recorder{ctx, base, steps::Sites{&sites::TargetFilterRecordSite}, &ctx.r26,
                           steps::AfterRefusal::kAskOn};
}

// One pass through shader pair `pair`: into the filter's surface, then
// resolved back into S.
void Pass(steps::Recorder& r, uint32_t pair) {
    PPCContext& ctx = r.ctx;
    uint8_t* base = r.base;
    const uint32_t effect = U32(ctx.r31);
    ctx.r6 = 0;                                                             // li r6,0
    ctx.r5 = PPC_LOAD_U32(effect + tf::kSurface);                           // lwz r5,8064(r31)
    r.Helper(&sub_82133790);                                                // bl PostEffect::RecordTargets
    ctx.f2 = UnsignedWordToSingle(PPC_LOAD_U32(effect + fx::kHeight));      // lwz; std; lfd; fcfid; frsp f2
    ctx.f1 = UnsignedWordToSingle(PPC_LOAD_U32(effect + fx::kWidth));       // lwz; std; lfd; fcfid; frsp f1
    r.Helper(&sub_82133DD8);                                                // bl PostEffect::RecordTexelSize
    r.Command(rec::kTextures, 1, 0);                                        // {4, 1, 0}
    if (r.Reserve()) {
        ctx.r10 = 0;                                                        // li r10,0
        PPC_STORE_U32(U32(ctx.r11) + 0, U32(ctx.r10));                      // stw r10,0(r11)
        PPC_STORE_U32(U32(ctx.r11) + 4, U32(ctx.r29));                      // stw r29,4(r11)
    }
    r.ShaderLookedUpFirst(rec::kVertexShader, &sub_825896D8, pair);         // {8, 1, 0}, ShaderTables::First
    r.ShaderLookedUpFirst(rec::kPixelShader, &sub_82589700, pair);          // {9, 1, 0}, ShaderTables::Second
    r.Command(rec::kInlineDraw, 1, 0);                                      // {19, 1, 0}
    r.AddQuad(PPC_LOAD_U32(effect + fx::kWidth), PPC_LOAD_U32(effect + fx::kHeight), false,
              LoadK(ctx, base, rec::kOneWord));                             // lwz r4,16(r31); lwz r5,20(r31)
    r.ItemAfterQuad();
    ctx.r8 = 0;                                                             // li r8,0
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r6 = 0;                                                             // li r6,0
    ctx.r5 = U32(ctx.r29);                                                  // mr r5,r29
    r.Helper(&sub_82133F58);                                                // bl PostEffect::RecordResolve
}

}  // namespace

// sub_82135B50 TargetFilter::Record(r3 effect).
PPC_FUNC_IMPL(__imp__sub_82135B50) {
    guest_frames::Open(ctx, base, frames::kTargetFilterRecord, frames::kTargetFilterRecordSaved);
    steps::Recorder r = Recorder(ctx, base);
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
    Call(ctx, base, &sub_8209F7A8, r.Site({}));                             // bl CameraPasses::RenderTarget
    ctx.r29 = U32(ctx.r3);                                                  // mr r29,r3
    if (U32(ctx.r29) == 0) {                                                // cmplwi r29,0; beq
        guest_frames::Close(ctx, base, frames::kTargetFilterRecord, frames::kTargetFilterRecordSaved);
        return;
    }

    r.OpenList();                                                           // the list; mr r30,r3; bl OpenChunk
    // qel-fix: the title goes on after a refused slot, so a sequence with a
    // hole (its end missing) reached the draw queue, or a head of 0 that the
    // render thread replayed from guest 0. Every slot is taken through the
    // checked requests; a refusal anywhere closes the chunk and submits
    // nothing.
    ctx.r26 = 1;
    ctx.r28 = r.Head();                                                     // mr r28,r3
    r.Helper(&sub_82133340);                                                // bl PostEffect::RecordBeginStates
    r.Command(rec::kDeviceWord, 1, 0);                                      // {10, 1, 0}
    r.WordSlot(LoadWord(ctx, base, post_effects::table::kDeclaration));     // lwz r9,23996(r11)
    r.Command(rec::kSamplerStates, 3, 0);                                   // {2, 3, 0}
    for (const auto& item : rec::kFilterSamplerItems) r.Command(item[0], item[1], item[2]);
    Pass(r, tf::kPairs[U32(ctx.r27)][0]);
    Pass(r, tf::kPairs[U32(ctx.r27)][1]);
    if (!r.EndAndClose("TargetFilter::Record")) {
        guest_frames::Close(ctx, base, frames::kTargetFilterRecord, frames::kTargetFilterRecordSaved);
        return;
    }

    r.ContextSlot(rec::kContextQueueSlot);
    r.Submit(U32(ctx.r28), fx::kKeyA, rec::kSubmitDepthWord);
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));           // stw r11,40(r31)
    guest_frames::Close(ctx, base, frames::kTargetFilterRecord, frames::kTargetFilterRecordSaved);
}
