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

#include "effect_record_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace fx = post_effects::effect;
namespace rec = post_effects::recording;
namespace db = post_effects::depth_blur;
namespace dr = post_effects::depth_blur_record;
namespace steps = effect_record_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(dr::kRecordPixelConstants == 0x82133D00u && dr::kRecordSetMain == 0x8209B058u);

// qel-fix: the title writes every command through whatever the list answers
// and submits both sequences whatever happened, so a full list had a
// sequence without its end (or a head of 0, replayed from guest 0) handed
// to the draw queue. Every slot is reserved through the checked requests;
// r27 is cleared by the first refusal (a slot, or a helper answering 0),
// after which nothing more is asked of the list, the chunk is closed and
// neither sequence is submitted. The record's calls in order, each with its
// own return address.
steps::Recorder Recorder(PPCContext& ctx, uint8_t* base) {
    return steps::Recorder{ctx, base, steps::Sites{&dr::Site}, &ctx.r27, steps::AfterRefusal::kAskNoMore};
}

// PostEffect::RecordResolve(list, the texture of `field`, flags, exponent,
// use-area false).
void Resolve(steps::Recorder& r, uint32_t field, uint32_t flags, int32_t exponent) {
    PPCContext& ctx = r.ctx;
    if (!r.Live()) return;
    ctx.r8 = 0;                                                             // li r8,0
    ctx.r7 = static_cast<uint64_t>(static_cast<int64_t>(exponent));         // li r7,exponent
    ctx.r6 = flags;                                                         // li r6,flags
    ctx.r5 = steps::TextureOf(ctx, r.base, field);
    r.Helper(&sub_82133F58);                                                // bl PostEffect::RecordResolve
}

// PostEffect::RecordTexelSize(list, f1 width, f2 height).
void TexelSize(steps::Recorder& r, double width, double height) {
    if (!r.Live()) return;
    r.ctx.f1 = width;
    r.ctx.f2 = height;
    r.Helper(&sub_82133DD8);                                                // bl PostEffect::RecordTexelSize
}

// The vertex and pixel shaders of `pair`: {8, 1, 0} and the slot holding
// ShaderTables::First(pair), {9, 1, 0} and ShaderTables::Second(pair),
// each looked up once its slot is held (r26 across the call).
void ShaderPair(steps::Recorder& r, uint32_t pair) {
    PPCContext& ctx = r.ctx;
    uint8_t* base = r.base;
    for (const bool vertex : {true, false}) {
        r.Command(vertex ? rec::kVertexShader : rec::kPixelShader, 1, 0);
        if (!r.Reserve()) return;
        ctx.r26 = U32(ctx.r11);                                             // mr r26,r3
        ctx.r3 = pair;                                                      // li r3,pair
        if (vertex) Call(ctx, base, &sub_825896D8, r.Site({}));             // bl ShaderTables::First
        else Call(ctx, base, &sub_82589700, r.Site({}));                    // bl ShaderTables::Second
        PPC_STORE_U32(U32(ctx.r26) + 0, U32(ctx.r3));                       // stw r3,0(r26)
    }
}

// Textures {4, n, 0} and the items {sampler i, the texture of fields[i]}.
void Textures(steps::Recorder& r, const uint32_t* fields, uint32_t n) {
    PPCContext& ctx = r.ctx;
    uint8_t* base = r.base;
    r.Command(rec::kTextures, n, 0);
    for (uint32_t i = 0; i < n; ++i) {
        if (!r.Reserve()) return;
        r.Put(0, i);
        ctx.r9 = steps::TextureOf(ctx, base, fields[i]);
        PPC_STORE_U32(U32(ctx.r11) + 4, U32(ctx.r9));                       // stw r9,4(r11)
    }
}

// Sampler states {2, n, 0} and n items {sampler, setter offset, value}.
template <size_t N>
void Samplers(steps::Recorder& r, const uint32_t (&items)[N][3]) {
    r.Command(dr::kSamplerStates, N, 0);
    for (const auto& item : items) r.Command(item[0], item[1], item[2]);
}

// The inline draw: {19, 1, 0}, then its item slot (kept in r26) and
// {8, 3 | 40, PostEffect::AddQuad(width, height, use-origin false, colour)}.
void Draw(steps::Recorder& r, uint32_t width, uint32_t height, double colour) {
    PPCContext& ctx = r.ctx;
    r.Command(rec::kInlineDraw, 1, 0);
    if (!r.Reserve()) return;
    ctx.r26 = U32(ctx.r11);                                                 // mr r26,r3
    r.AddQuad(width, height, false, colour);
    r.DrawItemHalves(U32(ctx.r26), U32(ctx.r3));
}

// PostEffect::RecordPixelConstants(list, frame + `data`, first, 1).
void PixelConstants(steps::Recorder& r, uint32_t data, uint32_t first) {
    PPCContext& ctx = r.ctx;
    if (!r.Live()) return;
    ctx.r7 = 1;                                                             // li r7,1
    ctx.r6 = first;                                                         // li r6,first
    ctx.r5 = U32(ctx.r1) + data;                                            // addi r5,r1,data
    r.Helper(&sub_82133D00);                                                // bl PostEffect::RecordPixelConstants
}

// DrawQueue::Submit(head, the key at `key` of the effect, z0), the queue
// asked anew.
void Submit(steps::Recorder& r, uint32_t head, uint32_t key) {
    r.ContextSlot(rec::kContextQueueSlot);
    r.Submit(head, key, dr::kDepthWord);
}

}  // namespace

