// Translated functions: the screen copy's recording. One sequence: the frame
// resolved into the effect's render texture, the main target set, the
// effects' vertex declaration, the begin block, the texture with its
// samplers, shader pair 7 and one quad over the whole video output, the end
// block; submitted under the effect's first ordering key.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "command_list/checked_slots.h"
#include "command_list/reports.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace sc = post_effects::screen_copy_record;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

std::atomic<uint32_t> g_dropped{0};

// The calls of the record in order; each has its return addresses at
// sc::Site(step, 0..2).
enum Step : uint32_t {
    kOpen, kHead, kResolve, kTargetSet, kTargetSetItem, kDeclaration, kDeclarationItem, kBegin, kTexture,
    kTextureItem, kSamplers, kSampler0, kSampler1, kSampler2, kRenderState, kRenderStateItem, kBlend, kBlendItem,
    kVertexShader, kVertexShaderItem, kPixelShader, kPixelShaderItem, kDraw, kDrawItem, kWidth, kHeight, kEndStates,
    kEnd, kClose, kSubmit, kStepCount
};
static_assert(kStepCount == sc::kSteps);

// `live` is cleared by the first refused slot, after which nothing more is
// asked of the list.
//
// qel-fix: the title writes every command through whatever the list answers
// and submits the sequence whatever happened, so a full list had a sequence
// without its end (or a head of 0, replayed from guest 0) handed to the draw
// queue. Every slot here is reserved through the checked helpers; a
// sequence that lost one is closed and not submitted.
struct Sequence {
    bool live = true;
};

// r3 := the frame object's slot `slot` (the list or the queue): the render
// context (0x826BABA0) through its slot 8, then the frame's slot.
void FromFrame(PPCContext& ctx, uint8_t* base, uint32_t slot, Step step) {
    ctx.r3 = LoadWord(ctx, base, sc::kRenderContextWord);                 // lis r11; lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, sc::kContextFrameSlot, sc::Site(step, 0));  // lwz; lwz 32(r11); bctrl
    guest_frames::CallSlot(ctx, base, slot, sc::Site(step, 1));          // lwz; lwz 4*slot(r11); bctrl
}

// r3 := the video output: the application object (0x8266D088) through its
// slot 7, then slot 3 of the result.
void VideoOutput(PPCContext& ctx, uint8_t* base, Step step) {
    ctx.r3 = LoadWord(ctx, base, pe::application::kWord);               // lis r11; lwz r3,-12152(r11)
    guest_frames::CallSlot(ctx, base, pe::application::kSlotServices, sc::Site(step, 0));
    guest_frames::CallSlot(ctx, base, pe::application::kSlotVideoOutput, sc::Site(step, 1));
}

// A call of a recording helper, returning to the step's third site.
void CallAt(PPCContext& ctx, uint8_t* base, PPCFunc* callee, Step step) {
    Call(ctx, base, callee, sc::Site(step, 2));
}

// One slot of the list (r30) into r11; false (and the sequence lost) when
// refused or already lost.
bool Reserve(PPCContext& ctx, uint8_t* base, Sequence& s, Step step) {
    if (!s.live) return false;
    ctx.r11 = command_list::ReserveSlots(ctx, base, U32(ctx.r30), 1, sc::Site(step, 2));
    if (U32(ctx.r11) != 0) return true;
    s.live = false;
    return false;
}

// Word `at` of the slot in r11.
void Put(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t value) {
    ctx.r10 = value;                                                      // li r10,value
    PPC_STORE_U32(U32(ctx.r11) + at, U32(ctx.r10));                       // stw r10,at(r11)
}

// A first slot {id, count, 0} (w3 is never written).
void Command(PPCContext& ctx, uint8_t* base, Sequence& s, Step step, uint32_t id, uint32_t count) {
    if (!Reserve(ctx, base, s, step)) return;
    Put(ctx, base, 0, id);
    Put(ctx, base, 4, count);
    Put(ctx, base, 8, 0);
}

// {id, 1, 0} and one item slot whose w0 is `word`.
void OneWordCommand(PPCContext& ctx, uint8_t* base, Sequence& s, Step step, uint32_t id, uint32_t word) {
    Command(ctx, base, s, step, id, 1);
    if (Reserve(ctx, base, s, static_cast<Step>(step + 1))) Put(ctx, base, 0, word);
}

