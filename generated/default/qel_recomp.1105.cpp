// Translated function: MotionBlur::Record, the velocity blur of the frame in
// four sequences: the uploaded view-projection (vertex constants c100 to
// c103), the half-size velocity target cleared, its resolve into the
// velocity texture, and the frame's resolve with the blur pass drawn over
// the effect's area. Between the two chunks, on an updated frame with the
// history on and the effect's camera pass enabled, the matrix noted at the
// last update becomes the previous one and the pass's view-projection the
// current one.
//
// Its calls return to addresses the title's layout does not fix, chosen
// inside the function in the order of the calls, but for the copy into the
// constant slots, which frame pacing knows by its return 0x8213653C
// (records/post_effects.h).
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

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace mb = post_effects::motion_blur;
namespace mr = post_effects::motion_blur_record;
namespace rec = post_effects::recording;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(rec::kRecordBeginStates == 0x82133340u && rec::kRecordEndStates == 0x82133608u);
static_assert(rec::kRecordTargets == 0x82133790u && rec::kRecordPixelConstants == 0x82133D00u);
static_assert(rec::kRecordTexelSize == 0x82133DD8u && rec::kAddQuad == 0x82133E30u);
static_assert(rec::kRecordResolve == 0x82133F58u && mr::kCopy == 0x820A0AC0u);
static_assert(rec::kShaderFirst == 0x825896D8u && rec::kShaderSecond == 0x82589700u);

// The calls in order; a call skipped after a refusal still takes its place,
// so every later call keeps its return address.
struct Calls {
    uint32_t n = 0;
    uint32_t Next() { return mr::Site(n++); }
};

// r3 := the render owner's context, then its slot `slot` (the list or the
// queue).
void ContextSlot(PPCContext& ctx, uint8_t* base, uint32_t slot, Calls& calls) {
    ctx.r3 = LoadWord(ctx, base, rec::kRenderOwner);                        // lis r11,-32149; lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, rec::kOwnerContextSlot, calls.Next());  // the render context
    guest_frames::CallSlot(ctx, base, slot, calls.Next());
}

// `count` slots of the list (r31) into r11, unless a slot was refused
// before; a refusal clears r30.
bool Reserve(PPCContext& ctx, uint8_t* base, Calls& calls, uint32_t count = 1) {
    const uint32_t site = calls.Next();
    if (U32(ctx.r30) == 0) return false;                                    // cmplwi r30,0; beq
    ctx.r11 = command_list::ReserveSlots(ctx, base, U32(ctx.r31), count, site);
    if (U32(ctx.r11) == 0) ctx.r30 = 0;                                     // li r30,0
    return U32(ctx.r11) != 0;
}

// Word `at` of the slot in r11 := value (through r10).
void Put(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t value) {
    ctx.r10 = value;                                                        // li r10,value
    PPC_STORE_U32(U32(ctx.r11) + at, U32(ctx.r10));                         // stw r10,at(r11)
}

// A slot {w0, w1, w2} (w3 left as it is).
void Command(PPCContext& ctx, uint8_t* base, uint32_t w0, uint32_t w1, uint32_t w2, Calls& calls) {
    if (!Reserve(ctx, base, calls)) return;
    Put(ctx, base, 0, w0);
    Put(ctx, base, 4, w1);
    Put(ctx, base, 8, w2);
}

// A slot {w0, w1} (w2 and w3 left as they are).
void Item(PPCContext& ctx, uint8_t* base, uint32_t w0, uint32_t w1, Calls& calls) {
    if (!Reserve(ctx, base, calls)) return;
    Put(ctx, base, 0, w0);
    Put(ctx, base, 4, w1);
}

// A sequence head: the halfword 5 at byte 2, word 1 = 0; its address into
// `head` (0 when refused).
void Head(PPCContext& ctx, uint8_t* base, uint64_t& head, Calls& calls) {
    head = 0;                                                               // li rH,0
    if (!Reserve(ctx, base, calls)) return;
    head = U32(ctx.r11);                                                    // mr rH,r3
    ctx.r10 = rec::kHeadKind;                                               // li r10,5
    PPC_STORE_U16(U32(head) + 2, static_cast<uint16_t>(ctx.r10));           // sth r10,2(rH)
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(U32(head) + 4, U32(ctx.r10));                             // stw r10,4(rH)
}

