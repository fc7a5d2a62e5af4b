// Translated functions: the screen copy's recording. One sequence: the frame
// resolved into the effect's render texture, the main target set, the
// effects' vertex declaration, the begin block, the texture with its
// samplers, shader pair 7 and one quad over the whole video output, the end
// block; submitted under the effect's first ordering key.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "command_list/reports.h"
#include "effect_record_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace sc = post_effects::screen_copy_record;
namespace steps = effect_record_steps;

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

// Call k of step s returns to sc::Site(s, k); "every slot so far was given"
// is kept in no register, and a lost sequence asks nothing more of the
// list.
//
// qel-fix: the title writes every command through whatever the list answers
// and submits the sequence whatever happened, so a full list had a sequence
// without its end (or a head of 0, replayed from guest 0) handed to the draw
// queue. Every slot here is reserved through the checked helpers; a
// sequence that lost one is closed and not submitted.
uint32_t SiteOf(uint32_t, uint32_t step, uint32_t call) { return sc::Site(step, call); }

static_assert(sc::kRenderContextWord == steps::rec::kRenderOwner &&
              sc::kContextFrameSlot == steps::rec::kOwnerContextSlot);
static_assert(sc::kHeadKind == 2 && sc::kHeadKindValue == steps::rec::kHeadKind && sc::kHeadLink == 4);

steps::Recorder Recorder(PPCContext& ctx, uint8_t* base) {
    return steps::Recorder{ctx, base, steps::Sites{nullptr, &SiteOf}};
}

// A step's call: its reservation, helper or callee at its third site.
constexpr steps::At At(Step step) { return steps::At{step, 2}; }

// r3 := the video output: the application object (0x8266D088) through its
// slot 7, then slot 3 of the result.
void VideoOutput(PPCContext& ctx, uint8_t* base, Step step) {
    ctx.r3 = LoadWord(ctx, base, pe::application::kWord);               // lis r11; lwz r3,-12152(r11)
    guest_frames::CallSlot(ctx, base, pe::application::kSlotServices, sc::Site(step, 0));
    guest_frames::CallSlot(ctx, base, pe::application::kSlotVideoOutput, sc::Site(step, 1));
}

// The texture of the effect's render texture (+8064, then its +24).
uint32_t FrameTexture(PPCContext& ctx, uint8_t* base) {
    return steps::TextureOf(ctx, base, pe::screen_copy::kFrameCopy);
}

}  // namespace

// sub_821356B0 ScreenCopy::Record(r3 effect). r31 the effect, r30 the
// list, r29 the head, r28 a slot across a call.
PPC_FUNC_IMPL(__imp__sub_821356B0) {
    guest_frames::Open(ctx, base, sc::kFrame, sc::kSaved);
    ctx.r31 = U32(ctx.r3);                                                // mr r31,r3
    steps::Recorder r = Recorder(ctx, base);

    // The list, its chunk opened, the head.
    r.ContextSlot(sc::kFrameListSlot, {kOpen, 0});
    ctx.r30 = U32(ctx.r3);                                                // mr r30,r3
    ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
    Call(ctx, base, &sub_8258C9D0, sc::Site(kOpen, 2));                   // bl CommandList::OpenChunk
    ctx.r29 = r.Head(At(kHead));                                          // li r29,0; mr r29,r3

    // The frame resolved into the texture: flags 0, exponent 0, the whole
    // frame.
    if (r.Live()) {
        ctx.r5 = FrameTexture(ctx, base);
        ctx.r6 = 0;                                                       // li r6,0
        ctx.r7 = 0;                                                       // li r7,0
        ctx.r8 = 0;                                                       // li r8,0
    }
    r.Helper(&sub_82133F58, At(kResolve));                                // PostEffect::RecordResolve

    // The target set and the effects' vertex declaration (table word 15).
    r.OneWord(sc::kTargetSetCommand, sc::kTargetSet, At(kTargetSet), At(kTargetSetItem));
    if (r.Live()) ctx.r9 = PPC_LOAD_U32(pe::table::kDeclaration);         // lwz r9,23996(r11)
    r.OneWord(sc::kDeviceWord, U32(ctx.r9), At(kDeclaration), At(kDeclarationItem));

    r.Helper(&sub_82133340, At(kBegin));                                  // PostEffect::RecordBeginStates

    // The texture on sampler 0.
    r.Command(sc::kTextures, 1, 0, At(kTexture));
    if (r.Reserve(At(kTextureItem))) {
        r.Put(0, 0);
        r.Put(4, FrameTexture(ctx, base));
    }

    // Three sampler states of sampler 0: {0, setter offset, value}.
    r.Command(sc::kSamplerStates, 3, 0, At(kSamplers));
    for (uint32_t n = 0; n < 3; ++n)
        r.Command(0, sc::kSamplerItems[n][0], sc::kSamplerItems[n][1], At(static_cast<Step>(kSampler0 + n)));

    // The render state {60, 0} and the blend control {0, 0x00010001}.
    r.Command(sc::kRenderStates, 1, 0, At(kRenderState));
    r.Item(sc::kRenderState[0], sc::kRenderState[1], At(kRenderStateItem));
    r.Command(sc::kBlend, 1, 0, At(kBlend));
    r.Item(0, sc::kBlendControl, At(kBlendItem));

    // Shader pair 7, each word looked up once its item slot is held (in r28).
    static_assert(sc::kShaderFirst == 0x825896D8u && sc::kShaderSecond == 0x82589700u);
    r.ShaderKeptIn(ctx.r28, sc::kVertexShader, &sub_825896D8, sc::kShaderPair, At(kVertexShader),
                   At(kVertexShaderItem), At(kVertexShaderItem));        // bl ShaderTables::First
    r.ShaderKeptIn(ctx.r28, sc::kPixelShader, &sub_82589700, sc::kShaderPair, At(kPixelShader),
                   At(kPixelShaderItem), At(kPixelShaderItem));          // bl ShaderTables::Second

    // The inline draw: its item slot taken, then the quad over the whole
    // video output (the chain walked once for each size word), from (0, 0).
    r.Command(sc::kInlineDraw, 1, 0, At(kDraw));
    if (r.Reserve(At(kDrawItem))) {
        PPC_STORE_U32(U32(ctx.r1) + sc::kDrawItemWord, U32(ctx.r11));     // stw r11,80(r1)
        VideoOutput(ctx, base, kWidth);
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r3) + sc::kVideoWidth);            // lwz r28,296(r3)
        VideoOutput(ctx, base, kHeight);
        const uint32_t height = PPC_LOAD_U32(U32(ctx.r3) + sc::kVideoHeight);  // lwz r5,300(r3)
        r.AddQuad(U32(ctx.r28), height, false, LoadK(ctx, base, sc::kColour), At(kHeight));  // mr r4,r28
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + sc::kDrawItemWord);          // lwz r11,80(r1)
        static_assert(sc::kPrimitive == 8 && sc::kDrawCountStride == ((3u << 16) | 40u));
        r.DrawItem(U32(ctx.r3));
    }

    // The end block, the end, the chunk closed (the list asked anew).
    static_assert(sc::kEnd == 36 && sc::kFrameListSlot == 1 && sc::kQueueSubmitSlot == 4);
    const bool submit = r.EndAndClose(nullptr, At(kEndStates), At(kEnd), {kClose, 0});

    // Submitted under the first key at depth z0, unless a slot was lost.
    if (submit) {
        r.ContextSlot(sc::kFrameQueueSlot, {kSubmit, 0});
        r.Submit(U32(ctx.r29), fx::kKeyA, sc::kDepth, At(kSubmit));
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
