// The steps the pause menu's translated functions share: its statics read
// the way the title reads them, its callees reached by guest address (so a
// callee built apart, or one still to come, is called the same way), the
// movie calls with their argument registers, and the frame every one of its
// functions opens (r31 to r29 saved). The k-th call of a function returns
// to function + 0x1C + 8k, inside the function's range.
#pragma once

#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pause_menu.h"

namespace pause_menu_steps {

using ppc_ops::Lis;
using ppc_ops::Low;

inline constexpr uint32_t kFrame = 128;
inline constexpr unsigned kSaved = 3;
inline constexpr uint32_t kStackArg9 = 84, kStackArg10 = 92;  // MenuList::Init's last two
inline constexpr uint32_t kLocal = 96;                           // a doubleword of the frame

using ppc_ops::U32;
using ppc_ops::S32;

// li rD,value: a 32-bit value sign-extended as the register holds it.
inline uint64_t Li(uint64_t value) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value))));
}

inline void Open(PPCContext& ctx, uint8_t* base) { guest_frames::Open(ctx, base, kFrame, kSaved); }
inline void Close(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, kFrame, kSaved); }

// lis r11,hi; lwz rD,lo(r11): one of the menu's statics.
inline uint64_t Static(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r11 = Lis(at);                                                        // lis r11,-32146
    return PPC_LOAD_U32(U32(ctx.r11 + Low(at)));                              // lwz rD,lo(r11)
}
inline uint64_t Settings(PPCContext& ctx, uint8_t* base) { return Static(ctx, base, pause_menu::blocks::kSettings); }
inline uint64_t List(PPCContext& ctx, uint8_t* base) { return Static(ctx, base, pause_menu::blocks::kList); }
inline uint64_t Switch(PPCContext& ctx, uint8_t* base) { return Static(ctx, base, pause_menu::blocks::kSwitch); }
// lis r11,hi; lwz r11,lo(r11); lwz rD,0(r11): the movie in the cell.
inline uint64_t Movie(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Static(ctx, base, pause_menu::blocks::kCell);
    return PPC_LOAD_U32(U32(ctx.r11));                                        // lwz rD,0(r11)
}

// bl target, the function's k-th call.
inline void CallAt(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint32_t target) {
    const uint32_t from = function + 0x18 + 8 * k;
    ctx.lr = from + 4;
    PPC_CALL_UNBUILT(from, target);
}

// r3 = the movie; r4 item; r5 animation; r6 c; r7, r8, r9 = 0; bl UiMovie::Play.
inline void Play(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint64_t item, uint64_t animation,
                 uint32_t c) {
    ctx.r9 = 0;                                                               // li r9,0
    ctx.r8 = 0;                                                               // li r8,0
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = c;                                                               // li r6,c
    ctx.r5 = Li(animation);
    ctx.r4 = Li(item);
    ctx.r3 = Movie(ctx, base);
    CallAt(ctx, base, function, k, pause_menu::fn::kPlay);
}
// r3 = the movie; r4 item; r5 animation; bl UiMovie::Loop or UiMovie::Stop.
inline void ItemCall(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint32_t target, uint64_t item,
                     uint64_t animation) {
    ctx.r5 = Li(animation);
    ctx.r4 = Li(item);
    ctx.r3 = Movie(ctx, base);
    CallAt(ctx, base, function, k, target);
}
// r3 = the movie; r4 = 0; bl UiMovie::Update: r3 non-zero while an animation plays.
inline void Update(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k) {
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r3 = Movie(ctx, base);
    CallAt(ctx, base, function, k, pause_menu::fn::kMovieUpdate);
}
// r3 = the movie; r4 item; r5 field; bl UiMovie::FindNode: the node in r3.
inline void FindNode(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint64_t item, uint64_t field) {
    ctx.r5 = Li(field);
    ctx.r4 = Li(item);
    ctx.r3 = Movie(ctx, base);
    CallAt(ctx, base, function, k, pause_menu::fn::kFindNode);
}
// r3 = the list; bl MenuList::GetSelection (or GetPreviousSelection): r3.
inline void ListCall(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint32_t target) {
    ctx.r3 = List(ctx, base);
    CallAt(ctx, base, function, k, target);
}
// r3 = the switch record; r4 next; r5 step; r6 queued; bl MenuList::SwitchScreen.
inline void SwitchScreen(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint32_t next, uint32_t step,
                         uint32_t queued) {
    ctx.r6 = Li(queued);                                                      // li r6,queued
    ctx.r5 = Li(step);                                                        // li r5,step
    ctx.r4 = Li(next);                                                        // li r4,next
    ctx.r3 = Switch(ctx, base);
    CallAt(ctx, base, function, k, pause_menu::fn::kSwitchScreen);
}
// li r3,sound; bl Sounds::PlayUi.
inline void Sound(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint32_t sound) {
    ctx.r3 = sound;
    CallAt(ctx, base, function, k, pause_menu::fn::kPlayUi);
}