// {id, 1, 0} and an item slot holding word 7 of a shader table (First or
// Second), looked up once the item slot is held.
void ShaderCommand(PPCContext& ctx, uint8_t* base, Sequence& s, Step step, uint32_t id, uint32_t table) {
    Command(ctx, base, s, step, id, 1);
    const Step item = static_cast<Step>(step + 1);
    if (!Reserve(ctx, base, s, item)) return;
    ctx.r28 = U32(ctx.r11);                                               // mr r28,r3
    ctx.r3 = sc::kShaderPair;                                             // li r3,7
    ctx.lr = sc::Site(item, 2);
    if (table == sc::kShaderFirst) sub_825896D8(ctx, base);               // bl ShaderTables::First
    else sub_82589700(ctx, base);                                         // bl ShaderTables::Second
    PPC_STORE_U32(U32(ctx.r28) + 0, U32(ctx.r3));                         // stw r3,0(r28)
}

// A helper of the effect (r3 effect, r4 list, the rest as the caller set
// them); its 0 answer is a slot it could not take.
void Helper(PPCContext& ctx, uint8_t* base, Sequence& s, Step step, PPCFunc* callee) {
    if (!s.live) return;
    ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
    ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
    CallAt(ctx, base, callee, step);
    if (U32(ctx.r3) == 0) s.live = false;
}

// The texture of the effect's render texture (+8064, then its +24).
uint32_t FrameTexture(PPCContext& ctx, uint8_t* base) {
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + pe::screen_copy::kFrameCopy);    // lwz r9,8064(r31)
    return PPC_LOAD_U32(U32(ctx.r9) + pe::render_texture::kHeader);       // lwz rN,24(r9)
}

}  // namespace

