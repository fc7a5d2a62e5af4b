// A movie record whose file read is still requested, given up before the
// record is freed: the title frees such a record while its completion is
// still to come, which would then write into it. The read is withdrawn from
// the archive's queue (its buffer freed here) or, once the archive has
// started it, orphaned: the archive then calls no completion and frees the
// buffer itself (game_data/orphan_reads.h), after waiting for one that is
// running. Either way the record is the caller's to free when this returns.
#pragma once

#include <atomic>
#include <cstdint>

#include "game_data/orphan_reads.h"
#include "guest/shared_words.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"

namespace ui_movie_pending_load {

// r31 the movie; `cancel_site` and `free_site` the return addresses of the
// archive's cancel and of VirtualFree.
inline void GiveUp(PPCContext& ctx, uint8_t* base, uint32_t cancel_site, uint32_t free_site) {
    using namespace ppc_ops;
    namespace mv = ui_movies::movie;
    const uint32_t state = U32(ctx.r31) + mv::kLoadState;
    auto requested = [base, state] {
        return guest::LoadSharedWord(base, state, std::memory_order_acquire) == ui_movies::load_state::kRequested;
    };
    if (!requested()) return;
    const uint32_t ticket = PPC_LOAD_U32(U32(ctx.r31) + mv::kTicket);
    const uint32_t buffer = PPC_LOAD_U32(U32(ctx.r31) + mv::kBuffer);
    ctx.r3 = ticket;
    Call(ctx, base, &sub_8209DB20, cancel_site);                              // Archive::Cancel
    if (U32(ctx.r3) != 0) {
        // Withdrawn, unless the completion ran meanwhile (and freed the buffer).
        if (!requested()) return;
        ctx.r3 = buffer;
        ctx.r5 = ui_movies::kRelease;
        ctx.r4 = 0;
        Call(ctx, base, &sub_82295330, free_site);                            // VirtualFree
        return;
    }
    game_data::orphan_reads::Orphan(ticket, buffer, requested);
}

}  // namespace ui_movie_pending_load