// The end of a step done at once: the movie updated, li r3,1, the frame
// closed.
inline void UpdateAndDone(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k) {
    Update(ctx, base, function, k);
    ctx.r3 = 1;                                                               // li r3,1
    Close(ctx, base);
}

// cmpwi r3,0; li r3,1 when 0, else 0: a step done once the movie's
// animations have ended.
// r3 = the movie; r4 item; r5 field; r6 string; r7 the argument; bl
// UiMovie::SetText.
inline void SetText(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint64_t item, uint32_t field,
                    uint32_t string, uint64_t argument = 0) {
    ctx.r7 = argument;
    ctx.r6 = string;                                                          // li r6,string
    ctx.r5 = field;                                                           // li r5,field
    ctx.r4 = Li(item);                                                        // li r4,item
    ctx.r3 = Movie(ctx, base);
    CallAt(ctx, base, function, k, pause_menu::fn::kSetText);
}
// r3 = node; r4 index; bl UiMovie::Child: the child in r3.
inline void Child(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint64_t node, uint32_t index) {
    ctx.r4 = index;                                                           // li r4,index
    ctx.r3 = node;
    CallAt(ctx, base, function, k, pause_menu::fn::kChild);
}
// r3 = the movie; r4 node; r5 string; bl UiMovie::SetNodeText.
inline void SetNodeText(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint64_t node,
                        uint32_t string) {
    ctx.r5 = string;                                                          // li r5,string
    ctx.r4 = node;
    ctx.r3 = Movie(ctx, base);
    CallAt(ctx, base, function, k, pause_menu::fn::kSetNodeText);
}

// MenuList::Init(list, count, visible, wrap 1, next 154, previous 153,
// sideways 155 and 156, first 159 at 84(r1), second 158 at 92(r1)).
inline void InitList(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint64_t count,
                     uint64_t visible) {
    namespace ac = pause_menu::action;
    ctx.r11 = ac::kFirst;                                                     // li r11,159
    PPC_STORE_U32(U32(ctx.r1) + kStackArg9, U32(ctx.r11));                    // stw r11,84(r1)
    ctx.r11 = ac::kSecond;                                                    // li r11,158
    PPC_STORE_U32(U32(ctx.r1) + kStackArg10, U32(ctx.r11));                   // stw r11,92(r1)
    ctx.r10 = ac::kRight;                                                     // li r10,156
    ctx.r9 = ac::kLeft;                                                       // li r9,155
    ctx.r8 = ac::kPrevious;                                                   // li r8,153
    ctx.r7 = ac::kNext;                                                       // li r7,154
    ctx.r6 = 1;                                                               // li r6,1
    ctx.r5 = visible;
    ctx.r4 = count;
    ctx.r3 = List(ctx, base);
    CallAt(ctx, base, function, k, pause_menu::fn::kListInit);
}

inline void DoneWhenIdle(PPCContext& ctx) { ctx.r3 = U32(ctx.r3) == 0 ? 1 : 0; }

// First call of a step: the state word (r31) is 0; the step sets it to 1.
inline bool FirstCall(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));                                     // lwz r11,0(r31)
    if (U32(ctx.r11) != 0) return false;                                      // cmpwi cr6,r11,0; bne cr6
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));                                // stw r11,0(r31)
    return true;
}

// lwz r11,0x8200CBF0 + kind*24 + row*4: the row code of a kind's row.
inline uint32_t RowCode(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t row) {
    ctx.r11 = Lis(pause_menu::kRowCodes);                                     // lis r11,-32256
    ctx.r11 = U32(ctx.r11 + Low(pause_menu::kRowCodes));                      // addi r11,r11,-13328
    ctx.r10 = U32(kind * pause_menu::kRowCodeBytes);                          // mulli r10,kind,24
    ctx.r10 = U32(ctx.r10 + 4 * row);                                         // rlwinm; add
    return PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                              // lwzx r11,r11,r10
}

}  // namespace pause_menu_steps