// sub_821356B0 ScreenCopy::Record(r3 effect). r31 the effect, r30 the
// list, r29 the head, r28 a slot across a call.
PPC_FUNC_IMPL(__imp__sub_821356B0) {
    guest_frames::Open(ctx, base, sc::kFrame, sc::kSaved);
    ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
    Sequence s;

    // The list, its chunk opened, the head.
    FromFrame(ctx, base, sc::kFrameListSlot, kOpen);
    ctx.r30 = U32(ctx.r3);                                                // mr r30,r3
    ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
    ctx.lr = sc::Site(kOpen, 2);
    sub_8258C9D0(ctx, base);                                              // bl CommandList::OpenChunk
    ctx.r29 = 0;                                                          // li r29,0
    if (Reserve(ctx, base, s, kHead)) {
        ctx.r29 = U32(ctx.r11);                                           // mr r29,r3
        ctx.r10 = sc::kHeadKindValue;                                     // li r10,5
        PPC_STORE_U16(U32(ctx.r29) + sc::kHeadKind, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r29)
        ctx.r10 = 0;                                                      // li r10,0
        PPC_STORE_U32(U32(ctx.r29) + sc::kHeadLink, U32(ctx.r10));        // stw r10,4(r29)
    }

    // The frame resolved into the texture: flags 0, exponent 0, the whole
    // frame.
    if (s.live) {
        ctx.r5 = FrameTexture(ctx, base);
        ctx.r6 = 0;                                                       // li r6,0
        ctx.r7 = 0;                                                       // li r7,0
        ctx.r8 = 0;                                                       // li r8,0
    }
    Helper(ctx, base, s, kResolve, &sub_82133F58);                    // PostEffect::RecordResolve

    // The target set and the effects' vertex declaration (table word 15).
    OneWordCommand(ctx, base, s, kTargetSet, sc::kTargetSetCommand, sc::kTargetSet);
    if (s.live) ctx.r9 = PPC_LOAD_U32(pe::table::kDeclaration);          // lwz r9,23996(r11)
    OneWordCommand(ctx, base, s, kDeclaration, sc::kDeviceWord, U32(ctx.r9));

    Helper(ctx, base, s, kBegin, &sub_82133340);                      // PostEffect::RecordBeginStates

    // The texture on sampler 0.
    Command(ctx, base, s, kTexture, sc::kTextures, 1);
    if (Reserve(ctx, base, s, kTextureItem)) {
        Put(ctx, base, 0, 0);
        Put(ctx, base, 4, FrameTexture(ctx, base));
    }

    // Three sampler states of sampler 0: {0, setter offset, value}.
    Command(ctx, base, s, kSamplers, sc::kSamplerStates, 3);
    for (uint32_t n = 0; n < 3; ++n)
        if (Reserve(ctx, base, s, static_cast<Step>(kSampler0 + n))) {
            Put(ctx, base, 0, 0);
            Put(ctx, base, 4, sc::kSamplerItems[n][0]);
            Put(ctx, base, 8, sc::kSamplerItems[n][1]);
        }

    // The render state {60, 0} and the blend control {0, 0x00010001}.
    Command(ctx, base, s, kRenderState, sc::kRenderStates, 1);
    if (Reserve(ctx, base, s, kRenderStateItem)) {
        Put(ctx, base, 0, sc::kRenderState[0]);
        Put(ctx, base, 4, sc::kRenderState[1]);
    }
    Command(ctx, base, s, kBlend, sc::kBlend, 1);
    if (Reserve(ctx, base, s, kBlendItem)) {
        Put(ctx, base, 0, 0);
        Put(ctx, base, 4, sc::kBlendControl);
    }

    // Shader pair 7.
    ShaderCommand(ctx, base, s, kVertexShader, sc::kVertexShader, sc::kShaderFirst);
    ShaderCommand(ctx, base, s, kPixelShader, sc::kPixelShader, sc::kShaderSecond);

    // The inline draw: its item slot taken, then the quad over the whole
    // video output (the chain walked once for each size word), from (0, 0).
    Command(ctx, base, s, kDraw, sc::kInlineDraw, 1);
    if (Reserve(ctx, base, s, kDrawItem)) {
        PPC_STORE_U32(U32(ctx.r1) + sc::kDrawItemWord, U32(ctx.r11));     // stw r11,80(r1)
        VideoOutput(ctx, base, kWidth);
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r3) + sc::kVideoWidth);            // lwz r28,296(r3)
        VideoOutput(ctx, base, kHeight);
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r3) + sc::kVideoHeight);            // lwz r5,300(r3)
        ctx.r4 = U32(ctx.r28);                                            // mr r4,r28
        ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
        ctx.r7 = 0;                                                       // li r7,0
        ctx.f1 = LoadK(ctx, base, sc::kColour);                           // lfs f1,-30676(r11)
        CallAt(ctx, base, &sub_82133E30, kHeight);                         // bl PostEffect::AddQuad
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + sc::kDrawItemWord);          // lwz r11,80(r1)
        Put(ctx, base, 0, sc::kPrimitive);
        Put(ctx, base, 4, sc::kDrawCountStride);
        PPC_STORE_U32(U32(ctx.r11) + 8, U32(ctx.r3));                     // stw r3,8(r11)
    }

    // The end block, the end, the chunk closed (the list asked anew).
    Helper(ctx, base, s, kEndStates, &sub_82133608);                  // PostEffect::RecordEndStates
    Command(ctx, base, s, kEnd, sc::kEnd, 0);
    FromFrame(ctx, base, sc::kFrameListSlot, kClose);
    ctx.lr = sc::Site(kClose, 2);
    sub_8258CA50(ctx, base);                                              // bl CommandList::CloseChunk

    // Submitted under the first key at depth z0, unless a slot was lost.
    if (s.live) {
        FromFrame(ctx, base, sc::kFrameQueueSlot, kSubmit);
        ctx.r4 = U32(ctx.r29);                                            // mr r4,r29
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + fx::kKeyA);                  // lwz r5,8(r31)
        ctx.f1 = LoadK(ctx, base, sc::kDepth);                            // lfs f1,2612(r11)
        guest_frames::CallSlot(ctx, base, sc::kQueueSubmitSlot, sc::Site(kSubmit, 2));  // DrawQueue::Submit
    } else if (command_list::AdmitReport(g_dropped, "dropped screen copy sequences")) {
        base::Log(base::LogLevel::kWarning,
                  "ScreenCopy::Record: command list 0x{:08X} refused a slot; the screen copy's sequence of effect "
                  "0x{:08X} is closed and not submitted",
                  U32(ctx.r30), U32(ctx.r31));
    }

    // +40 = 0.
    ctx.r11 = 0;                                                          // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));         // stw r11,40(r31)
    guest_frames::Close(ctx, base, sc::kFrame, sc::kSaved);
}