// sub_82134698 DepthBlur::Record(r3 effect). r31 the effect, r30 the list,
// r29 H1, r28 H2, r27 1 while every slot was given, r26 a slot across a call.
PPC_FUNC_IMPL(__imp__sub_82134698) {
    guest_frames::Open(ctx, base, dr::kFrame, dr::kSaved);
    steps::Recorder r = Recorder(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    r.OpenList();                                                           // the list; mr r30,r3; bl OpenChunk
    ctx.r27 = 1;

    // Sequence 1: the depth buffer resolved into the depth texture.
    ctx.r29 = r.Head();                                                     // mr r29,r3
    Resolve(r, db::kDepthTexture, dr::kDepthResolveFlags, 0);
    r.Command(rec::kEnd, 0, 0);                                             // {36, 0, 0}

    // Sequence 2: the targets saved, the frame resolved into the frame copy,
    // the effects' vertex declaration and the shared states.
    ctx.r28 = r.Head();                                                     // mr r28,r3
    r.Command(dr::kSaveTargets, 1, 0);                                      // {34, 1, 0}
    r.Reserve();                                                            // its slot, left as it is
    Resolve(r, db::kFrameCopy, 0, dr::kHalfExponent);
    r.Command(rec::kDeviceWord, 1, 0);                                      // {10, 1, 0}
    if (r.Live()) r.WordSlot(LoadWord(ctx, base, post_effects::table::kDeclaration));
    r.Helper(&sub_82133340);                                                // bl PostEffect::RecordBeginStates
    Samplers(r, dr::kHalfSamplers);

    // The half-size downsample into the half surface, resolved into the
    // half texture.
    const uint32_t width = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth);         // lwz r11,16(r31)
    const uint32_t height = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight);       // lwz r10,20(r31)
    const uint32_t half_width = U32(Rlwinm(width, 31, 1, 31));              // srwi rN,r11,1
    const uint32_t half_height = U32(Rlwinm(height, 31, 1, 31));            // srwi rN,r10,1
    if (r.Live()) {
        ctx.r6 = 0;                                                         // li r6,0
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + db::kHalfSurface);             // lwz r5,8084(r31)
    }
    r.Helper(&sub_82133790);                                                // bl PostEffect::RecordTargets
    TexelSize(r, UnsignedWordToSingle(half_width), UnsignedWordToSingle(half_height));
    const uint32_t frame_copy[1] = {db::kFrameCopy};
    Textures(r, frame_copy, 1);
    ShaderPair(r, dr::kDownsamplePair);
    Draw(r, half_width, half_height, LoadK(ctx, base, dr::kMWord));
    Resolve(r, db::kHalfTexture, 0, dr::kHalfExponent);

    // The blur of the half texture, resolved into it again.
    const uint32_t half_texture[1] = {db::kHalfTexture};
    Textures(r, half_texture, 1);
    ShaderPair(r, dr::kBlurPair);
    Draw(r, half_width, half_height, LoadK(ctx, base, dr::kMWord));
    Resolve(r, db::kHalfTexture, dr::kBlurResolveFlags, dr::kHalfExponent);

    // The composite over the main targets: the depth texture and the
    // blurred half texture through pair 30.
    if (r.Live()) {
        ctx.r4 = dr::kMainTargetSet;                                        // li r4,143
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        Call(ctx, base, &sub_8209B058, r.Site({}));                         // bl RenderTargets::RecordSetMain
        if (U32(ctx.r3) == 0) ctx.r27 = 0;
    }
    const uint32_t composite[2] = {db::kDepthTexture, db::kHalfTexture};
    Textures(r, composite, 2);
    ShaderPair(r, dr::kCompositePair);
    // The texel size's second value is M, not the height.
    TexelSize(r, UnsignedWordToSingle(width), LoadK(ctx, base, dr::kMWord));
    Samplers(r, dr::kCompositeSamplers);
    r.Command(dr::kRenderStates, 1, 0);                                     // {1, 1, 0}
    r.Item(dr::kCompositeState[0], dr::kCompositeState[1]);
    r.Command(dr::kBlend, 1, 0);                                            // {3, 1, 0}
    r.Item(0, dr::kCompositeBlend);
    r.Command(dr::kRenderStates, 4, 0);                                     // {1, 4, 0}
    for (const auto& item : dr::kCompositeStates) r.Item(item[0], item[1]);

    // c35 = (depthParams, M); c36 = (n, f, f - n, f x n) of camera pass 0.
    if (r.Live()) {
        const uint32_t params = U32(ctx.r1) + dr::kParamsData;
        for (uint32_t i = 0; i < 3; ++i) {
            ctx.f0 = Lfs(base, U32(ctx.r31) + db::kDepthParams + 4 * i);    // lfs f0,8096+4i(r31)
            Stfs(base, params + 4 * i, ctx.f0);                             // stfs f0,80+4i(r1)
        }
        ctx.f13 = LoadK(ctx, base, dr::kMWord);                             // lfs f13,-30680(r11)
        Stfs(base, params + 12, ctx.f13);                                   // stfs f13,92(r1)
    }
    PixelConstants(r, dr::kParamsData, dr::kDepthParamsRegister);
    if (r.Live()) {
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
    PixelConstants(r, dr::kRangeData, dr::kDepthRangeRegister);
    Draw(r, width, height, LoadK(ctx, base, dr::kKWord));

    // The end block, the end, the chunk closed (the list asked anew); both
    // sequences submitted, H2 first, unless a slot was lost.
    if (!r.EndAndClose("DepthBlur::Record")) {
        guest_frames::Close(ctx, base, dr::kFrame, dr::kSaved);
        return;
    }
    Submit(r, U32(ctx.r28), fx::kKeyA);
    Submit(r, U32(ctx.r29), fx::kKeyB);
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));           // stw r11,40(r31)
    guest_frames::Close(ctx, base, dr::kFrame, dr::kSaved);
}
