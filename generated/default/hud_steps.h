// The steps the race menus' HUD, countdown and pause handlers share: the
// module's words and the in-race UI's sub-objects they reach, the groups of
// set-up origins that choose a HUD, and the loads and calls each handler
// repeats (r31 = the module, r30 = the in-race UI, r29 = the queue).
#pragma once

#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "race_menus_ui.h"
#include "records/race_menus.h"

PPC_FUNC(sub_820FFBE8);  // Stages::Type

namespace hud_steps {

using ppc_ops::U32;

namespace ui = ::race_menus::ui;
inline constexpr uint32_t kState = ::race_menus::module::kState;
inline constexpr uint32_t kUi = ::race_menus::module::kUi;
inline constexpr uint32_t kOrigin = ::race_menus::module::kSetupOrigin;
inline constexpr uint32_t kSubMenuFlag = ::race_menus::module::kSubMenuFlag;

// Which HUD a set-up origin shows (compared unsigned: a negative origin is
// one of the others).
enum class Group { kMovie18, kPanel, kSplit, kGauges, kOther };

constexpr Group GroupOf(uint32_t origin) {
    switch (origin) {
        case 0: return Group::kMovie18;
        case 1: case 2: case 3: case 6: return Group::kPanel;
        case 4: return Group::kSplit;
        case 5: return Group::kGauges;
        default: return Group::kOther;
    }
}

// Messages the handlers post.
inline constexpr uint32_t kResume = 29;
inline constexpr uint32_t kLeave = 48;
inline constexpr uint32_t kRestartRequest = 45;
inline constexpr uint32_t kFirstAnswer = 20;
inline constexpr uint32_t kSecondAnswer = 21;

// lwz r11,9612(r31): the origin, as the handlers branch on it.
inline Group LoadGroup(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + kOrigin));
    return GroupOf(U32(ctx.r11));
}

// lwz r11,8(r30); clrlwi. r11,r11,31: the restored-race bit.
inline bool Restored(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30 + ui::kFlags));
    ctx.r11 = U32(ctx.r11) & ui::kRestoredRace;
    return U32(ctx.r11) != 0;
}

// lis r11,hi; lwz r11,lo(r11): the race data.
inline void LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = ppc_ops::Lis(race_data::kPointer);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + ppc_ops::Low(race_data::kPointer));
}

// r11 = a word of the race data beyond one displacement: addis r11,r11,hi;
// lwz r11,lo(r11).
inline void LoadRaceDataWord(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    LoadRaceData(ctx, base);
    ctx.r11 = ctx.r11 + (static_cast<uint64_t>(ppc_ops::High(offset)) << 16);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ppc_ops::Low(offset)));
}

// addi r3,r30,offset; bl callee: an operation on a sub-object of the UI.
inline void CallOnUi(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t offset, uint32_t return_address) {
    ctx.r3 = U32(ctx.r30 + offset);
    ppc_ops::Call(ctx, base, callee, return_address);
}

// lwz r3,offset(r30); bl callee: an operation on an object the UI points to.
inline void CallOnUiObject(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t offset,
                           uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30 + offset));
    ppc_ops::Call(ctx, base, callee, return_address);
}

// li r4,hold; addi r3,r30,offset; bl callee.
inline void CallOnUiWith(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t offset, uint32_t r4,
                         uint32_t return_address) {
    ctx.r4 = r4;
    CallOnUi(ctx, base, callee, offset, return_address);
}

// A return address inside a function: the k-th call's, in increasing order.
constexpr uint32_t After(uint32_t function, uint32_t k) { return function + 0x1C + 8 * k; }

// lwz r30,9608(r31): the in-race UI (the handlers have returned already
// when it is 0: race_menus_ui::Missing).
inline void LoadUi(PPCContext& ctx, uint8_t* base) { ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + kUi)); }

inline void Post(uint8_t* base, uint64_t queue, uint32_t id) { game_core::PostMessage(base, U32(queue), id, 0, 0); }

// The frame every HUD and pause handler opens: r31 the module, r30 the UI,
// r29 the queue saved.
inline constexpr uint32_t kFrame = 112;
inline constexpr unsigned kSaved = 3;

// mr r31,r3; mr r29,r4 behind the frame and r30 = the UI; false (no frame
// opened) when the module has no UI.
inline bool Enter(PPCContext& ctx, uint8_t* base) {
    if (race_menus_ui::Missing(ctx, base)) return false;  // qel-fix: no in-race UI
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r29 = U32(ctx.r4);
    LoadUi(ctx, base);
    return true;
}

inline void Leave(PPCContext& ctx, uint8_t* base) { guest_frames::Close(ctx, base, kFrame, kSaved); }

// r3 = the current stage's type: Stages::Type(race data + 366112, -1).
inline void CurrentStageType(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    LoadRaceData(ctx, base);
    ctx.r3 = ctx.r11 + (static_cast<uint64_t>(ppc_ops::High(race_data::kStages)) << 16);  // addis r3,r11,hi
    ctx.r3 = U32(ctx.r3 + ppc_ops::Low(race_data::kStages));                              // addi r3,r3,lo
    ctx.r4 = ~uint64_t{0};                                                                 // li r4,-1
    ppc_ops::Call(ctx, base, sub_820FFBE8, return_address);                                // Stages::Type
}

}  // namespace hud_steps
