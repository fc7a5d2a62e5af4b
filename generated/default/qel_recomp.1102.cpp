// Translated function: ColorFilter::Record, the colour pass over the frame:
// the frame resolved into the shared frame copy, then one full-screen
// rectangle with shader pair 31 that samples it, with the constants c37 (ONE
// over each component of the first colour), c38 (+8120, the clamped factor
// plus ONE times the tangent of the title's angle, +8116) and c39 (the second
// colour), and the booleans b0 and b1; one sequence, submitted under the
// first ordering key.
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
namespace rt = post_effects::render_texture;
namespace cf = post_effects::color_filter;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(rec::kRecordBeginStates == 0x82133340u && rec::kRecordEndStates == 0x82133608u);
static_assert(rec::kRecordPixelConstants == 0x82133D00u && rec::kRecordTexelSize == 0x82133DD8u);
static_assert(rec::kAddQuad == 0x82133E30u && rec::kRecordResolve == 0x82133F58u);
static_assert(rec::kShaderFirst == 0x825896D8u && rec::kShaderSecond == 0x82589700u);
static_assert(cf::fn::kTan == 0x825A8A50u);

// The record's state: r31 the effect, r30 the list, r29 the head, r28 1
// while every slot was given; f31 the clamped factor, f30 t.
struct Calls {
    uint32_t n = 0;
    uint32_t Next() { return cf::sites::Record(n++); }
};

// r3 := the render owner's context, then its slot `slot` (the list or the queue).
void ContextSlot(PPCContext& ctx, uint8_t* base, uint32_t slot, Calls& calls) {
    ctx.r3 = LoadWord(ctx, base, rec::kRenderOwner);                        // lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, rec::kOwnerContextSlot, calls.Next());  // the render context
    guest_frames::CallSlot(ctx, base, slot, calls.Next());
}

// A slot of the list into r11; its refusal clears r28.
bool Reserve(PPCContext& ctx, uint8_t* base, Calls& calls) {
    ctx.r11 = command_list::ReserveSlots(ctx, base, U32(ctx.r30), 1, calls.Next());
    if (U32(ctx.r11) == 0) ctx.r28 = 0;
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

// An item slot {w0, w1} (the rest left as it is).
void Item(PPCContext& ctx, uint8_t* base, uint32_t w0, uint32_t w1, Calls& calls) {
    if (!Reserve(ctx, base, calls)) return;
    ctx.r10 = w0;                                                           // li r10,w0
    PPC_STORE_U32(U32(ctx.r11) + 0, U32(ctx.r10));                          // stw r10,0(r11)
    ctx.r9 = w1;                                                            // mr r9,w1
    PPC_STORE_U32(U32(ctx.r11) + 4, U32(ctx.r9));                           // stw r9,4(r11)
}

// A slot whose word 0 is `word`; the word is taken into r9 after the
// request, which keeps no volatile register.
void WordSlot(PPCContext& ctx, uint8_t* base, uint32_t word, Calls& calls) {
    if (!Reserve(ctx, base, calls)) return;
    ctx.r9 = word;                                                          // mr r9,word
    PPC_STORE_U32(U32(ctx.r11), U32(ctx.r9));                               // stw r9,0(r11)
}

// A helper's answer 0 (its last slot refused) clears r28.
void Helper(PPCContext& ctx, uint8_t* base, PPCFunc* helper, Calls& calls) {
    Call(ctx, base, helper, calls.Next());
    if (U32(ctx.r3) == 0) ctx.r28 = 0;
}

// r3 := the frame copy's texture (lwz r11,8064(r31); lwz r3,24(r11)).
uint32_t FrameCopyTexture(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + cf::kFrameCopy);                  // lwz r11,8064(r31)
    return PPC_LOAD_U32(U32(ctx.r11) + rt::kHeader);                        // lwz r?,24(r11)
}

// RecordPixelConstants(list, frame + block, first register, 1).
void Constants(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t first, Calls& calls) {
    ctx.r7 = 1;                                                             // li r7,1
    ctx.r6 = first;                                                         // li r6,first
    ctx.r5 = U32(ctx.r1) + block;                                           // addi r5,r1,block
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Helper(ctx, base, &sub_82133D00, calls);                                // bl PostEffect::RecordPixelConstants
}

// RecordPixelBool(list, the word at `field`, register).
void Bool(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t reg, Calls& calls) {
    ctx.r6 = reg;                                                           // li r6,reg
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + field);                            // lwz r5,field(r31)
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Helper(ctx, base, &sub_82133D70, calls);                                // bl PostEffect::RecordPixelBool
}

// A shader command {id, 1, 0} and the slot of the table's answer for `pair`.
void Shader(PPCContext& ctx, uint8_t* base, uint32_t id, PPCFunc* table, uint32_t pair, Calls& calls) {
    Command(ctx, base, id, 1, 0, calls);
    ctx.r3 = pair;                                                          // li r3,31
    Call(ctx, base, table, calls.Next());                                   // bl ShaderTables::First / Second
    WordSlot(ctx, base, U32(ctx.r3), calls);
}

}  // namespace

