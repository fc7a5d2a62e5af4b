// The steps the race end menu's translated functions share: its statics
// and movie, the item table's codes, the item animations' play, loop and
// stop, and the menu list's operations reached by address.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/menu_framework.h"
#include "records/race_end_menu.h"

namespace race_end_menu_steps {

using ppc_ops::U32;
using race_results_steps::CallAddress;

// lis r11,hi; lwz rN,lo(r11): a static's block.
inline uint32_t Static(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = ppc_ops::Lis(address);
    return PPC_LOAD_U32(U32(ctx.r11 + ppc_ops::Low(address)));
}

// The movie (UI movie 9) through the movie slot's block.
inline uint32_t Movie(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Static(ctx, base, race_end_menu::statics::kMovieSlot);        // lis r11; lwz r11,lo(r11)
    return PPC_LOAD_U32(U32(ctx.r11));                                      // lwz rN,0(r11)
}

// The row set's code at position e (lwz r11,0(state); rlwinm r11,r11,4;
// add; rlwinm r10,e,2; lwzx r11): the item table's word, also in r11.
inline uint32_t Code(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t e) {
    namespace it = race_end_menu::items;
    ctx.r11 = PPC_LOAD_U32(state + race_end_menu::state::kRowSet);
    ctx.r10 = U32(it::kTable + it::kRowBytes * U32(ctx.r11) + 4 * e);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10));                                   // lwzx r11,r10,r11
    return U32(ctx.r11);
}

// mr r3,movie; li r4,item; li r5,animation; li r6,c; li r7..r9,0; bl
// UiMovie::Play.
inline void Play(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t item, uint32_t animation, uint32_t c,
                 uint32_t site) {
    ctx.r3 = movie;
    ctx.r4 = ppc_ops::SignWord(item);
    ctx.r5 = ppc_ops::SignWord(animation);
    ctx.r6 = c;
    ctx.r7 = ctx.r8 = ctx.r9 = 0;
    CallAddress(ctx, base, race_end_menu::callee::kPlay, site);
}

// mr r3,movie; li r4,item; li r5,animation; bl `function` (UiMovie::Loop or
// UiMovie::Stop).
inline void ItemStep(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t movie, uint32_t item,
                     uint32_t animation, uint32_t site) {
    ctx.r3 = movie;
    ctx.r4 = ppc_ops::SignWord(item);
    ctx.r5 = ppc_ops::SignWord(animation);
    CallAddress(ctx, base, function, site);
}

// Play, then loop, an item animation.
inline void PlayLooped(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t item, uint32_t animation,
                       uint32_t c, uint32_t site) {
    Play(ctx, base, movie, item, animation, c, site);
    ItemStep(ctx, base, race_end_menu::callee::kLoop, movie, item, animation, site + 0x18);
}

// addi r3,list; [r4..]; bl `function`: a menu list operation on the list
// block, its answer in r3.
inline uint32_t OnList(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t list, uint32_t site) {
    ctx.r3 = list;
    CallAddress(ctx, base, function, site);
    return U32(ctx.r3);
}

// MenuList::Init(list, count, rows, 1, 154, 153, 155, 156, 159, 158) with
// r4 = count and r5 = rows already set; the last two at 84(r1) and 92(r1).
inline void InitList(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t site) {
    PPC_STORE_U32(U32(ctx.r1) + 92, race_end_menu::kActions[5]);            // li r11,158; stw r11,92(r1)
    PPC_STORE_U32(U32(ctx.r1) + 84, race_end_menu::kActions[4]);            // li r11,159; stw r11,84(r1)
    ctx.r6 = 1;                                                             // li r6,1
    ctx.r7 = race_end_menu::kActions[0];                                    // li r7,154
    ctx.r8 = race_end_menu::kActions[1];                                    // li r8,153
    ctx.r9 = race_end_menu::kActions[2];                                    // li r9,155
    ctx.r10 = race_end_menu::kActions[3];                                   // li r10,156
    OnList(ctx, base, menu_framework::fn::kInit, list, site);               // bl MenuList::Init
}

// mr r3,list; bl MenuList::GetSelection (or GetPreviousSelection).
inline uint32_t Selection(PPCContext& ctx, uint8_t* base, uint32_t site, bool previous = false) {
    namespace mf = menu_framework::fn;
    return OnList(ctx, base, previous ? mf::kGetPreviousSelection : mf::kGetSelection,
                  Static(ctx, base, race_end_menu::statics::kList), site);
}

// The switch record's switch (MenuList::SwitchScreen(record, screen, step,
// next)).
inline void Switch(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t step, uint32_t next, uint32_t site) {
    race_results_steps::SwitchScreen(ctx, base, Static(ctx, base, race_end_menu::statics::kRecord), screen, step,
                                     next, site);
}

// A step of the menu: the results' step skeleton over the movie slot's
// movie (r29), `first` on its first call.
template <typename First>
void Step(PPCContext& ctx, uint8_t* base, uint32_t function, race_results_steps::Done done, const char* name,
          First first) {
    race_results_steps::Transition(ctx, base, race_end_menu::statics::kMovieSlot, 0, done, function, name, first,
                                   race_results_steps::kDone);
}

// mr r3,movie; li r4,id; li r5,1; bl UiMovie::MoveNamedAnimation: the named
// animation moved to the loop list.
inline void LoopNamed(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t id, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = id;
    ctx.r5 = 1;
    CallAddress(ctx, base, race_end_menu::callee::kMoveNamed, site);
}

// mr r3,node; li r4,index; bl UiMovie::Child: r3 the child.
inline uint32_t Child(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t index, uint32_t site) {
    ctx.r3 = node;
    ctx.r4 = index;
    CallAddress(ctx, base, race_end_menu::callee::kChild, site);
    return U32(ctx.r3);
}

// mr r3,movie; mr r4,node; li r5,id; r6 on the arguments; bl
// UiMovie::SetNodeText.
inline void SetNodeText(PPCContext& ctx, uint8_t* base, uint64_t movie, uint32_t node, uint32_t id,
                        std::initializer_list<uint32_t> arguments, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = node;
    ctx.r5 = id;
    int r = 6;
    for (uint32_t a : arguments) ctx.gpr(r++) = a;
    CallAddress(ctx, base, race_results_steps::ui::kSetNodeText, site);
}

}  // namespace race_end_menu_steps
