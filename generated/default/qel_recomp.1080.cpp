// Translated function: DepthBlur::Record, the depth blur's two sequences in
// one chunk: the depth buffer resolved into the depth texture (H1), then the
// frame resolved into the frame copy, downsampled to half size (pair 27),
// blurred in place (pair 26) and drawn back over the main targets through
// the depth-weighted composite (pair 30) with camera pass 0's depth range
// (H2). H2 is submitted under the first ordering key, then H1 under the
// second.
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
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace fx = post_effects::effect;
namespace rec = post_effects::recording;
namespace db = post_effects::depth_blur;
namespace dr = post_effects::depth_blur_record;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(rec::kRecordBeginStates == 0x82133340u && rec::kRecordEndStates == 0x82133608u);
static_assert(rec::kRecordTargets == 0x82133790u && rec::kRecordTexelSize == 0x82133DD8u);
static_assert(rec::kAddQuad == 0x82133E30u && rec::kRecordResolve == 0x82133F58u);
static_assert(dr::kRecordPixelConstants == 0x82133D00u && dr::kRecordSetMain == 0x8209B058u);
static_assert(rec::kShaderFirst == 0x825896D8u && rec::kShaderSecond == 0x82589700u);

// The record's calls in order, each with its own return address.
struct Calls {
    uint32_t n = 0;
    uint32_t Next() { return dr::Site(n++); }
};

// qel-fix: the title writes every command through whatever the list answers
// and submits both sequences whatever happened, so a full list had a
// sequence without its end (or a head of 0, replayed from guest 0) handed
// to the draw queue. Every slot is reserved through the checked requests;
// r27 is cleared by the first refusal (a slot, or a helper answering 0),
// after which nothing more is asked of the list, the chunk is closed and
// neither sequence is submitted.
bool Live(const PPCContext& ctx) { return U32(ctx.r27) != 0; }

// r3 := the render owner's context, then its slot `slot` (the list or the queue).
void ContextSlot(PPCContext& ctx, uint8_t* base, uint32_t slot, Calls& calls) {
    ctx.r3 = LoadWord(ctx, base, rec::kRenderOwner);                        // lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, rec::kOwnerContextSlot, calls.Next());  // the render context
    guest_frames::CallSlot(ctx, base, slot, calls.Next());
}

// One slot of the list (r30) into r11; false when refused or already lost.
bool Reserve(PPCContext& ctx, uint8_t* base, Calls& calls) {
    if (!Live(ctx)) return false;
    ctx.r11 = command_list::ReserveSlots(ctx, base, U32(ctx.r30), 1, calls.Next());
    if (U32(ctx.r11) == 0) ctx.r27 = 0;
    return U32(ctx.r11) != 0;
}

// Word `at` of the slot in r11.
void Put(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t value) {
    ctx.r10 = value;                                                        // li r10,value
    PPC_STORE_U32(U32(ctx.r11) + at, U32(ctx.r10));                         // stw r10,at(r11)
}

// A slot {w0, w1, w2} (w3 is never written).
void Command(PPCContext& ctx, uint8_t* base, uint32_t w0, uint32_t w1, uint32_t w2, Calls& calls) {
    if (!Reserve(ctx, base, calls)) return;
    Put(ctx, base, 0, w0);
    Put(ctx, base, 4, w1);
    Put(ctx, base, 8, w2);
}

// A slot {w0, w1} (w2 and w3 left as they are).
void Pair(PPCContext& ctx, uint8_t* base, uint32_t w0, uint32_t w1, Calls& calls) {
    if (!Reserve(ctx, base, calls)) return;
    Put(ctx, base, 0, w0);
    Put(ctx, base, 4, w1);
}

// A slot whose word 0 is `word`.
void WordSlot(PPCContext& ctx, uint8_t* base, uint32_t word, Calls& calls) {
    if (!Reserve(ctx, base, calls)) return;
    ctx.r9 = word;                                                          // mr r9,word
    PPC_STORE_U32(U32(ctx.r11), U32(ctx.r9));                               // stw r9,0(r11)
}

// A head: the 16-bit 5 at byte 2, word 1 = 0; its address (0 when refused).
uint32_t Head(PPCContext& ctx, uint8_t* base, Calls& calls) {
    if (!Reserve(ctx, base, calls)) return 0;
    ctx.r10 = rec::kHeadKind;                                               // li r10,5
    PPC_STORE_U16(U32(ctx.r11) + 2, static_cast<uint16_t>(ctx.r10));        // sth r10,2(r11)
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(U32(ctx.r11) + 4, U32(ctx.r10));                          // stw r10,4(r11)
    return U32(ctx.r11);
}

