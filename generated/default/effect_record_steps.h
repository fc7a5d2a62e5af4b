// The steps the post effects' record functions share: the render owner's
// context's chain to the frame's list or queue, one slot of the list (r30)
// reserved through the checked requests, command slots {w0, w1, w2} and
// item slots {w0, w1}, the head, the recording helpers (r3 the effect in
// r31, r4 the list), the quad and its draw item, the chunk closed and the
// sequence submitted. r31 holds the effect and r30 the list in every one of
// them.
//
// Each function says where it keeps "every slot so far was given" (one of
// its saved registers, or no register at all), whether a lost sequence
// still asks anything of the list, and how its calls' return addresses are
// numbered (in the order of the calls, or call k of step s).
#pragma once

#include <cstdint>

#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "post_effects/dropped_sequences.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace effect_record_steps {

namespace rec = post_effects::recording;
using namespace ppc_ops;

// The recording helpers, the shader tables and the quad the record
// functions call by name (sub_XXXXXXXX) at the addresses their records name.
static_assert(rec::kRecordBeginStates == 0x82133340u && rec::kRecordEndStates == 0x82133608u);
static_assert(rec::kRecordTargets == 0x82133790u && rec::kRecordTexelSize == 0x82133DD8u);
static_assert(rec::kAddQuad == 0x82133E30u && rec::kRecordResolve == 0x82133F58u);
static_assert(rec::kShaderFirst == 0x825896D8u && rec::kShaderSecond == 0x82589700u);
static_assert(rec::kRecordPixelConstants == 0x82133D00u);

// Call `call` of step `step`; a function numbering its calls in order
// passes nothing.
struct At {
    uint32_t step = 0;
    uint32_t call = 0;
};

// How the calls' return addresses are chosen: the n-th call's address
// in_order(n), or by_step(first, step, call).
struct Sites {
    uint32_t (*in_order)(uint32_t n) = nullptr;
    uint32_t (*by_step)(uint32_t first, uint32_t step, uint32_t call) = nullptr;
    uint32_t first = 0;
    uint32_t n = 0;

    // The address of the call about to be made (a call not made takes none).
    uint32_t Take(At at) { return in_order != nullptr ? in_order(n++) : by_step(first, at.step, at.call); }
};

// After the first refused slot: nothing more asked of the list, or every
// request still made (the sequence is dropped all the same).
enum class AfterRefusal { kAskNoMore, kAskOn };

// qel-fix: the title writes every command through whatever the list answers
// and submits the sequence whatever happened, so a full list had a sequence
// without its end (or a head of 0, replayed from guest 0) handed to the draw
// queue. Every slot is reserved through the checked requests; the first
// refusal (a slot, or a helper answering 0) loses the sequence, which is
// closed and not submitted.
struct Recorder {
    PPCContext& ctx;
    uint8_t* base;
    Sites sites;
    // The saved register holding 1 while every slot was given, or null for
    // a function that keeps no register for it.
    uint64_t* live_register = nullptr;
    AfterRefusal after_refusal = AfterRefusal::kAskNoMore;
    bool live_flag = true;

    bool Live() const { return live_register != nullptr ? U32(*live_register) != 0 : live_flag; }
    void Lose() {
        if (live_register != nullptr) *live_register = 0;  // li rN,0
        else live_flag = false;
    }
    // Whether the next request or helper call is made.
    bool Asks() const { return after_refusal == AfterRefusal::kAskOn || Live(); }
    uint32_t Site(At at) { return sites.Take(at); }

    // r3 := the render owner's context (0x826BABA0, through its slot 8),
    // then its slot `slot`: 1 the list, 2 the draw queue. Calls `at` and the
    // next of the step.
    void ContextSlot(uint32_t slot, At at = {}) {
        ctx.r3 = title_word_loads::LoadWord(ctx, base, rec::kRenderOwner);  // lis r11; lwz r3,-21600(r11)
        guest_frames::CallSlot(ctx, base, rec::kOwnerContextSlot, Site(at));  // lwz; lwz 32(r11); bctrl
        guest_frames::CallSlot(ctx, base, slot, Site(At{at.step, at.call + 1}));  // lwz; lwz 4*slot(r11); bctrl
    }

    // The list (the context's slot 1) into r30 and its chunk opened, each
    // call at the site its step's default gives.
    void OpenList() {
        ContextSlot(rec::kContextListSlot);
        ctx.r30 = U32(ctx.r3);                                              // mr r30,r3
        Call(ctx, base, &sub_8258C9D0, Site({}));                           // bl CommandList::OpenChunk
    }

