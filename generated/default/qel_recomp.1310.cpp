// Translated functions: the UI movie library's render-state recorders. The
// renderer and command list words, the two reset chunks (the scissor back to
// the whole 1280 x 720 screen, render state 200 back to 0) recorded and
// handed to the movie renderer one after the other, and the entry the movie
// update and the still draw call after each movie with keys 678 and 148.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movie_recorders.h).
#include <cstdint>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_recorders.h"
#include "title_word_loads.h"
#include "ui_movie_recorder_reports.h"

namespace rr = ui_movies::recorders;
namespace cmd = ui_movies::recorders::command;
namespace rect = ui_movies::recorders::rectangle;
namespace item = ui_movies::recorders::state_item;
namespace hd = ui_movies::recorders::head;
namespace frame = ui_movies::recorders::frame;
namespace sites = ui_movies::recorders::sites;
namespace cl = command_list;
namespace reports = ui_movie_recorder_reports;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(Built(rr::kRendererWord) == rr::kRendererWord && Low(rr::kListWord) == Low(rr::kRendererWord) + 4);
static_assert(Lis(rr::kClipResetDepth) == Lis(rr::kStateResetDepth));

// Whether a chunk of four slots can be recorded into the list in r30: its
// own chunk is open or no list's is, and each of the four one-slot requests
// leaves the used count below the capacity. r9 to r11 change.
bool ChunkFits(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + cl::kOpenFlag);                     // lbz r11,52(r30)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        ctx.r10 = LoadWord(ctx, base, cl::kOpenChunkCount);                   // lis r11,-32105; lwz r10,-17112(r11)
        if (U32(ctx.r10) != 0) return false;                                  // cmplwi cr6,r10,0; bne cr6
    }
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + cl::kUsed);                         // lwz r10,12(r30)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + cl::kCapacity);                      // lwz r9,8(r30)
    for (uint32_t k = 0; k < rr::kChunkSlots; ++k) {
        ctx.r10 = U32(ctx.r10 + 1);                                           // addi r10,r10,1
        if (U32(ctx.r10) >= U32(ctx.r9)) return false;                        // cmplw cr6,r10,r9; bge cr6
    }
    return true;
}

// One slot of the list in r30 into r11 (r29 too for the head slot).
void Take(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = cl::ReserveSlots(ctx, base, U32(ctx.r30), 1, site);             // mr r3,r30; li r4,1; bl; mr r11,r3
}

// A command's slot {id, count, 0} in r11.
void Command(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t count) {
    ctx.r10 = id;                                                             // li r10,id
    PPC_STORE_U32(U32(ctx.r11) + cmd::kId, U32(ctx.r10));                     // stw r10,0(r11)
    ctx.r9 = count;                                                           // li r9,count
    PPC_STORE_U32(U32(ctx.r11) + cmd::kCount, U32(ctx.r9));                   // stw r9,4(r11)
    ctx.r8 = 0;                                                               // li r8,0
    PPC_STORE_U32(U32(ctx.r11) + cmd::kThird, U32(ctx.r8));                   // stw r8,8(r11)
}

// The chunk opened and its head slot {-, 5, 0} taken into r29.
void Head(PPCContext& ctx, uint8_t* base, uint32_t open_site, uint32_t slot_site) {
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_8258C9D0, open_site);                                // bl CommandList::OpenChunk
    Take(ctx, base, slot_site);
    ctx.r29 = U32(ctx.r11);                                                   // mr r29,r11
    ctx.r10 = hd::kInlineLast;                                                // li r10,5
    PPC_STORE_U16(U32(ctx.r29) + hd::kKind, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r29)
    ctx.r9 = 0;                                                               // li r9,0
    PPC_STORE_U32(U32(ctx.r29) + hd::kLink, U32(ctx.r9));                     // stw r9,4(r29)
}

// The end slot {36, 0, 0} and the chunk closed.
void End(PPCContext& ctx, uint8_t* base, uint32_t slot_site, uint32_t close_site) {
    Take(ctx, base, slot_site);
    Command(ctx, base, cmd::kEnd, 0);
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_8258CA50, close_site);                               // bl CommandList::CloseChunk
}

// The renderer's hand-over (r28, the head slot r29, the key r31) at the
// title's depth word.
void HandOver(PPCContext& ctx, uint8_t* base, uint32_t depth, uint32_t site) {
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    ctx.f1 = LoadK(ctx, base, depth);                                         // lis r11,-32256; lfs f1,depth(r11)
    ctx.r5 = ctx.r31;                                                         // mr r5,r31
    ctx.r4 = ctx.r29;                                                         // mr r4,r29
    guest_frames::CallSlot(ctx, base, rr::kHandOverSlot, site);               // lwz; lwz 16(r11); mtctr; bctrl
}

void Leave(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, frame::kSize, frame::kSaved); }

}  // namespace

