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
namespace rt = post_effects::render_texture;
namespace cf = post_effects::color_filter;
namespace steps = effect_record_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(cf::fn::kTan == 0x825A8A50u);

// The record's state: r31 the effect, r30 the list, r29 the head, r28 1
// while every slot was given (a lost sequence still asks the list); f31
// the clamped factor, f30 t.
steps::Recorder Recorder(PPCContext& ctx, uint8_t* base) {
    return steps::Recorder{ctx, base, steps::Sites{&cf::sites::Record}, &ctx.r28, steps::AfterRefusal::kAskOn};
}

// r3 := the frame copy's texture (lwz r11,8064(r31); lwz r3,24(r11)).
uint32_t FrameCopyTexture(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + cf::kFrameCopy);                  // lwz r11,8064(r31)
    return PPC_LOAD_U32(U32(ctx.r11) + rt::kHeader);                        // lwz r?,24(r11)
}

// RecordPixelConstants(list, frame + block, first register, 1).
void Constants(steps::Recorder& r, uint32_t block, uint32_t first) {
    PPCContext& ctx = r.ctx;
    ctx.r7 = 1;                                                             // li r7,1
    ctx.r6 = first;                                                         // li r6,first
    ctx.r5 = U32(ctx.r1) + block;                                           // addi r5,r1,block
    r.Helper(&sub_82133D00);                                                // bl PostEffect::RecordPixelConstants
}

// RecordPixelBool(list, the word at `field`, register).
void Bool(steps::Recorder& r, uint32_t field, uint32_t reg) {
    PPCContext& ctx = r.ctx;
    uint8_t* base = r.base;
    ctx.r6 = reg;                                                           // li r6,reg
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + field);                            // lwz r5,field(r31)
    r.Helper(&sub_82133D70);                                                // bl PostEffect::RecordPixelBool
}

}  // namespace

// sub_821351F0 ColorFilter::Record(r3 effect).
PPC_FUNC_IMPL(__imp__sub_821351F0) {
    guest_frames::Open(ctx, base, cf::frames::kRecord, cf::frames::kRecordSaved, cf::frames::kRecordSavedFloats);
    EnterScalar(ctx);
    steps::Recorder r = Recorder(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    r.OpenList();                                                           // the list; mr r30,r3; bl OpenChunk
    // qel-fix: the title goes on after a refused slot, so a sequence with a
    // hole (its end missing) reached the draw queue, or a head of 0 that the
    // render thread replayed from guest 0. Every slot is taken through the
    // checked requests; a refusal anywhere closes the chunk and submits
    // nothing.
    ctx.r28 = 1;
    ctx.r29 = r.Head();                                                     // mr r29,r3
    // The frame into the frame copy, over the effect's area.
    ctx.r8 = 1;                                                             // li r8,1
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r6 = 0;                                                             // li r6,0
    ctx.r5 = FrameCopyTexture(ctx, base);                                   // lwz r5,24(r11)
    r.Helper(&sub_82133F58);                                                // bl PostEffect::RecordResolve
    r.Command(rec::kDeviceWord, 1, 0);                                      // {10, 1, 0}
    r.WordSlot(LoadWord(ctx, base, post_effects::table::kDeclaration));     // lwz r9,23996(r11)
    r.Helper(&sub_82133340);                                                // bl PostEffect::RecordBeginStates
    r.Command(rec::kTextures, 1, 0);                                        // {4, 1, 0}
    r.ItemViaR9(0, FrameCopyTexture(ctx, base));                            // {0, texture}
    r.Command(rec::kSamplerStates, 3, 0);                                   // {2, 3, 0}
    for (const auto& item : rec::kFilterSamplerItems) r.Command(item[0], item[1], item[2]);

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
    Call(ctx, base, &sub_825A8A50, r.Site({}));                             // bl tan
    EnterScalar(ctx);
    ctx.f30 = Frsp(ctx.f1);                                                 // frsp f30,f1

    ctx.f2 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight));  // lwz; std; lfd; fcfid; frsp f2
    ctx.f1 = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth));   // lwz; std; lfd; fcfid; frsp f1
    r.Helper(&sub_82133DD8);                                                // bl PostEffect::RecordTexelSize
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
    Constants(r, cf::frames::kConstants, cf::kInverseColourRegister);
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
    Constants(r, cf::frames::kConstants + 16, cf::kFactorRegister);
    EnterScalar(ctx);

    // c39 = (the second colour, ZERO).
    const uint32_t c39 = c38 + 16;
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.f0 = Lfs(base, U32(ctx.r31) + cf::kColor1 + 4 * i);             // lfs f0,8096+4i(r31)
        Stfs(base, c39 + 4 * i, ctx.f0);                                    // stfs f0,112+4i(r1)
    }
    ctx.f0 = LoadK(ctx, base, cf::kZeroWord);                               // lfs f0,2612(r11)
    Stfs(base, c39 + 12, ctx.f0);                                           // stfs f0,124(r1)
    Constants(r, cf::frames::kConstants + 32, cf::kColourRegister);

    Bool(r, cf::kBool0, cf::kBool0Register);
    Bool(r, cf::kBool1, cf::kBool1Register);
    r.Command(rec::kRenderStates, 1, 0);                                    // {1, 1, 0}
    r.ItemViaR9(cf::kRenderState[0], cf::kRenderState[1]);                  // {60, 0}
    r.Command(rec::kBlendControl, 1, 0);                                    // {3, 1, 0}
    r.ItemViaR9(0, cf::kBlendControl);                                      // {0, 0x00010001}
    r.ShaderLookedUpFirst(rec::kVertexShader, &sub_825896D8, cf::kShaderPair);  // {8, 1, 0}, li r3,31
    r.ShaderLookedUpFirst(rec::kPixelShader, &sub_82589700, cf::kShaderPair);   // {9, 1, 0}, li r3,31

    // The rectangle over the effect's area.
    r.Command(rec::kInlineDraw, 1, 0);                                      // {19, 1, 0}
    EnterScalar(ctx);
    r.AddQuad(PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth), PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight), true,
              LoadK(ctx, base, cf::kOneWord));                              // lwz r4,16(r31); lwz r5,20(r31)
    r.ItemAfterQuad();
    if (!r.EndAndClose("ColorFilter::Record")) {
        guest_frames::Close(ctx, base, cf::frames::kRecord, cf::frames::kRecordSaved, cf::frames::kRecordSavedFloats);
        return;
    }

    r.ContextSlot(rec::kContextQueueSlot);
    EnterScalar(ctx);
    r.Submit(U32(ctx.r29), fx::kKeyA, rec::kSubmitDepthWord);
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));           // stw r11,40(r31)
    guest_frames::Close(ctx, base, cf::frames::kRecord, cf::frames::kRecordSaved, cf::frames::kRecordSavedFloats);
}