    // `slots` slots of the list into r11; false when refused (the sequence
    // lost) or not asked.
    bool Reserve(At at = {}, uint32_t slots = 1) {
        if (!Asks()) return false;
        ctx.r11 = command_list::ReserveSlots(ctx, base, U32(ctx.r30), slots, Site(at));
        if (U32(ctx.r11) != 0) return true;
        Lose();
        return false;
    }

    // Word `at` of the slot in r11.
    void Put(uint32_t at, uint32_t value) {
        ctx.r10 = value;                                                    // li r10,value (or lwz)
        PPC_STORE_U32(U32(ctx.r11) + at, U32(ctx.r10));                     // stw r10,at(r11)
    }

    // A slot {w0, w1, w2} (w3 is never written).
    void Command(uint32_t w0, uint32_t w1, uint32_t w2, At at = {}) {
        if (!Reserve(at)) return;
        Put(0, w0);
        Put(4, w1);
        Put(8, w2);
    }

    // An item slot {w0, w1} (w2 and w3 left as they are).
    void Item(uint32_t w0, uint32_t w1, At at = {}) {
        if (!Reserve(at)) return;
        Put(0, w0);
        Put(4, w1);
    }

    // An item slot {w0, w1}, w1 taken into r9 after the request.
    void ItemViaR9(uint32_t w0, uint32_t w1, At at = {}) {
        if (!Reserve(at)) return;
        Put(0, w0);
        ctx.r9 = w1;                                                        // mr r9,w1
        PPC_STORE_U32(U32(ctx.r11) + 4, U32(ctx.r9));                       // stw r9,4(r11)
    }

    // A slot whose word 0 is `word` (the rest left as it is); the word is
    // taken into r9 after the request, which keeps no volatile register.
    void WordSlot(uint32_t word, At at = {}) {
        if (!Reserve(at)) return;
        ctx.r9 = word;                                                      // mr r9,word
        PPC_STORE_U32(U32(ctx.r11), U32(ctx.r9));                           // stw r9,0(r11)
    }

    // {id, 1, 0} and an item slot whose w0 is `word`.
    void OneWord(uint32_t id, uint32_t word, At command = {}, At item = {}) {
        Command(id, 1, 0, command);
        if (!Reserve(item)) return;
        Put(0, word);
    }

    // A head slot: the 16-bit 5 at byte 2, word 1 = 0. Its address, 0 when
    // refused.
    uint32_t Head(At at = {}) {
        if (!Reserve(at)) return 0;
        ctx.r10 = rec::kHeadKind;                                           // li r10,5
        PPC_STORE_U16(U32(ctx.r11) + 2, static_cast<uint16_t>(ctx.r10));    // sth r10,2(rH)
        ctx.r10 = 0;                                                        // li r10,0
        PPC_STORE_U32(U32(ctx.r11) + 4, U32(ctx.r10));                      // stw r10,4(rH)
        return U32(ctx.r11);
    }

    // A recording helper of the effect (r3 effect, r4 list, the rest as the
    // caller set them); its answer 0 is a slot it could not take.
    void Helper(PPCFunc* callee, At at = {}) {
        if (!Asks()) return;
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        ctx.r4 = U32(ctx.r30);                                              // mr r4,r30
        Call(ctx, base, callee, Site(at));                                  // bl PostEffect::Record...
        if (U32(ctx.r3) == 0) Lose();
    }

