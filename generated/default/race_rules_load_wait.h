// The step the race rules' loading waits take on each tick they still wait,
// and the load condition most of them wait for. Translated code: r31 holds
// the module; r3 and r11 are used, the link register is set to the return
// address the caller gives for each call.
//
// The waiting step: the state's tick counter (+9616) one more, the
// transition advanced (Transition::Update on the current movie) once the
// counter reads 30 or more, and the wait's warning line every 10 s
// (race_wait_warning.h). The load condition: no archive request queued
// (Archive::QueueCount 0) and the tick counter at 31 or more.
#pragma once

#include <cstdint>
#include <string_view>

#include "qel_pch.h"
#include "race_wait_warning.h"
#include "records/race_progress.h"
#include "records/race_rules.h"

namespace race_rules_load_wait {

inline constexpr int32_t kAdvanceFrom = 30;
inline constexpr int32_t kLoadedFrom = 31;

// lwz r11,9616(r31); addi r11,r11,1; stw r11,9616(r31); cmpwi r11,30;
// blt; li r3,-1; bl Transition::Update.
inline void Step(PPCContext& ctx, uint8_t* base, uint32_t after_update, std::string_view condition) {
    ctx.r11 = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r31) + race_rules_module::kStateTicks);
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + 1);
    PPC_STORE_U32(static_cast<uint32_t>(ctx.r31) + race_rules_module::kStateTicks, ctx.r11);
    const uint32_t ticks = static_cast<uint32_t>(ctx.r11);
    if (static_cast<int32_t>(ticks) >= kAdvanceFrom) {
        ctx.r3 = 0xFFFFFFFFFFFFFFFFull;  // the current movie
        ctx.lr = after_update;
        sub_82247898(ctx, base);  // Transition::Update
    }
    // qel-fix: the wait has no time limit; a line every 10 s of it names the
    // stuck wait (the title waits silently).
    race_wait_warning::Note(race_wait_warning::kRaceRules,
                            PPC_LOAD_U32(static_cast<uint32_t>(ctx.r31) + race_rules::module::kState), condition,
                            ticks);
}

// bl Archive::QueueCount; lwz r11,9616(r31); true when r3 is 0 and r11 >=
// 31; otherwise the waiting step for the archive queue, and false.
inline bool LoadDone(PPCContext& ctx, uint8_t* base, uint32_t after_queue, uint32_t after_update) {
    ctx.lr = after_queue;
    sub_8209D7B0(ctx, base);  // Archive::QueueCount
    const uint32_t queued = static_cast<uint32_t>(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r31) + race_rules_module::kStateTicks);
    if (queued == 0 && static_cast<int32_t>(static_cast<uint32_t>(ctx.r11)) >= kLoadedFrom) return true;
    Step(ctx, base, after_update, "the archive queue to empty");
    return false;
}

}  // namespace race_rules_load_wait