// A helper of the effect (r3 effect, r4 list, the rest as the caller set
// them); its answer 0 is a slot it could not take.
void Helper(PPCContext& ctx, uint8_t* base, PPCFunc* helper, Calls& calls) {
    if (!Live(ctx)) return;
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, helper, calls.Next());
    if (U32(ctx.r3) == 0) ctx.r27 = 0;
}

// The texture (+24) of the render texture held at `field` of the effect.
uint32_t TextureOf(PPCContext& ctx, uint8_t* base, uint32_t field) {
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + field);                            // lwz r9,field(r31)
    return PPC_LOAD_U32(U32(ctx.r9) + post_effects::render_texture::kHeader);  // lwz rN,24(r9)
}

// PostEffect::RecordResolve(list, the texture of `field`, flags, exponent,
// use-area false).
void Resolve(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t flags, int32_t exponent, Calls& calls) {
    if (!Live(ctx)) return;
    ctx.r8 = 0;                                                             // li r8,0
    ctx.r7 = static_cast<uint64_t>(static_cast<int64_t>(exponent));         // li r7,exponent
    ctx.r6 = flags;                                                         // li r6,flags
    ctx.r5 = TextureOf(ctx, base, field);
    Helper(ctx, base, &sub_82133F58, calls);                                // bl PostEffect::RecordResolve
}

// PostEffect::RecordTexelSize(list, f1 width, f2 height).
void TexelSize(PPCContext& ctx, uint8_t* base, double width, double height, Calls& calls) {
    if (!Live(ctx)) return;
    ctx.f1 = width;
    ctx.f2 = height;
    Helper(ctx, base, &sub_82133DD8, calls);                                // bl PostEffect::RecordTexelSize
}

// The vertex and pixel shaders of `pair`: {8, 1, 0} and the slot holding
// ShaderTables::First(pair), {9, 1, 0} and ShaderTables::Second(pair),
// each looked up once its slot is held (r26 across the call).
void ShaderPair(PPCContext& ctx, uint8_t* base, uint32_t pair, Calls& calls) {
    for (const bool vertex : {true, false}) {
        Command(ctx, base, vertex ? rec::kVertexShader : rec::kPixelShader, 1, 0, calls);
        if (!Reserve(ctx, base, calls)) return;
        ctx.r26 = U32(ctx.r11);                                             // mr r26,r3
        ctx.r3 = pair;                                                      // li r3,pair
        if (vertex) Call(ctx, base, &sub_825896D8, calls.Next());           // bl ShaderTables::First
        else Call(ctx, base, &sub_82589700, calls.Next());                  // bl ShaderTables::Second
        PPC_STORE_U32(U32(ctx.r26) + 0, U32(ctx.r3));                       // stw r3,0(r26)
    }
}

// Textures {4, n, 0} and the items {sampler i, the texture of fields[i]}.
void Textures(PPCContext& ctx, uint8_t* base, const uint32_t* fields, uint32_t n, Calls& calls) {
    Command(ctx, base, rec::kTextures, n, 0, calls);
    for (uint32_t i = 0; i < n; ++i) {
        if (!Reserve(ctx, base, calls)) return;
        Put(ctx, base, 0, i);
        ctx.r9 = TextureOf(ctx, base, fields[i]);
        PPC_STORE_U32(U32(ctx.r11) + 4, U32(ctx.r9));                       // stw r9,4(r11)
    }
}

// Sampler states {2, n, 0} and n items {sampler, setter offset, value}.
template <size_t N>
void Samplers(PPCContext& ctx, uint8_t* base, const uint32_t (&items)[N][3], Calls& calls) {
    Command(ctx, base, dr::kSamplerStates, N, 0, calls);
    for (const auto& item : items) Command(ctx, base, item[0], item[1], item[2], calls);
}

// The inline draw: {19, 1, 0}, then its item slot (kept in r26) and
// {8, 3 | 40, PostEffect::AddQuad(width, height, use-origin false, colour)}.
void Draw(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height, double colour, Calls& calls) {
    Command(ctx, base, rec::kInlineDraw, 1, 0, calls);
    if (!Reserve(ctx, base, calls)) return;
    ctx.r26 = U32(ctx.r11);                                                 // mr r26,r3
    ctx.f1 = colour;
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r5 = height;
    ctx.r4 = width;
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82133E30, calls.Next());                           // bl PostEffect::AddQuad
    ctx.r10 = rec::kRectList;                                               // li r10,8
    PPC_STORE_U32(U32(ctx.r26) + 0, U32(ctx.r10));                          // stw r10,0(r26)
    ctx.r10 = 3;                                                            // li r10,3
    PPC_STORE_U16(U32(ctx.r26) + 4, static_cast<uint16_t>(ctx.r10));       // sth r10,4(r26)
    ctx.r10 = rec::kVertexStride;                                           // li r10,40
    PPC_STORE_U16(U32(ctx.r26) + 6, static_cast<uint16_t>(ctx.r10));       // sth r10,6(r26)
    PPC_STORE_U32(U32(ctx.r26) + 8, U32(ctx.r3));                           // stw r3,8(r26)
}