// A recording helper of the effect (r3 effect, r4 list, the rest as the
// caller set them); its answer 0 (its last slot refused) clears r30.
void Helper(PPCContext& ctx, uint8_t* base, PPCFunc* helper, Calls& calls) {
    const uint32_t site = calls.Next();
    if (U32(ctx.r30) == 0) return;                                          // cmplwi r30,0; beq
    ctx.r4 = U32(ctx.r31);                                                  // mr r4,r31
    ctx.r3 = U32(ctx.r29);                                                  // mr r3,r29
    Call(ctx, base, helper, site);
    if (U32(ctx.r3) == 0) ctx.r30 = 0;                                      // li r30,0
}

// {id, 1, 0} and a slot whose w0 is word `pair` of a shader table: the
// shader looked up, kept in r24 across the slot's request.
void Shader(PPCContext& ctx, uint8_t* base, uint32_t id, PPCFunc* table, uint32_t pair, Calls& calls) {
    Command(ctx, base, id, 1, 0, calls);
    const uint32_t site = calls.Next();
    if (U32(ctx.r30) != 0) {
        ctx.r3 = pair;                                                      // li r3,pair
        Call(ctx, base, table, site);                                       // bl ShaderTables::First|Second
        ctx.r24 = U32(ctx.r3);                                              // mr r24,r3
    }
    if (Reserve(ctx, base, calls)) PPC_STORE_U32(U32(ctx.r11), U32(ctx.r24));  // stw r24,0(r11)
}

// The texture of the render texture at effect + `field` (its word +24).
uint32_t TextureOf(PPCContext& ctx, uint8_t* base, uint32_t field) {
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r29) + field);                            // lwz r9,field(r29)
    return PPC_LOAD_U32(U32(ctx.r9) + pe::render_texture::kHeader);         // lwz rN,24(r9)
}

// PostEffect::RecordResolve(list, the texture of `field`, flags 0, exponent,
// use-area).
void Resolve(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t exponent, uint32_t use_area, Calls& calls) {
    if (U32(ctx.r30) != 0) {
        ctx.r8 = use_area;                                                  // li r8,use_area
        ctx.r7 = exponent;                                                  // li r7,exponent
        ctx.r6 = 0;                                                         // li r6,0
        ctx.r5 = TextureOf(ctx, base, field);
    }
    Helper(ctx, base, &sub_82133F58, calls);                                // bl PostEffect::RecordResolve
}

// Pixel constant `first` from the 16 bytes at frame + `data`.
void PixelConstant(PPCContext& ctx, uint8_t* base, uint32_t data, uint32_t first, Calls& calls) {
    if (U32(ctx.r30) != 0) {
        ctx.r7 = 1;                                                         // li r7,1
        ctx.r6 = first;                                                     // li r6,first
        ctx.r5 = U32(ctx.r1) + data;                                        // addi r5,r1,data
    }
    Helper(ctx, base, &sub_82133D00, calls);                                // bl PostEffect::RecordPixelConstants
}

// DrawQueue::Submit(head, key, z0) through the frame's queue.
void Submit(PPCContext& ctx, uint8_t* base, uint64_t head, uint32_t key, Calls& calls) {
    ContextSlot(ctx, base, rec::kContextQueueSlot, calls);
    ctx.f1 = LoadK(ctx, base, rec::kSubmitDepthWord);                       // lfs f1,2612(r11)
    ctx.r5 = key;                                                           // mr r5,key
    ctx.r4 = U32(head);                                                     // mr r4,rH
    guest_frames::CallSlot(ctx, base, rec::kQueueSubmitSlot, calls.Next()); // DrawQueue::Submit
}

// Whether the matrices move this frame: the no-history word (+44) 0 and the
// updated word (+48) not 0.
bool Moving(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + fx::kNoHistory);                  // lwz r11,44(r29)
    if (U32(ctx.r11) != 0) return false;                                    // cmplwi r11,0; bne
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + fx::kUpdated);                    // lwz r11,48(r29)
    return U32(ctx.r11) != 0;                                               // cmplwi r11,0; beq
}

}  // namespace