// sub_8259D798 UiMovie::SetRenderer(r3 renderer, r4 command list).
PPC_FUNC_IMPL(__imp__sub_8259D798) {
    ctx.r11 = Lis(rr::kRendererWord);                                         // lis r11,-32105
    PPC_STORE_U32(Join(ctx.r11, Low(rr::kRendererWord)), U32(ctx.r3));        // stw r3,3096(r11)
    PPC_STORE_U32(Join(ctx.r11, Low(rr::kListWord)), U32(ctx.r4));            // stw r4,3100(r11)
}

// sub_8259D7B0 UiMovie::RecordResets(r3 key; f1 is passed and not read):
// the clip reset chunk recorded and handed to the renderer with the depth
// K(0x82001C00), then the state reset chunk with K(0x82001BFC), both with
// the key. A chunk is recorded only where it fits (ChunkFits): otherwise
// nothing of it is written and nothing handed over. r31 the key, r30 the
// list, r29 the head slot, r28 the renderer.
PPC_FUNC_IMPL(__imp__sub_8259D7B0) {
    guest_frames::Open(ctx, base, frame::kSize, frame::kSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = Lis(rr::kRendererWord);                                         // lis r11,-32105
    ctx.r28 = PPC_LOAD_U32(Join(ctx.r11, Low(rr::kRendererWord)));            // lwz r28,3096(r11)
    ctx.r30 = PPC_LOAD_U32(Join(ctx.r11, Low(rr::kListWord)));                // lwz r30,3100(r11)
    // qel-fix: before the first movie table reset the renderer word is 0 and
    // the hand-over would call through the table at guest page 0; nothing is
    // recorded or handed over then, with one rate-limited line.
    if (U32(ctx.r28) == 0) {
        reports::NoRenderer(U32(ctx.r31));
        Leave(ctx, base);
        return;
    }
    if (!ChunkFits(ctx, base)) {
        reports::Refused(U32(ctx.r30), PPC_LOAD_U32(U32(ctx.r30) + cl::kUsed),
                         PPC_LOAD_U32(U32(ctx.r30) + cl::kCapacity), LoadWord(ctx, base, cl::kOpenChunkCount));
        Leave(ctx, base);
        return;
    }

    // The clip reset: {-, 5, 0}, scissors {31, 1, 0}, the rectangle 0, 0,
    // 1280, 720, the end.
    Head(ctx, base, sites::kClipOpen, sites::kClipSlot[0]);
    Take(ctx, base, sites::kClipSlot[1]);
    Command(ctx, base, cmd::kScissors, 1);
    Take(ctx, base, sites::kClipSlot[2]);
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U16(U32(ctx.r11) + rect::kLeft, static_cast<uint16_t>(ctx.r10));    // sth r10,0(r11)
    PPC_STORE_U16(U32(ctx.r11) + rect::kTop, static_cast<uint16_t>(ctx.r10));     // sth r10,2(r11)
    ctx.r9 = rect::kScreenWidth;                                              // li r9,1280
    PPC_STORE_U16(U32(ctx.r11) + rect::kRight, static_cast<uint16_t>(ctx.r9));    // sth r9,4(r11)
    ctx.r8 = rect::kScreenHeight;                                             // li r8,720
    PPC_STORE_U16(U32(ctx.r11) + rect::kBottom, static_cast<uint16_t>(ctx.r8));   // sth r8,6(r11)
    End(ctx, base, sites::kClipSlot[3], sites::kClipClose);
    HandOver(ctx, base, rr::kClipResetDepth, sites::kClipHandOver);

    // The renderer may have taken list room of its own.
    if (!ChunkFits(ctx, base)) {
        reports::StateResetDropped();
        Leave(ctx, base);
        return;
    }

    // The state reset: {-, 5, 0}, render states {1, 1, 0}, the item {200,
    // 0}, the end.
    Head(ctx, base, sites::kStateOpen, sites::kStateSlot[0]);
    Take(ctx, base, sites::kStateSlot[1]);
    Command(ctx, base, cmd::kRenderStates, 1);
    Take(ctx, base, sites::kStateSlot[2]);
    ctx.r10 = item::kResetSetter;                                             // li r10,200
    PPC_STORE_U32(U32(ctx.r11) + item::kSetter, U32(ctx.r10));                // stw r10,0(r11)
    ctx.r9 = 0;                                                               // li r9,0
    PPC_STORE_U32(U32(ctx.r11) + item::kValue, U32(ctx.r9));                  // stw r9,4(r11)
    End(ctx, base, sites::kStateSlot[3], sites::kStateClose);
    HandOver(ctx, base, rr::kStateResetDepth, sites::kStateHandOver);
    Leave(ctx, base);
}

// sub_8259DAC0 UiMovie::ResetAfterMovie(r3 draw context, not read; r4 key):
// RecordResets(key) with f1 = K(0x82001C00), as a tail branch.
PPC_FUNC_IMPL(__imp__sub_8259DAC0) {
    ctx.r3 = ctx.r4;                                                          // mr r3,r4
    ctx.f1 = LoadK(ctx, base, rr::kClipResetDepth);                           // lis r11,-32256; lfs f1,7168(r11)
    sub_8259D7B0(ctx, base);                                                  // b sub_8259D7B0
}
