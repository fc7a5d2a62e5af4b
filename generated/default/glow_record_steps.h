// The steps the glow's three record functions share: the render context's
// chain to the frame's list or queue, slots reserved through the checked
// requests (a refusal loses the sequence, after which nothing more is asked
// of the list), command and item slots, shader pairs, the recording helpers
// and the inline draw of one quad. r31 holds the glow and r30 the list in
// all three functions.
#pragma once

#include <cstdint>

#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/glow_recording.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace glow_record_steps {

namespace gr = post_effects::glow_recording;
namespace rec = post_effects::recording;
using namespace ppc_ops;

// One function's recording: the first return address of its steps, the
// frame word that keeps a draw's item slot across AddQuad, and whether
// every slot so far was given.
struct Recorder {
    PPCContext& ctx;
    uint8_t* base;
    uint32_t first_site;
    uint32_t item_word;
    bool live = true;

    uint32_t Site(uint32_t step, uint32_t call) const { return gr::Site(first_site, step, call); }

    // r3 := the render context's (0x826BABA0, through its slot 8) frame slot
    // `slot`: 1 the list, 2 the draw queue.
    void FromFrame(uint32_t slot, uint32_t step) {
        ctx.r3 = title_word_loads::LoadWord(ctx, base, rec::kRenderOwner);         // lis r11; lwz r3,-21600(r11)
        guest_frames::CallSlot(ctx, base, rec::kOwnerContextSlot, Site(step, 0));  // lwz; lwz 32(r11); bctrl
        guest_frames::CallSlot(ctx, base, slot, Site(step, 1));                   // lwz; lwz 4*slot(r11); bctrl
    }

    // `slots` slots of the list into r11; false, and the sequence lost, when
    // refused or already lost.
    bool Reserve(uint32_t step, uint32_t call, uint32_t slots = 1) {
        if (!live) return false;
        ctx.r11 = command_list::ReserveSlots(ctx, base, U32(ctx.r30), slots, Site(step, call));
        if (U32(ctx.r11) != 0) return true;
        live = false;
        return false;
    }

    // Word `at` of the slot in r11.
    void Put(uint32_t at, uint32_t value) {
        ctx.r10 = value;                                                    // li r10,value (or lwz)
        PPC_STORE_U32(U32(ctx.r11) + at, U32(ctx.r10));                     // stw r10,at(r11)
    }

    // A first slot {id, count, w2} (w3 is never written).
    void Command(uint32_t step, uint32_t id, uint32_t count, uint32_t w2 = 0) {
        if (!Reserve(step, 0)) return;
        Put(0, id);
        Put(4, count);
        Put(8, w2);
    }

    // An item slot {w0, w1}.
    void Item(uint32_t step, uint32_t call, uint32_t w0, uint32_t w1) {
        if (!Reserve(step, call)) return;
        Put(0, w0);
        Put(4, w1);
    }
    // An item slot {w0, w1, w2}.
    void Item(uint32_t step, uint32_t call, uint32_t w0, uint32_t w1, uint32_t w2) {
        if (!Reserve(step, call)) return;
        Put(0, w0);
        Put(4, w1);
        Put(8, w2);
    }

    // {id, 1, 0} and an item slot whose w0 is `word`.
    void OneWord(uint32_t step, uint32_t id, uint32_t word) {
        Command(step, id, 1);
        if (!Reserve(step, 1)) return;
        Put(0, word);
    }

    // Render states [1, n, 0] with the items {setter, value}.
    void RenderStates(uint32_t step, const uint32_t* setters, uint32_t n, uint32_t value) {
        Command(step, gr::kRenderStates, n);
        for (uint32_t k = 0; k < n; ++k) Item(step, 1 + k, setters[k], value);
    }

    // The blend control [3, 1, 0], {0, value}.
    void Blend(uint32_t step, uint32_t value) {
        Command(step, gr::kBlend, 1);
        Item(step, 1, 0, value);
    }

    // Sampler states [2, n, 0] with their items.
    void Samplers(uint32_t step, const gr::SamplerItem* items, uint32_t n) {
        Command(step, gr::kSamplerStates, n);
        for (uint32_t k = 0; k < n; ++k) Item(step, 1 + k, items[k].sampler, items[k].setter, items[k].value);
    }

    // Textures [4, n, 0] with the items {sampler k, texture k}.
    void Textures(uint32_t step, const uint32_t* textures, uint32_t n) {
        Command(step, gr::kTextures, n);
        for (uint32_t k = 0; k < n; ++k) Item(step, 1 + k, k, textures[k]);
    }

    // Shader pair i: [8, 1, 0] and the first table's word, [9, 1, 0] and the
    // second's; each looked up once its item slot is held (kept in the
    // frame across the look-up): calls 0..2 of the step for the vertex
    // shader, 3..5 for the pixel shader.
    void ShaderPair(uint32_t step, uint32_t pair) {
        ShaderOne(step, 0, gr::kVertexShader, pair, &sub_825896D8);
        ShaderOne(step, 3, gr::kPixelShader, pair, &sub_82589700);
    }