// sub_821363F0 MotionBlur::Record(r3 effect).
PPC_FUNC_IMPL(__imp__sub_821363F0) {
    guest_frames::Open(ctx, base, mr::kFrame, mr::kSaved);
    Calls calls;
    ctx.r29 = U32(ctx.r3);                                                  // mr r29,r3
    // qel-fix: the title writes every command through whatever the list
    // answers and submits its four sequences whatever happened, so a full
    // list had sequences without their ends (or heads of 0, replayed from
    // guest 0) handed to the draw queue. Every slot is taken through the
    // checked requests; after a refusal nothing more is asked of the list,
    // both chunks are closed and nothing is submitted.
    ctx.r30 = 1;                                                            // li r30,1

    // Slot A, before the chunk opens.
    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r28 = 0;                                                            // li r28,0
    if (Reserve(ctx, base, calls)) ctx.r28 = U32(ctx.r11);                  // mr r28,r3

    // Sequence 1: c100 to c103 from the matrix Matrix::Copy puts in four slots.
    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Call(ctx, base, &sub_8258C9D0, calls.Next());                           // bl CommandList::OpenChunk
    Head(ctx, base, ctx.r24, calls);                                        // at A: the chunk began there
    Command(ctx, base, rec::kShaderConstants, mr::kMatrixSlots, mr::kVertexConstants, calls);
    const bool slots = Reserve(ctx, base, calls, mr::kMatrixSlots);
    if (slots) {
        ctx.r3 = U32(ctx.r11);                                              // mr r3,r11
        ctx.r4 = U32(ctx.r29) + (Moving(ctx, base) ? mb::kViewProjection : mb::kPreviousViewProjection);  // addi r4,r29,8080|8144
        Call(ctx, base, &sub_820A0AC0, mr::kCopySite);                      // bl Matrix::Copy
    }
    static_assert(mr::kCallsBeforeCopy == 9);
    Command(ctx, base, rec::kEnd, 0, 0, calls);
    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    Call(ctx, base, &sub_8258CA50, calls.Next());                           // bl CommandList::CloseChunk

    // The matrices move on an updated frame with the history on, while the
    // effect's camera pass is enabled.
    {
        const uint32_t keep = calls.Next(), take = calls.Next();
        if (Moving(ctx, base)) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + fx::kCameraPass);         // lwz r11,36(r29)
            ctx.r11 = U32(Mulli(ctx.r11, camera_pass::kRecordSize));        // mulli r11,r11,592
            ctx.r10 = Lis(camera_pass::kPasses);                            // lis r10,-32149
            ctx.r10 = Join(ctx.r10, Low(camera_pass::kPasses));             // addi r10,r10,-21504
            ctx.r24 = U32(ctx.r11 + ctx.r10);                               // add r24,r11,r10
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r24) + camera_pass::kEnabled);   // lwz r11,588(r24)
            if (U32(ctx.r11) != 0) {                                        // cmplwi r11,0; beq
                ctx.r4 = U32(ctx.r29) + mb::kViewProjection;                // addi r4,r29,8080
                ctx.r3 = U32(ctx.r29) + mb::kPreviousViewProjection;        // addi r3,r29,8144
                Call(ctx, base, &sub_820A0AC0, keep);                       // bl Matrix::Copy
                ctx.r4 = U32(ctx.r24) + camera_pass::kViewProjection;       // addi r4,r24,144
                ctx.r3 = U32(ctx.r29) + mb::kViewProjection;                // addi r3,r29,8080
                Call(ctx, base, &sub_820A0AC0, take);                       // bl Matrix::Copy
            }
        }
    }

    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Call(ctx, base, &sub_8258C9D0, calls.Next());                           // bl CommandList::OpenChunk

    // Sequence 2: the velocity target bound and cleared, shader pair 32.
    Head(ctx, base, ctx.r27, calls);
    if (U32(ctx.r30) != 0) {
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r29) + mb::kVelocityDepthSurface);    // lwz r6,8076(r29)
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r29) + mb::kVelocitySurface);         // lwz r5,8072(r29)
    }
    Helper(ctx, base, &sub_82133790, calls);                                // bl PostEffect::RecordTargets
    Command(ctx, base, rec::kRenderStates, 3, 0, calls);
    for (const auto& item : mr::kTargetStates) Item(ctx, base, item[0], item[1], calls);
    Command(ctx, base, mr::kClear, 1, 0, calls);
    {
        const uint32_t site = calls.Next();
        if (U32(ctx.r30) != 0) {
            ctx.r11 = command_list::ReserveBytes(ctx, base, U32(ctx.r31), mr::kClearBytes, false, site);
            if (U32(ctx.r11) == 0) ctx.r30 = 0;                             // li r30,0
        }
        if (U32(ctx.r30) != 0) {
            Put(ctx, base, 0, 0);
            Put(ctx, base, 4, 0);
            Put(ctx, base, mr::kClearFlags, mr::kClearFlagsValue);
            ctx.r10 = Lis(mr::kClearColourValue & 0xFFFF0000u);             // lis r10,-32640
            ctx.r10 = U32(ctx.r10) | (mr::kClearColourValue & 0xFFFFu);     // ori r10,r10,32768
            PPC_STORE_U32(U32(ctx.r11) + mr::kClearColour, U32(ctx.r10));   // stw r10,268(r11)
            ctx.r9 = Lis(rec::kSubmitDepthWord);                            // lis r9,-32256
            ctx.f0 = Lfs(base, Join(ctx.r9, Low(rec::kSubmitDepthWord)));   // lfs f0,2612(r9)
            Stfs(base, U32(ctx.r11) + mr::kClearDepth, ctx.f0);             // stfs f0,272(r11)
            Put(ctx, base, mr::kClearStencil, 0);
        }
    }
    Shader(ctx, base, rec::kVertexShader, &sub_825896D8, mr::kVelocityPair, calls);
    Shader(ctx, base, rec::kPixelShader, &sub_82589700, mr::kVelocityPair, calls);
    Command(ctx, base, rec::kEnd, 0, 0, calls);

    // Sequence 3: the velocity target resolved into the velocity texture.
    Head(ctx, base, ctx.r26, calls);
    Resolve(ctx, base, mb::kVelocityTexture, 0, 0, calls);
    Command(ctx, base, rec::kEnd, 0, 0, calls);

    // Sequence 4: the frame resolved into the frame copy, then the blur.
    Head(ctx, base, ctx.r25, calls);
    Resolve(ctx, base, mb::kFrameCopy, mr::kFrameExponent, 1, calls);
    Command(ctx, base, rec::kDeviceWord, 1, 0, calls);
    if (Reserve(ctx, base, calls)) {
        ctx.r9 = Lis(pe::table::kDeclaration);                              // lis r9,-32148
        ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(pe::table::kDeclaration)));  // lwz r9,23996(r9)
        PPC_STORE_U32(U32(ctx.r11), U32(ctx.r9));                           // stw r9,0(r11)
    }
    Helper(ctx, base, &sub_82133340, calls);                                // bl PostEffect::RecordBeginStates
    Command(ctx, base, rec::kRenderStates, 5, 0, calls);
    for (const auto& item : mr::kBlurStates) Item(ctx, base, item[0], item[1], calls);
    Command(ctx, base, rec::kTextures, 2, 0, calls);
    if (Reserve(ctx, base, calls)) {
        Put(ctx, base, 0, 0);
        PPC_STORE_U32(U32(ctx.r11) + 4, TextureOf(ctx, base, mb::kFrameCopy));  // stw r8,4(r11) (lwz r8,24(r9))
    }
    if (Reserve(ctx, base, calls)) {
        Put(ctx, base, 0, 1);
        PPC_STORE_U32(U32(ctx.r11) + 4, TextureOf(ctx, base, mb::kVelocityTexture));  // stw r8,4(r11) (lwz r8,24(r9))
    }
    Command(ctx, base, rec::kSamplerStates, 8, 0, calls);
    for (const auto& item : mr::kBlurSamplers) Command(ctx, base, item[0], item[1], item[2], calls);

    // c40 = (blurParams, K(0x82008828)); c41 = (b, z0, z0, z0) with
    // b = blurScale x (blurScale x (q x q)), q = ONE / width.
    if (U32(ctx.r30) != 0) {
        const uint32_t params = U32(ctx.r1) + mr::kParamsData;
        for (uint32_t i = 0; i < 3; ++i) {
            ctx.f0 = Lfs(base, U32(ctx.r29) + mb::kBlurParams + 4 * i);     // lfs f0,8208+4i(r29)
            Stfs(base, params + 4 * i, ctx.f0);                             // stfs f0,80+4i(r1)
        }
        ctx.f0 = LoadK(ctx, base, mb::kScaleWord);                          // lis r11,-32255; lfs f0,-30680(r11)
        Stfs(base, params + 12, ctx.f0);                                    // stfs f0,92(r1)
    }
    PixelConstant(ctx, base, mr::kParamsData, mr::kParamsRegister, calls);
    if (U32(ctx.r30) != 0) {
        const uint32_t scale = U32(ctx.r1) + mr::kScaleData;
        ctx.f13 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r29) + fx::kWidth));  // lwz; std; lfd; fcfid; frsp f13
        ctx.f0 = LoadK(ctx, base, rec::kOneWord);                           // lis r11,-32255; lfs f0,-30676(r11)
        ctx.f0 = Fdivs(ctx.f0, ctx.f13);                                    // fdivs f0,f0,f13
        ctx.f0 = Fmuls(ctx.f0, ctx.f0);                                     // fmuls f0,f0,f0
        ctx.f12 = Lfs(base, U32(ctx.r29) + mb::kBlurScale);                 // lfs f12,8220(r29)
        ctx.f0 = Fmuls(ctx.f12, ctx.f0);                                    // fmuls f0,f12,f0
        ctx.f0 = Fmuls(ctx.f12, ctx.f0);                                    // fmuls f0,f12,f0
        Stfs(base, scale, ctx.f0);                                          // stfs f0,96(r1)
        ctx.f0 = LoadK(ctx, base, rec::kSubmitDepthWord);                   // lis r11,-32256; lfs f0,2612(r11)
        Stfs(base, scale + 4, ctx.f0);                                      // stfs f0,100(r1)
        Stfs(base, scale + 8, ctx.f0);                                      // stfs f0,104(r1)
        Stfs(base, scale + 12, ctx.f0);                                     // stfs f0,108(r1)
    }
    PixelConstant(ctx, base, mr::kScaleData, mr::kScaleRegister, calls);
    if (U32(ctx.r30) != 0) {
        ctx.f2 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r29) + fx::kHeight));  // lwz; std; lfd; fcfid; frsp f2
        ctx.f1 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r29) + fx::kWidth));   // lwz; std; lfd; fcfid; frsp f1
    }
    Helper(ctx, base, &sub_82133DD8, calls);                                // bl PostEffect::RecordTexelSize
    Command(ctx, base, mr::kBlendCommand, 1, 0, calls);
    Item(ctx, base, 0, mr::kBlendControl, calls);
    Shader(ctx, base, rec::kVertexShader, &sub_825896D8, mr::kBlurPair, calls);
    Shader(ctx, base, rec::kPixelShader, &sub_82589700, mr::kBlurPair, calls);

    // The inline draw: its item slot taken (kept in r24), then the quad over
    // the effect's area from its origin.
    Command(ctx, base, rec::kInlineDraw, 1, 0, calls);
    const bool item = Reserve(ctx, base, calls);
    const uint32_t quad_site = calls.Next();
    if (item) {
        ctx.r24 = U32(ctx.r11);                                             // mr r24,r3
        ctx.f1 = LoadK(ctx, base, rec::kOneWord);                           // lfs f1,-30676(r11)
        ctx.r7 = 1;                                                         // li r7,1
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r29) + fx::kHeight);                  // lwz r5,20(r29)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r29) + fx::kWidth);                   // lwz r4,16(r29)
        ctx.r3 = U32(ctx.r29);                                              // mr r3,r29
        Call(ctx, base, &sub_82133E30, quad_site);                          // bl PostEffect::AddQuad
        ctx.r11 = U32(ctx.r24);                                             // mr r11,r24
        Put(ctx, base, 0, rec::kRectList);
        ctx.r10 = rec::kQuadVertices;                                       // li r10,3
        PPC_STORE_U16(U32(ctx.r11) + 4, static_cast<uint16_t>(ctx.r10));    // sth r10,4(r11)
        ctx.r10 = rec::kVertexStride;                                       // li r10,40
        PPC_STORE_U16(U32(ctx.r11) + 6, static_cast<uint16_t>(ctx.r10));    // sth r10,6(r11)
        PPC_STORE_U32(U32(ctx.r11) + 8, U32(ctx.r3));                       // stw r3,8(r11)
    }
    Helper(ctx, base, &sub_82133608, calls);                                // bl PostEffect::RecordEndStates
    Command(ctx, base, rec::kEnd, 0, 0, calls);
    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    Call(ctx, base, &sub_8258CA50, calls.Next());                           // bl CommandList::CloseChunk

    if (U32(ctx.r30) == 0) {                                                // cmplwi r30,0; beq
        post_effects::ReportDroppedSequence("MotionBlur::Record", U32(ctx.r31));
        guest_frames::Close(ctx, base, mr::kFrame, mr::kSaved);
        return;
    }
    const uint32_t key_b = PPC_LOAD_U32(U32(ctx.r29) + fx::kKeyB);          // lwz r11,12(r29)
    Submit(ctx, base, ctx.r28, key_b - mr::kKeyStep, calls);                // A: addi r5,r11,-2
    Submit(ctx, base, ctx.r27, key_b - mr::kKeyStep, calls);                // H2
    Submit(ctx, base, ctx.r26, key_b, calls);                               // H3
    Submit(ctx, base, ctx.r25, PPC_LOAD_U32(U32(ctx.r29) + fx::kKeyA), calls);  // H4: lwz r5,8(r29)
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r29) + fx::kFirstRecord, U32(ctx.r11));           // stw r11,40(r29)
    guest_frames::Close(ctx, base, mr::kFrame, mr::kSaved);
}