// sub_821351F0 ColorFilter::Record(r3 effect).
PPC_FUNC_IMPL(__imp__sub_821351F0) {
    guest_frames::Open(ctx, base, cf::frames::kRecord, cf::frames::kRecordSaved, cf::frames::kRecordSavedFloats);
    EnterScalar(ctx);
    Calls calls;
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    Call(ctx, base, &sub_8258C9D0, calls.Next());                           // bl CommandList::OpenChunk
    // qel-fix: the title goes on after a refused slot, so a sequence with a
    // hole (its end missing) reached the draw queue, or a head of 0 that the
    // render thread replayed from guest 0. Every slot is taken through the
    // checked requests; a refusal anywhere closes the chunk and submits
    // nothing.
    ctx.r28 = 1;
    ctx.r29 = 0;
    if (Reserve(ctx, base, calls)) {
        ctx.r29 = U32(ctx.r11);                                             // mr r29,r3
        ctx.r10 = rec::kHeadKind;                                           // li r10,5
        PPC_STORE_U16(U32(ctx.r29) + 2, static_cast<uint16_t>(ctx.r10));    // sth r10,2(r29)
        ctx.r10 = 0;                                                        // li r10,0
        PPC_STORE_U32(U32(ctx.r29) + 4, U32(ctx.r10));                      // stw r10,4(r29)
    }
    // The frame into the frame copy, over the effect's area.
    ctx.r8 = 1;                                                             // li r8,1
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r6 = 0;                                                             // li r6,0
    ctx.r5 = FrameCopyTexture(ctx, base);                                   // lwz r5,24(r11)
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Helper(ctx, base, &sub_82133F58, calls);                                // bl PostEffect::RecordResolve
    Command(ctx, base, rec::kDeviceWord, 1, 0, calls);                      // {10, 1, 0}
    WordSlot(ctx, base, LoadWord(ctx, base, post_effects::table::kDeclaration), calls);  // lwz r9,23996(r11)
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Helper(ctx, base, &sub_82133340, calls);                                // bl PostEffect::RecordBeginStates
    Command(ctx, base, rec::kTextures, 1, 0, calls);                        // {4, 1, 0}
    Item(ctx, base, 0, FrameCopyTexture(ctx, base), calls);                 // {0, texture}
    Command(ctx, base, rec::kSamplerStates, 3, 0, calls);                   // {2, 3, 0}
    for (const auto& item : rec::kFilterSamplerItems) Command(ctx, base, item[0], item[1], item[2], calls);

    // The factor clamped into f31; t = tan(the title's angle) into f30.
    ctx.f31 = Lfs(base, U32(ctx.r31) + cf::kFactor);                        // lfs f31,8112(r31)
    ctx.f0 = LoadK(ctx, base, cf::kUpperBound);                             // lfs f0,2608(r11)
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                        // fcmpu cr6,f31,f0
    if (ctx.cr6.gt) {                                                       // ble cr6
        ctx.f31 = ctx.f0;                                                   // fmr f31,f0
    } else {
        ctx.f0 = LoadK(ctx, base, cf::kLowerBound);                         // lfs f0,-30568(r11)
        Fcmpu(ctx.cr6, ctx.f0, ctx.f31);                                    // fcmpu cr6,f0,f31
        if (ctx.cr6.gt) ctx.f31 = ctx.f0;                                   // ble cr6; fmr f31,f0
    }
    ctx.r11 = Lis(cf::kAngle);                                              // lis r11,-32256
    ctx.f1 = Lfd(base, Join(ctx.r11, Low(cf::kAngle)));                     // lfd f1,11480(r11)
    Call(ctx, base, &sub_825A8A50, calls.Next());                           // bl tan
    EnterScalar(ctx);
    ctx.f30 = Frsp(ctx.f1);                                                 // frsp f30,f1

    ctx.f2 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight));  // lwz; std; lfd; fcfid; frsp f2
    ctx.f1 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth));   // lwz; std; lfd; fcfid; frsp f1
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Helper(ctx, base, &sub_82133DD8, calls);                                // bl PostEffect::RecordTexelSize
    EnterScalar(ctx);

    // c37 = (K / r, K / g, K / b, ZERO).
    const uint32_t c37 = U32(ctx.r1) + cf::frames::kConstants;
    ctx.f13 = LoadK(ctx, base, cf::kOneWord);                               // lfs f13,-30676(r11)
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.f0 = Lfs(base, U32(ctx.r31) + cf::kColor0 + 4 * i);             // lfs f0,8080+4i(r31)
        ctx.f0 = Fdivs(ctx.f13, ctx.f0);                                    // fdivs f0,f13,f0
        Stfs(base, c37 + 4 * i, ctx.f0);                                    // stfs f0,80+4i(r1)
    }
    ctx.f0 = LoadK(ctx, base, cf::kZeroWord);                               // lfs f0,2612(r11)
    Stfs(base, c37 + 12, ctx.f0);                                           // stfs f0,92(r1)
    Constants(ctx, base, cf::frames::kConstants, cf::kInverseColourRegister, calls);
    EnterScalar(ctx);

    // c38 = (+8120, (f + K) x t, +8116, ZERO), the sum rounded first.
    const uint32_t c38 = c37 + 16;
    ctx.f0 = Lfs(base, U32(ctx.r31) + cf::kFactorX);                        // lfs f0,8120(r31)
    Stfs(base, c38 + 0, ctx.f0);                                            // stfs f0,96(r1)
    ctx.f13 = LoadK(ctx, base, cf::kOneWord);                               // lfs f13,-30676(r11)
    ctx.f0 = Fadds(ctx.f31, ctx.f13);                                       // fadds f0,f31,f13
    ctx.f0 = Fmuls(ctx.f0, ctx.f30);                                        // fmuls f0,f0,f30
    Stfs(base, c38 + 4, ctx.f0);                                            // stfs f0,100(r1)
    ctx.f0 = Lfs(base, U32(ctx.r31) + cf::kFactorZ);                        // lfs f0,8116(r31)
    Stfs(base, c38 + 8, ctx.f0);                                            // stfs f0,104(r1)
    ctx.f0 = LoadK(ctx, base, cf::kZeroWord);                               // lfs f0,2612(r11)
    Stfs(base, c38 + 12, ctx.f0);                                           // stfs f0,108(r1)
    Constants(ctx, base, cf::frames::kConstants + 16, cf::kFactorRegister, calls);
    EnterScalar(ctx);

    // c39 = (the second colour, ZERO).
    const uint32_t c39 = c38 + 16;
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.f0 = Lfs(base, U32(ctx.r31) + cf::kColor1 + 4 * i);             // lfs f0,8096+4i(r31)
        Stfs(base, c39 + 4 * i, ctx.f0);                                    // stfs f0,112+4i(r1)
    }
    ctx.f0 = LoadK(ctx, base, cf::kZeroWord);                               // lfs f0,2612(r11)
    Stfs(base, c39 + 12, ctx.f0);                                           // stfs f0,124(r1)
    Constants(ctx, base, cf::frames::kConstants + 32, cf::kColourRegister, calls);

    Bool(ctx, base, cf::kBool0, cf::kBool0Register, calls);
    Bool(ctx, base, cf::kBool1, cf::kBool1Register, calls);
    Command(ctx, base, rec::kRenderStates, 1, 0, calls);                    // {1, 1, 0}
    Item(ctx, base, cf::kRenderState[0], cf::kRenderState[1], calls);       // {60, 0}
    Command(ctx, base, rec::kBlendControl, 1, 0, calls);                    // {3, 1, 0}
    Item(ctx, base, 0, cf::kBlendControl, calls);                           // {0, 0x00010001}
    Shader(ctx, base, rec::kVertexShader, &sub_825896D8, cf::kShaderPair, calls);
    Shader(ctx, base, rec::kPixelShader, &sub_82589700, cf::kShaderPair, calls);

    // The rectangle over the effect's area.
    Command(ctx, base, rec::kInlineDraw, 1, 0, calls);                      // {19, 1, 0}
    EnterScalar(ctx);
    ctx.f1 = LoadK(ctx, base, cf::kOneWord);                                // lfs f1,-30676(r11)
    ctx.r7 = 1;                                                             // li r7,1
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight);                      // lwz r5,20(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth);                       // lwz r4,16(r31)
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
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
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Helper(ctx, base, &sub_82133608, calls);                                // bl PostEffect::RecordEndStates
    Command(ctx, base, rec::kEnd, 0, 0, calls);                             // {36, 0, 0}
    ContextSlot(ctx, base, rec::kContextListSlot, calls);
    Call(ctx, base, &sub_8258CA50, calls.Next());                           // bl CommandList::CloseChunk
    if (U32(ctx.r28) == 0) {
        post_effects::ReportDroppedSequence("ColorFilter::Record", U32(ctx.r30));
        guest_frames::Close(ctx, base, cf::frames::kRecord, cf::frames::kRecordSaved, cf::frames::kRecordSavedFloats);
        return;
    }

    ContextSlot(ctx, base, rec::kContextQueueSlot, calls);
    EnterScalar(ctx);
    ctx.f1 = LoadK(ctx, base, rec::kSubmitDepthWord);                       // lfs f1,2612(r11)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + fx::kKeyA);                        // lwz r5,8(r31)
    ctx.r4 = U32(ctx.r29);                                                  // mr r4,r29
    guest_frames::CallSlot(ctx, base, rec::kQueueSubmitSlot, calls.Next()); // DrawQueue::Submit
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));           // stw r11,40(r31)
    guest_frames::Close(ctx, base, cf::frames::kRecord, cf::frames::kRecordSaved, cf::frames::kRecordSavedFloats);
}