    // A recording helper of the effect (r3 glow, r4 list, the rest as the
    // caller set them); its answer 0 is a slot it could not take.
    void Helper(uint32_t step, uint32_t call, PPCFunc* callee) {
        if (!live) return;
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        ctx.r4 = U32(ctx.r30);                                              // mr r4,r30
        Call(ctx, base, callee, Site(step, call));
        if (U32(ctx.r3) == 0) live = false;
    }

    // PostEffect::RecordResolve into `texture` with flags and exponent.
    void Resolve(uint32_t step, uint32_t call, uint32_t texture, uint32_t flags, uint32_t exponent, bool area) {
        if (!live) return;
        ctx.r5 = texture;                                                   // lwz r5,24(rN)
        ctx.r6 = flags;                                                     // li r6,flags
        ctx.r7 = exponent;                                                  // li r7,exponent
        ctx.r8 = area ? 1 : 0;                                              // li r8,area
        Helper(step, call, &sub_82133F58);                                  // bl PostEffect::RecordResolve
    }

    // PostEffect::RecordTexelSize with (width, height) as floats.
    void TexelSize(uint32_t step, uint32_t call, uint32_t width, uint32_t height) {
        if (!live) return;
        ctx.f2 = UnsignedWordToSingle(height);                              // std; lfd; fcfid; frsp f2
        ctx.f1 = UnsignedWordToSingle(width);                               // std; lfd; fcfid; frsp f1
        Helper(step, call, &sub_82133DD8);                                  // bl PostEffect::RecordTexelSize
    }

    // PostEffect::RecordPixelConstants of the four words at r1 + `data`.
    void PixelConstants(uint32_t step, uint32_t call, uint32_t data, uint32_t first) {
        if (!live) return;
        ctx.r5 = U32(ctx.r1) + data;                                        // addi r5,r1,data
        ctx.r6 = first;                                                     // li r6,first
        ctx.r7 = 1;                                                         // li r7,1
        Helper(step, call, &sub_82133D00);                                  // bl PostEffect::RecordPixelConstants
    }

    // AddQuad (r3 glow, r4 width, r5 height, r7 use-origin, f1 the float at
    // `colour`) -> r3 the quad's first vertex.
    void AddQuad(uint32_t step, uint32_t call, uint32_t width, uint32_t height, bool origin, uint32_t colour) {
        ctx.f1 = title_word_loads::LoadK(ctx, base, colour);                // lis r11; lfs f1,colour(r11)
        ctx.r7 = origin ? 1 : 0;                                            // li r7,origin
        ctx.r5 = height;                                                    // rlwinm / lwz r5
        ctx.r4 = width;                                                     // rlwinm / lwz r4
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, &sub_82133E30, Site(step, call));                   // bl PostEffect::AddQuad
    }

    // The draw's item {8, 3 and 40, quad} in the slot at r11.
    void DrawItem(uint32_t quad) {
        Put(0, gr::kPrimitive);
        Put(4, gr::kDrawCountStride);
        PPC_STORE_U32(U32(ctx.r11) + 8, quad);                              // stw r3,8(r11)
    }

    // To draw a quad: [19, 1, 0] and its item slot, kept in the frame across
    // AddQuad, then the quad and the item's words (calls 0, 1 and 2 of the
    // step).
    void DrawQuad(uint32_t step, uint32_t width, uint32_t height, bool origin, uint32_t colour) {
        Command(step, gr::kInlineDraw, 1);
        if (!Reserve(step, 1)) return;
        PPC_STORE_U32(U32(ctx.r1) + item_word, U32(ctx.r11));               // stw r11,item(r1)
        AddQuad(step, 2, width, height, origin, colour);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + item_word);                    // lwz r11,item(r1)
        DrawItem(U32(ctx.r3));
    }

private:
    void ShaderOne(uint32_t step, uint32_t call, uint32_t id, uint32_t pair, PPCFunc* table) {
        if (!Reserve(step, call)) return;
        Put(0, id);
        Put(4, 1);
        Put(8, 0);
        if (!Reserve(step, call + 1)) return;
        PPC_STORE_U32(U32(ctx.r1) + item_word, U32(ctx.r11));               // stw r11,item(r1)
        ctx.r3 = pair;                                                      // li r3,pair
        Call(ctx, base, table, Site(step, call + 2));                       // bl ShaderTables::First / Second
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + item_word);                    // lwz r11,item(r1)
        PPC_STORE_U32(U32(ctx.r11) + 0, U32(ctx.r3));                       // stw r3,0(r11)
    }
};

// The texture of a render-texture field: word +24 of the record it holds.
inline uint32_t TextureOf(PPCContext& ctx, uint8_t* base, uint32_t field) {
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + field);                           // lwz r9,field(r31)
    return PPC_LOAD_U32(U32(ctx.r9) + post_effects::render_texture::kHeader);  // lwz rN,24(r9)
}

}  // namespace glow_record_steps
