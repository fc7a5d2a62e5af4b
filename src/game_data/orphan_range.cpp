/*
 * Finds the archive's requests by owner or address range and takes them away from their callbacks.
 * A scan under the archive's lock copies out tickets and destinations; after that each ticket is
 * cancelled by a guest call, or handed to the orphan list when it has started. The guest calls run
 * on the caller's context and overwrite its registers, r3 and lr among them.
 */
#include "game_data/orphan_range.h"

#include <vector>

#include "game_data/archive_calls.h"
#include "game_data/orphan_reads.h"
#include "qel_pch.h"

namespace game_data::orphan_reads {

namespace {

namespace ar = game_data::archive;

// A copy of what a slot held during the scan. Once the lock is released the slot may change hands,
// so later steps go by ticket and never by slot number.
struct Read {
    uint32_t ticket, buffer;
};

// The requests with a callback whose completion context and destination
// `match` accepts, read under the archive's lock.
template <class Match>
std::vector<Read> ReadsWhere(PPCContext& ctx, uint8_t* base, uint32_t return_address, Match match) {
    std::vector<Read> reads;
    ar::Acquire(ctx, base, ar::kLock, return_address);
    for (uint32_t n = 0; n < ar::kSlotCount; ++n) {
        const uint32_t slot = ar::SlotAddress(n);
        const uint32_t ticket = ar::Word(base, slot + ar::kTicket);
        // Free slots and requests without a callback are passed over, so no caller sees them.
        if (ticket == ar::kFreeTicket || (ar::Word(base, slot + ar::kFlags) & ar::kHasCallback) == 0) continue;
        const uint32_t destination = ar::Word(base, slot + ar::kDestination);
        if (match(ar::Word(base, slot + ar::kUser), destination)) reads.push_back({ticket, destination});
    }
    ar::Release(ctx, base, ar::kLock, return_address);
    return reads;
}

std::vector<Read> ReadsOf(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t return_address) {
    return ReadsWhere(ctx, base, return_address, [user](uint32_t of, uint32_t) { return of == user; });
}

// The end is 64-bit so that a range reaching the top of memory doesn't wrap: 0xFFFFF000 plus
// 0x2000 gives 0x100001000, and every address from the first on matches. In 32 bits the end would
// be 0x1000 and nothing would match. A size of 0 matches nothing.
bool Inside(uint32_t address, uint32_t first, uint64_t end) { return address >= first && address < end; }

// A started read is outstanding while its slot still holds the ticket.
bool SlotHolds(uint8_t* base, uint32_t ticket) {
    for (uint32_t n = 0; n < ar::kSlotCount; ++n)
        if (ar::Word(base, ar::SlotAddress(n) + ar::kTicket) == ticket) return true;
    return false;
}

// Archive::Cancel: true when the request was withdrawn (or is gone), false
// when it has started.
bool Cancel(PPCContext& ctx, uint8_t* base, uint32_t ticket, uint32_t return_address) {
    ctx.r3 = ticket;
    ctx.lr = return_address;
    sub_8209DB20(ctx, base);
    return static_cast<uint32_t>(ctx.r3) != 0;
}

}  // namespace

uint32_t OrphanRange(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t size, uint32_t return_address) {
    const uint64_t end = static_cast<uint64_t>(first) + size;  // past 2^32: clipped by the compare
    std::vector<uint32_t> tickets;
    for (const Read& read : ReadsWhere(ctx, base, return_address, [&](uint32_t user, uint32_t destination) {
             return Inside(user, first, end) || Inside(destination, first, end);
         }))
        tickets.push_back(read.ticket);

    uint32_t taken = 0;
    for (uint32_t ticket : tickets) {
        // Orphaning a ticket again would replace its entry with one that has no buffer, and the
        // buffer its owner handed over would never be released.
        if (IsOrphaned(ticket)) continue;
        if (Cancel(ctx, base, ticket, return_address)) {
            // Counts a request that was already gone as well, since Cancel answers true for both.
            ++taken;
            continue;
        }
        if (Orphan(ticket, 0, [&] { return SlotHolds(base, ticket); }) == Outcome::kOrphaned) ++taken;
    }
    return taken;
}

uint32_t OrphanOwnedReads(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t return_address) {
    const std::vector<Read> reads = ReadsOf(ctx, base, user, return_address);
    uint32_t taken = 0;
    // No cancel is tried here: the completion is what releases the buffer, so even a queued read
    // has to run to its end.
    for (const Read& read : reads) {
        if (IsOrphaned(read.ticket)) continue;
        if (Orphan(read.ticket, read.buffer, [&] { return SlotHolds(base, read.ticket); }) == Outcome::kOrphaned)
            ++taken;
    }
    return taken;
}

Withdrawal WithdrawReadsOf(PPCContext& ctx, uint8_t* base, uint32_t user,
                           const std::function<BufferRelease(uint32_t destination)>& release_of,
                           const std::function<bool(uint32_t destination)>& still_pending, uint32_t return_address) {
    Withdrawal withdrawal;
    for (const Read& read : ReadsOf(ctx, base, user, return_address)) {
        if (IsOrphaned(read.ticket)) continue;
        if (Cancel(ctx, base, read.ticket, return_address)) {
            ++withdrawal.withdrawn;
            continue;
        }
        const BufferRelease release = release_of(read.buffer);
        // With 0 the completion frees nothing and the buffer stays with the owner.
        const uint32_t owned = release.archive_frees ? read.buffer : 0;
        const Outcome outcome =
            Orphan(read.ticket, owned, [&] { return still_pending(read.buffer); }, release.function);
        // The callback has run, so the read is no longer the archive's to finish and its buffer
        // must not be listed as handed over.
        if (outcome != Outcome::kOrphaned) continue;
        ++withdrawal.orphaned;
        if (owned != 0) withdrawal.handed_over.push_back(owned);
    }
    return withdrawal;
}

void ReleaseOrphanedBuffer(PPCContext& ctx, uint8_t* base, uint32_t buffer, uint32_t release, uint32_t return_address) {
    if (buffer == 0) return;
    ctx.r3 = buffer;
    ctx.lr = return_address;
    if (release != 0) {
        // The named function is called through the count register with the buffer in r3 as its
        // only argument set here.
        ctx.ctr = release;
        PPC_CALL_INDIRECT_FUNC(release);
        return;
    }
    // VirtualFree takes a size of 0 when it releases a whole region.
    ctx.r4 = 0;
    ctx.r5 = ar::kPageRelease;
    sub_82295330(ctx, base);  // VirtualFree
}

// The orphan test comes after the archive's lock is given back, so the answer describes a moment
// that may have passed.
bool ReadOutstandingFor(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t return_address) {
    for (const Read& read : ReadsOf(ctx, base, user, return_address))
        if (!IsOrphaned(read.ticket)) return true;
    return false;
}

}  // namespace game_data::orphan_reads
