// The node steps the movie's node look-ups, pose restores and item starts
// share: node number n of a scene, the word at scene + 128 + 8 * (scene +108
// + n), and the same with the checks of ui_movie_node_checks.h.
#pragma once

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_node_checks.h"

namespace ui_movie_node_steps {

// r11 := node number r10 of the scene at r11. r9 scratch.
inline void ChildOf(PPCContext& ctx, uint8_t* base) {
    using ppc_ops::Rlwinm;
    using ppc_ops::U32;
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + ui_movies::scene::kFirstNode);       // lwz r9,108(r11)
    ctx.r9 = U32(ctx.r9 + ctx.r10);                                           // add r9,r9,r10
    ctx.r9 = Rlwinm(ctx.r9, ui_movies::entry::kShift, 0, 28);                 // rlwinm r9,r9,3,0,28
    ctx.r9 = U32(ctx.r9 + ctx.r11);                                           // add r9,r9,r11
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r9) + ui_movies::scene::kTable);           // lwz r11,128(r9)
}

// The checked steps of a node address (item or -1, field), the scene at
// r11: CheckedItem moves r11 to its node number `item` when that is a
// sub-scene inside its node list (-1 keeps the scene), CheckedChild to its
// node number `field` when inside the list; each is false, r11 left, for a
// refused number (the caller reports it).
inline bool CheckedItem(PPCContext& ctx, uint8_t* base, uint32_t item) {
    if (static_cast<int32_t>(item) == -1) return true;                        // cmpwi cr6,r4,-1; beq cr6
    if (!ui_movie_node_checks::NodeInScene(base, ppc_ops::U32(ctx.r11), item)) return false;
    const uint64_t scene = ctx.r11;
    ctx.r10 = item;                                                           // mr r10,r4
    ChildOf(ctx, base);
    if (ui_movie_node_checks::IsScene(base, ppc_ops::U32(ctx.r11))) return true;
    ctx.r11 = scene;
    return false;
}

inline bool CheckedChild(PPCContext& ctx, uint8_t* base, uint32_t field) {
    if (!ui_movie_node_checks::NodeInScene(base, ppc_ops::U32(ctx.r11), field)) return false;
    ctx.r10 = field;                                                          // mr r10,r5
    ChildOf(ctx, base);
    return true;
}

}  // namespace ui_movie_node_steps
