// Withdrawing or orphaning every archive read of an owner that is about to
// free a range of guest memory: the requests whose completion context or
// destination lies in the range. A request still queued is withdrawn
// (Archive::Cancel); one already started is orphaned (orphan_reads.h) with no
// owned buffer, so its callback never runs into the freed range. A ticket an
// owner has orphaned already (with its owned buffer) keeps its entry.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kivo/ppc_context.h"

namespace game_data::orphan_reads {

// [first, first + size), clipped at the end of the 4 GiB window. The
// archive's lock is taken to read the request slots and given back before
// the withdrawals; the guest calls return to `return_address`. Answers the
// number of requests withdrawn or orphaned.
uint32_t OrphanRange(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t size, uint32_t return_address);

// The reads whose completion context is `user` and whose callback releases
// their destination buffer: each, queued or started, is orphaned with that
// buffer, so its completion releases the buffer once the read has landed
// and runs no callback. A read whose callback has run is left (the callback
// released the buffer). Answers the number of reads orphaned.
uint32_t OrphanOwnedReads(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t return_address);

// The reads whose completion context is `user`, for an owner that is about
// to free what they read into: each one still queued is withdrawn
// (Archive::Cancel) and its buffer stays the owner's to free at once; each
// one already started is orphaned, so no callback runs, and its destination
// goes with it when `release_of` says the archive is to free it once the
// read has landed (the owner must then not free it). `still_pending` is the
// owner's own test of a destination's read (its state word, read with
// acquire): the orphaning asks it after any running callback has finished,
// so a read whose callback has run is counted in neither and leaves no
// orphan entry behind.
struct BufferRelease {
    bool archive_frees = false;  // false: the owner keeps the buffer
    uint32_t function = 0;       // the guest function that frees it (r3); 0: the page release
};
struct Withdrawal {
    uint32_t withdrawn = 0;
    uint32_t orphaned = 0;
    std::vector<uint32_t> handed_over;  // the destinations the archive now frees
};
Withdrawal WithdrawReadsOf(PPCContext& ctx, uint8_t* base, uint32_t user,
                           const std::function<BufferRelease(uint32_t destination)>& release_of,
                           const std::function<bool(uint32_t destination)>& still_pending, uint32_t return_address);

// The archive's side, at an orphaned read's completion: frees the buffer the
// owner handed over (nothing when `buffer` is 0) with the release it
// named, or the page release; the call returns to `return_address`.
void ReleaseOrphanedBuffer(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t release, uint32_t return_address);

// Whether the archive holds a read, not orphaned, whose completion context
// is `user` (queued, or started and its callback not yet finished).
bool ReadOutstandingFor(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t return_address);

}  // namespace game_data::orphan_reads