// PostEffect::RecordPixelConstants(list, frame + `data`, first, 1).
void PixelConstants(PPCContext& ctx, uint8_t* base, uint32_t data, uint32_t first, Calls& calls) {
    if (!Live(ctx)) return;
    ctx.r7 = 1;                                                             // li r7,1
    ctx.r6 = first;                                                         // li r6,first
    ctx.r5 = U32(ctx.r1) + data;                                            // addi r5,r1,data
    Helper(ctx, base, &sub_82133D00, calls);                                // bl PostEffect::RecordPixelConstants
}

// DrawQueue::Submit(head, the key at `key` of the effect, z0), the queue
// asked anew.
void Submit(PPCContext& ctx, uint8_t* base, uint32_t head, uint32_t key, Calls& calls) {
    ContextSlot(ctx, base, rec::kContextQueueSlot, calls);
    ctx.f1 = LoadK(ctx, base, dr::kDepthWord);                              // lfs f1,2612(r11)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + key);                              // lwz r5,key(r31)
    ctx.r4 = head;                                                          // mr r4,head
    guest_frames::CallSlot(ctx, base, rec::kQueueSubmitSlot, calls.Next());  // DrawQueue::Submit
}

}  // namespace

// sub_82134698 DepthBlur::Record(r3 effect). r31 the effect, r30 the list,
// r29 H1, r28 H2, r27 1 while every slot was given, r26 a slot across a call.
PPC_FUNC_IMPL(__imp__sub_82134698) {
    guest_frames::Open(ctx, base, dr::kFrame, dr::kSaved);
    Calls calls;
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    Call(ctx, base, &sub_8258C9D0, calls.Next());                           // bl CommandList::OpenChunk
    ctx.r27 = 1;

    // Sequence 1: the depth buffer resolved into the depth texture.
    ctx.r29 = Head(ctx, base, calls);                                       // mr r29,r3
    Resolve(ctx, base, db::kDepthTexture, dr::kDepthResolveFlags, 0, calls);
    Command(ctx, base, rec::kEnd, 0, 0, calls);                             // {36, 0, 0}

    // Sequence 2: the targets saved, the frame resolved into the frame copy,
    // the effects' vertex declaration and the shared states.
    ctx.r28 = Head(ctx, base, calls);                                       // mr r28,r3
    Command(ctx, base, dr::kSaveTargets, 1, 0, calls);                      // {34, 1, 0}
    Reserve(ctx, base, calls);                                              // its slot, left as it is
    Resolve(ctx, base, db::kFrameCopy, 0, dr::kHalfExponent, calls);
    Command(ctx, base, rec::kDeviceWord, 1, 0, calls);                      // {10, 1, 0}
    if (Live(ctx)) WordSlot(ctx, base, LoadWord(ctx, base, post_effects::table::kDeclaration), calls);
    Helper(ctx, base, &sub_82133340, calls);                                // bl PostEffect::RecordBeginStates
    Samplers(ctx, base, dr::kHalfSamplers, calls);

    // The half-size downsample into the half surface, resolved into the
    // half texture.
    const uint32_t width = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth);         // lwz r11,16(r31)
    const uint32_t height = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight);       // lwz r10,20(r31)
    const uint32_t half_width = U32(Rlwinm(width, 31, 1, 31));              // srwi rN,r11,1
    const uint32_t half_height = U32(Rlwinm(height, 31, 1, 31));            // srwi rN,r10,1
    if (Live(ctx)) {
        ctx.r6 = 0;                                                         // li r6,0
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + db::kHalfSurface);             // lwz r5,8084(r31)
    }
    Helper(ctx, base, &sub_82133790, calls);                                // bl PostEffect::RecordTargets
    TexelSize(ctx, base, UnsignedWordToSingle(half_width), UnsignedWordToSingle(half_height), calls);
    const uint32_t frame_copy[1] = {db::kFrameCopy};
    Textures(ctx, base, frame_copy, 1, calls);
    ShaderPair(ctx, base, dr::kDownsamplePair, calls);
    Draw(ctx, base, half_width, half_height, LoadK(ctx, base, dr::kMWord), calls);
    Resolve(ctx, base, db::kHalfTexture, 0, dr::kHalfExponent, calls);

    // The blur of the half texture, resolved into it again.
    const uint32_t half_texture[1] = {db::kHalfTexture};
    Textures(ctx, base, half_texture, 1, calls);
    ShaderPair(ctx, base, dr::kBlurPair, calls);
    Draw(ctx, base, half_width, half_height, LoadK(ctx, base, dr::kMWord), calls);
    Resolve(ctx, base, db::kHalfTexture, dr::kBlurResolveFlags, dr::kHalfExponent, calls);

    // The composite over the main targets: the depth texture and the
    // blurred half texture through pair 30.
    if (Live(ctx)) {
        ctx.r4 = dr::kMainTargetSet;                                        // li r4,143
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        Call(ctx, base, &sub_8209B058, calls.Next());                       // bl RenderTargets::RecordSetMain
        if (U32(ctx.r3) == 0) ctx.r27 = 0;
    }
    const uint32_t composite[2] = {db::kDepthTexture, db::kHalfTexture};
    Textures(ctx, base, composite, 2, calls);
    ShaderPair(ctx, base, dr::kCompositePair, calls);
    // The texel size's second value is M, not the height.
    TexelSize(ctx, base, UnsignedWordToSingle(width), LoadK(ctx, base, dr::kMWord), calls);
    Samplers(ctx, base, dr::kCompositeSamplers, calls);
    Command(ctx, base, dr::kRenderStates, 1, 0, calls);                     // {1, 1, 0}
    Pair(ctx, base, dr::kCompositeState[0], dr::kCompositeState[1], calls);
    Command(ctx, base, dr::kBlend, 1, 0, calls);                            // {3, 1, 0}
    Pair(ctx, base, 0, dr::kCompositeBlend, calls);
    Command(ctx, base, dr::kRenderStates, 4, 0, calls);                     // {1, 4, 0}
    for (const auto& item : dr::kCompositeStates) Pair(ctx, base, item[0], item[1], calls);

    // c35 = (depthParams, M); c36 = (n, f, f - n, f x n) of camera pass 0.
    if (Live(ctx)) {
        const uint32_t params = U32(ctx.r1) + dr::kParamsData;
        for (uint32_t i = 0; i < 3; ++i) {
            ctx.f0 = Lfs(base, U32(ctx.r31) + db::kDepthParams + 4 * i);    // lfs f0,8096+4i(r31)
            Stfs(base, params + 4 * i, ctx.f0);                             // stfs f0,80+4i(r1)
        }
        ctx.f13 = LoadK(ctx, base, dr::kMWord);                             // lfs f13,-30680(r11)
        Stfs(base, params + 12, ctx.f13);                                   // stfs f13,92(r1)
    }
    PixelConstants(ctx, base, dr::kParamsData, dr::kDepthParamsRegister, calls);
    if (Live(ctx)) {
        const uint32_t range = U32(ctx.r1) + dr::kRangeData;
        ctx.f12 = LoadK(ctx, base, dr::kNearWord);                          // lfs f12,-21120(r11)
        ctx.f11 = LoadK(ctx, base, dr::kFarWord);                           // lfs f11,-21116(r11)
        ctx.f10 = Fsubs(ctx.f11, ctx.f12);                                  // fsubs f10,f11,f12
        ctx.f9 = Fmuls(ctx.f11, ctx.f12);                                   // fmuls f9,f11,f12
        Stfs(base, range + 0, ctx.f12);                                     // stfs f12,96(r1)
        Stfs(base, range + 4, ctx.f11);                                     // stfs f11,100(r1)
        Stfs(base, range + 8, ctx.f10);                                     // stfs f10,104(r1)
        Stfs(base, range + 12, ctx.f9);                                     // stfs f9,108(r1)
    }
    PixelConstants(ctx, base, dr::kRangeData, dr::kDepthRangeRegister, calls);
    Draw(ctx, base, width, height, LoadK(ctx, base, dr::kKWord), calls);
    Helper(ctx, base, &sub_82133608, calls);                                // bl PostEffect::RecordEndStates
    Command(ctx, base, rec::kEnd, 0, 0, calls);                             // {36, 0, 0}

    // The chunk closed (the list asked anew); both sequences submitted,
    // H2 first, unless a slot was lost.
    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    Call(ctx, base, &sub_8258CA50, calls.Next());                           // bl CommandList::CloseChunk
    if (!Live(ctx)) {
        post_effects::ReportDroppedSequence("DepthBlur::Record", U32(ctx.r30));
        guest_frames::Close(ctx, base, dr::kFrame, dr::kSaved);
        return;
    }
    Submit(ctx, base, U32(ctx.r28), fx::kKeyA, calls);
    Submit(ctx, base, U32(ctx.r29), fx::kKeyB, calls);
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));           // stw r11,40(r31)
    guest_frames::Close(ctx, base, dr::kFrame, dr::kSaved);
}