    // PostEffect::AddQuad (r3 effect, r4 width, r5 height, r7 use-origin,
    // f1 colour) -> r3 the quad's first vertex.
    void AddQuad(uint32_t width, uint32_t height, bool origin, double colour, At at = {}) {
        ctx.f1 = colour;                                                    // lfs f1,colour(r11)
        ctx.r7 = origin ? 1 : 0;                                            // li r7,origin
        ctx.r5 = height;                                                    // lwz / rlwinm r5
        ctx.r4 = width;                                                     // lwz / rlwinm r4
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, &sub_82133E30, Site(at));                           // bl PostEffect::AddQuad
    }

    // The draw's item {8, 3 | 40, quad} in the slot at `slot`, its count and
    // stride stored as two halves.
    void DrawItemHalves(uint32_t slot, uint32_t quad) {
        ctx.r10 = rec::kRectList;                                           // li r10,8
        PPC_STORE_U32(slot + 0, U32(ctx.r10));                              // stw r10,0(rS)
        ctx.r10 = rec::kQuadVertices;                                       // li r10,3
        PPC_STORE_U16(slot + 4, static_cast<uint16_t>(ctx.r10));            // sth r10,4(rS)
        ctx.r10 = rec::kVertexStride;                                       // li r10,40
        PPC_STORE_U16(slot + 6, static_cast<uint16_t>(ctx.r10));            // sth r10,6(rS)
        PPC_STORE_U32(slot + 8, quad);                                      // stw rQ,8(rS)
    }

    // The draw's item slot asked for after the quad (in r3) was made:
    // {8, 3 | 40, quad}, the quad taken into r9 after the request.
    void ItemAfterQuad() {
        const uint32_t quad = U32(ctx.r3);
        if (!Reserve()) return;
        ctx.r9 = quad;                                                      // mr r9,r3
        DrawItemHalves(U32(ctx.r11), U32(ctx.r9));
    }

    // The draw's item {8, 3 | 40, quad} in the slot at r11, its count and
    // stride one word.
    void DrawItem(uint32_t quad) {
        Put(0, rec::kRectList);
        Put(4, (rec::kQuadVertices << 16) | rec::kVertexStride);
        PPC_STORE_U32(U32(ctx.r11) + 8, quad);                              // stw r3,8(r11)
    }

    // {id, 1, 0} and an item slot kept in the saved register `keep` while
    // the table's word for `pair` is looked up, then stored into it.
    void ShaderKeptIn(uint64_t& keep, uint32_t id, PPCFunc* table, uint32_t pair, At command = {}, At item = {},
                      At call = {}) {
        Command(id, 1, 0, command);
        if (!Reserve(item)) return;
        keep = U32(ctx.r11);                                                // mr rK,r3
        ctx.r3 = pair;                                                      // li r3,pair
        Call(ctx, base, table, Site(call));                                 // bl ShaderTables::First / Second
        PPC_STORE_U32(U32(keep) + 0, U32(ctx.r3));                          // stw r3,0(rK)
    }

    // {id, 1, 0}, then the table's word for `pair` (looked up before its
    // slot is asked for) in a slot of its own.
    void ShaderLookedUpFirst(uint32_t id, PPCFunc* table, uint32_t pair) {
        Command(id, 1, 0);
        ctx.r3 = pair;                                                      // li r3,pair
        Call(ctx, base, table, Site({}));                                   // bl ShaderTables::First / Second
        WordSlot(U32(ctx.r3));
    }

    // The end block, the end {36, 0, 0}, the chunk closed (the list asked
    // anew). True when the sequence is to be submitted; a lost one is
    // reported under `record` (a function with a report of its own passes
    // null).
    bool EndAndClose(const char* record, At end_states = {}, At end = {}, At close = {}) {
        Helper(&sub_82133608, end_states);                                  // bl PostEffect::RecordEndStates
        Command(rec::kEnd, 0, 0, end);                                      // {36, 0, 0}
        ContextSlot(rec::kContextListSlot, close);
        Call(ctx, base, &sub_8258CA50, Site(At{close.step, close.call + 2}));  // bl CommandList::CloseChunk
        if (Live()) return true;
        if (record != nullptr) post_effects::ReportDroppedSequence(record, U32(ctx.r30));
        return false;
    }

    // DrawQueue::Submit(head, the effect's key at `key`, the float at
    // `depth`) through the queue already in r3.
    void Submit(uint32_t head, uint32_t key, uint32_t depth, At at = {}) {
        ctx.f1 = title_word_loads::LoadK(ctx, base, depth);                 // lis r11; lfs f1,2612(r11)
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + key);                          // lwz r5,key(r31)
        ctx.r4 = head;                                                      // mr r4,rH
        guest_frames::CallSlot(ctx, base, rec::kQueueSubmitSlot, Site(at)); // DrawQueue::Submit
    }
};

// The texture of the render texture held at `field` of the effect: word +24
// of that record.
inline uint32_t TextureOf(PPCContext& ctx, uint8_t* base, uint32_t field) {
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + field);                            // lwz r9,field(r31)
    return PPC_LOAD_U32(U32(ctx.r9) + post_effects::render_texture::kHeader);  // lwz rN,24(r9)
}

}  // namespace effect_record_steps
