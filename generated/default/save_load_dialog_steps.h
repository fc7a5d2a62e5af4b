// The instruction steps the save and load screen's dialog functions share:
// finding movie 44, a node or a child of it, playing, looping and stopping a
// named animation, the menu sound, and a node's visible word.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_dialog.h"
#include "records/saves.h"
#include "records/ui_movies.h"

PPC_FUNC(sub_8211B3F0);  // UiMovies::Find
PPC_FUNC(sub_8211A578);  // UiMovie::FindNode
PPC_FUNC(sub_8259D658);  // UiMovie::Child
PPC_FUNC(sub_8211DAC8);  // UiMovie::PlayNamed
PPC_FUNC(sub_8211DDE0);  // UiMovie::LoopNamed
PPC_FUNC(sub_8211DF20);  // UiMovie::StopNamed
PPC_FUNC(sub_8211E1B8);  // UiMovie::Update
PPC_FUNC(sub_821103F0);  // Sounds::PlayUi
PPC_FUNC(sub_8220BC20);  // MenuList::GetSelection

namespace save_load_dialog_steps {

using ppc_ops::U32;

// li r11,44; stw r11,80(r1); addi r4,r1,80; lis/addi r3,table; bl
// UiMovies::Find; lwz r3,0(r3): r3 the movie.
inline void FindMovie(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = save_load_screen::kMovie;                                     // li r11,44
    PPC_STORE_U32(U32(ctx.r1) + save_load_dialog::frames::kIdSlot, U32(ctx.r11));  // stw r11,80(r1)
    ctx.r4 = U32(ctx.r1) + save_load_dialog::frames::kIdSlot;               // addi r4,r1,80
    ctx.r3 = ui_movies::table::kAddress;                                    // lis; addi r3
    ppc_ops::Call(ctx, base, &sub_8211B3F0, site);                          // bl UiMovies::Find
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3));                                     // lwz r3,0(r3)
}

// r3 = UiMovie::FindNode(movie, item, field).
inline void FindNode(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t item, uint32_t field, uint32_t site) {
    ctx.r5 = field;                                                         // li r5,field
    ctx.r4 = item;                                                          // li r4,item
    ctx.r3 = movie;                                                         // mr r3,movie
    ppc_ops::Call(ctx, base, &sub_8211A578, site);                          // bl UiMovie::FindNode
}

// r3 = UiMovie::Child(r3, index).
inline void Child(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t site) {
    ctx.r4 = index;                                                         // li r4,index
    ppc_ops::Call(ctx, base, &sub_8259D658, site);                          // bl UiMovie::Child
}

// li r11,shown; stw r11,80(r3).
inline void SetVisible(PPCContext& ctx, uint8_t* base, uint32_t shown) {
    ctx.r11 = shown;                                                        // li r11,shown
    PPC_STORE_U32(U32(ctx.r3) + save_load_dialog::node::kVisible, U32(ctx.r11));  // stw r11,80(r3)
}

// UiMovie::PlayNamed(movie, id, 0, 0, 0, 0).
inline void PlayNamed(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t id, uint32_t site) {
    ctx.r8 = 0;                                                             // li r8,0
    ctx.r7 = 0;                                                             // li r7,0
    ctx.r6 = 0;                                                             // li r6,0
    ctx.r5 = 0;                                                             // li r5,0
    ctx.r4 = id;                                                            // li r4,id / addi r4,r3,2
    ctx.r3 = movie;                                                         // mr r3,movie
    ppc_ops::Call(ctx, base, &sub_8211DAC8, site);                          // bl UiMovie::PlayNamed
}

// UiMovie::LoopNamed(movie, id).
inline void LoopNamed(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t id, uint32_t site) {
    ctx.r4 = id;
    ctx.r3 = movie;
    ppc_ops::Call(ctx, base, &sub_8211DDE0, site);                          // bl UiMovie::LoopNamed
}

// UiMovie::StopNamed(movie, id).
inline void StopNamed(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t id, uint32_t site) {
    ctx.r4 = id;
    ctx.r3 = movie;
    ppc_ops::Call(ctx, base, &sub_8211DF20, site);                          // bl UiMovie::StopNamed
}

// r3 = UiMovie::Update(movie, 0).
inline void UpdateMovie(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t site) {
    ctx.r4 = 0;                                                             // li r4,0
    ctx.r3 = movie;                                                         // mr r3,movie
    ppc_ops::Call(ctx, base, &sub_8211E1B8, site);                          // bl UiMovie::Update
}

// Sounds::PlayUi(id).
inline void PlayUi(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t site) {
    ctx.r3 = id;                                                            // li r3,id
    ppc_ops::Call(ctx, base, &sub_821103F0, site);                          // bl Sounds::PlayUi
}

// r3 = MenuList::GetSelection(the screen's list).
inline void Selection(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(save_load_screen::statics::kList);                // lis; lwz r3,-31664(r11)
    ppc_ops::Call(ctx, base, &sub_8220BC20, site);                          // bl MenuList::GetSelection
}

// A transition's frame: r31 the phase word, r30 the movie.
inline void EnterTransition(PPCContext& ctx, uint8_t* base, uint32_t fn) {
    guest_frames::Open(ctx, base, save_load_dialog::frames::kTransition, save_load_dialog::frames::kTransitionSaved);
    ctx.r31 = ctx.r3;                                                       // mr r31,r3
    FindMovie(ctx, base, fn + 0x2C);
    ctx.r30 = ctx.r3;                                                       // mr r30,r3
}

inline void LeaveTransition(PPCContext& ctx, uint8_t* base) {
    guest_frames::Close(ctx, base, save_load_dialog::frames::kTransition, save_load_dialog::frames::kTransitionSaved);
}

// lwz r11,0(r31); cmpwi cr6,r11,0; bne cr6: on the first call the word
// becomes 1 (li r11,1; stw r11,0(r31)).
inline bool FirstCall(PPCContext& ctx, uint8_t* base) {
    if (PPC_LOAD_U32(U32(ctx.r31)) != 0) return false;
    ctx.r11 = 1;
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));
    return true;
}

// The parameter record (lis; lwz r11,-31660(r11)).
inline uint32_t Params(uint8_t* base) { return PPC_LOAD_U32(save_load_screen::statics::kParams); }
// The step record.
inline uint32_t StepRecord(uint8_t* base) { return PPC_LOAD_U32(save_load_screen::statics::kStep); }

}  // namespace save_load_dialog_steps
