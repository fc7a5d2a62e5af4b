// Translated functions: the archive's request queue. 960 fixed slots, one
// FIFO queue, the archive lock around every change of the queue, a slot's
// ticket, state or flags and the hold flag.
#include "game_data/archive_calls.h"
#include "game_data/orphan_range.h"
#include "game_data/orphan_reads.h"
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

namespace ar = game_data::archive;
using ar::SetWord;
using ar::Word;
using game_core::R3;
using game_core::SignExtended;

uint32_t FindSlot(uint8_t* base, uint32_t ticket) {
    for (uint32_t n = 0; n < ar::kSlotCount; ++n)
        if (Word(base, ar::SlotAddress(n) + ar::kTicket) == ticket) return ar::SlotAddress(n);
    return 0;
}

void Lock(PPCContext& __restrict ctx, uint8_t* base, uint32_t site) { ar::Acquire(ctx, base, ar::kLock, site + 4); }
void Unlock(PPCContext& __restrict ctx, uint8_t* base, uint32_t site) { ar::Release(ctx, base, ar::kLock, site + 4); }

void RemoveFromQueue(PPCContext& __restrict ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    ctx.r3 = ar::kQueue;
    ctx.r4 = slot;
    ctx.lr = site + 4;
    sub_82294C00(ctx, base);
}

bool Unpacks(uint32_t flags) { return (flags & ar::kCompressed) != 0 && (flags & ar::kFlag0008) == 0; }

void Hold(PPCContext& __restrict ctx, uint8_t* base) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    Lock(ctx, base, 0x8209D748);
    if (Word(base, ar::kQueue + ar::kListCount) != 0) SetWord(base, ar::kHoldFlag, 1);
    // qel-fix: the hold flag is read while the lock is still held. Read after
    // the lock is given back, a flag that the streaming thread cleared (and
    // whose semaphore it released) in between made this call return at once
    // and left the release behind for the next caller, which then did not wait.
    const bool wait = Word(base, ar::kHoldFlag) != 0;
    Unlock(ctx, base, 0x8209D770);
    if (wait) ar::Acquire(ctx, base, ar::kHoldSemaphore, 0x8209D790);
    game_core::PopSaved(ctx, frame);
}

void Complete(PPCContext& __restrict ctx, uint8_t* base, uint32_t request, uint32_t site) {
    const uint32_t flags = Word(base, request + ar::kFlags);
    if (Unpacks(flags)) {
        SetWord(base, ar::kLastStaging, Word(base, request + ar::kReadDestination));
        SetWord(base, request + ar::kReadDestination, Word(base, request + ar::kFinalDestination));
    }
    if ((flags & ar::kHasCallback) != 0) {
        const uint32_t ticket = Word(base, request + ar::kTicket);
        // qel-fix: a request whose owner was destroyed or reset while the read
        // was in flight is orphaned: its callback would write into the freed
        // owner. It runs no callback, and the buffer the owner had allocated
        // for it is released here, after the read has landed in it, with the
        // release the owner named (the page release by default).
        const game_data::orphan_reads::Claim claim = game_data::orphan_reads::BeginCompletion(ticket);
        if (claim.orphaned) {
            game_data::orphan_reads::ReleaseOrphanedBuffer(ctx, base, claim.buffer, claim.release, site + 4);
        } else {
            const uint32_t callback = Word(base, request + ar::kCallback);
            SetWord(base, ar::kCurrentTicket, ticket);
            ctx.r3 = ticket;
            ctx.r4 = Word(base, request + ar::kReadDestination);
            ctx.r5 = Word(base, request + ar::kSize);
            ctx.r6 = Word(base, request + ar::kUser);
            ctx.ctr = callback;
            ctx.lr = site + 4;
            PPC_CALL_INDIRECT_FUNC(callback);
            game_data::orphan_reads::EndCompletion(ticket);
        }
    }
    if ((flags & ar::kFreeAfter) != 0 && (flags & ar::kNoAlloc) == 0) {
        ctx.r3 = Word(base, request + ar::kReadDestination);
        ctx.r4 = 0;
        ctx.r5 = 0x4000;
        ctx.lr = site + 0x24;
        sub_82295330(ctx, base);
    }
}

uint32_t SelectNext(PPCContext& __restrict ctx, uint8_t* base, uint32_t prev, uint32_t done_a, uint32_t done_b) {
    Lock(ctx, base, 0x8209D970);
    const uint32_t pending = prev != 0 && Unpacks(Word(base, prev + ar::kFlags)) ? prev : 0;
    for (const uint32_t done : {done_a, done_b}) {
        if (done == 0) continue;
        RemoveFromQueue(ctx, base, done, 0x8209D9A0);
        SetWord(base, done + ar::kTicket, ar::kFreeTicket);
        SetWord(base, done + ar::kState, ar::kQueued);
        SetWord(base, done + ar::kFlags, 0);
    }
    uint32_t candidate = prev != 0 ? Word(base, prev + ar::kNodeNext) : Word(base, ar::kQueue + ar::kListHead);
    if (candidate != 0 && Word(base, candidate + ar::kTicket) == ar::kFreeTicket)
        candidate = Word(base, ar::kQueue + ar::kListHead);
    if (candidate != 0 && pending != 0) {
        const uint32_t cflags = Word(base, candidate + ar::kFlags), pflags = Word(base, pending + ar::kFlags);
        if ((cflags & ar::kAllocate) != 0 && (pflags & ar::kAllocate) != 0) {
            candidate = 0;
        } else if (!Unpacks(cflags) && (cflags & ar::kCallerBuffer) != 0 && (pflags & ar::kCallerBuffer) != 0 &&
                   Word(base, candidate + ar::kDestination) == Word(base, pending + ar::kFinalDestination)) {
            candidate = 0;  // its data would land in the buffer still to be unpacked into
        }
    }
    if (candidate != 0) {
        for (const uint32_t word : {ar::kReadPosition, ar::kReadSectors, ar::kReadLoosePosition, ar::kCapacity,
                                    ar::kReadDestination, ar::kZeroWord, ar::kUnpackDue, ar::kFinalDestination})
            SetWord(base, candidate + word, 0);
        SetWord(base, candidate + ar::kState, ar::kSelected);
    }
    uint32_t result = candidate;
    if (pending != 0) {
        SetWord(base, pending + ar::kState, ar::kPending);
        if (candidate != 0) {
            SetWord(base, candidate + ar::kUnpackDue, pending);
        } else {
            SetWord(base, pending + ar::kUnpackDue, pending);
            result = pending;
        }
    }
    if (result != 0 && ar::WorkCount(ctx, base, 0x8209DAEC) != 0) ar::Acquire(ctx, base, ar::kWork, 0x8209DAF8);
    Unlock(ctx, base, 0x8209DB00);
    return result;
}

void Prepare(PPCContext& __restrict ctx, uint8_t* base, uint32_t request) {
    if (Word(base, request + ar::kState) != ar::kSelected) return;
    Lock(ctx, base, 0x8209D4B8);
    const uint32_t flags = Word(base, request + ar::kFlags);
    uint32_t state = ar::kSelected;
    if ((flags & ar::kFlag0008) != 0) {
        state = 3;
    } else if ((flags & ar::kFlag0010) != 0 && (flags & (ar::kArchived | ar::kLoose)) != 0) {
        state = (flags & ar::kArchived) != 0 ? 4 : 3;
    } else if ((flags & ar::kReadsData) != 0 &&
               (flags & (ar::kLoose | ar::kFlag0400 | ar::kArchived | ar::kNoAlloc)) != 0) {
        if ((flags & (ar::kLoose | ar::kFlag0400)) != 0)
            state = ar::kReadLoose;
        else if ((flags & ar::kArchived) != 0)
            state = ar::kReadArchive;
        else
            state = 6;
    } else if ((flags & ar::kFlag0040) != 0 && (flags & ar::kLoose) != 0) {
        state = 8;
    }
    SetWord(base, request + ar::kState, state);
    Unlock(ctx, base, 0x8209D560);

    if ((flags & ar::kArchived) != 0) SetWord(base, request + ar::kReadPosition, Word(base, request + ar::kArchivePosition));
    if ((flags & ar::kHasOffset) != 0) SetWord(base, request + ar::kReadLoosePosition, Word(base, request + ar::kLooseOffset));
    const uint32_t size = Word(base, request + ar::kSize);
    SetWord(base, request + ar::kCapacity, size);
    const uint32_t bytes = (flags & ar::kCompressed) != 0 ? Word(base, request + ar::kStoredSize) : size;
    SetWord(base, request + ar::kReadBytes, bytes);
    // The sector count in 64 bits: a byte count near 4 GiB must not wrap to 0.
    SetWord(base, request + ar::kReadSectors,
            static_cast<uint32_t>((static_cast<uint64_t>(bytes) + ar::kSector - 1) / ar::kSector));
    if ((flags & ar::kReadsData) != 0 && (flags & ar::kAllocate) != 0) {
        uint32_t address = 0;
        if ((flags & ar::kNoAlloc) == 0) {
            ctx.r3 = 0;
            ctx.r4 = Word(base, request + ar::kReadSectors) * ar::kSector;
            ctx.r5 = 0x1000;
            ctx.r6 = 4;
            ctx.lr = 0x8209D5F8;
            sub_82295398(ctx, base);
            address = R3(ctx);
        }
        const uint32_t where = Word(base, request + ar::kDestination);
        if (where != 0) SetWord(base, where, address);
        SetWord(base, request + ar::kReadDestination, address);
    }
    if ((flags & ar::kCallerBuffer) != 0)
        SetWord(base, request + ar::kReadDestination, Word(base, request + ar::kDestination));
    if (Unpacks(flags)) {
        SetWord(base, request + ar::kFinalDestination, Word(base, request + ar::kReadDestination));
        const uint32_t counter = Word(base, ar::kStagingCounter);
        SetWord(base, request + ar::kReadDestination, Word(base, (counter & 1) == 0 ? ar::kStaging0 : ar::kStaging1));
        SetWord(base, ar::kStagingCounter, counter + 1);
    }
}

}  // namespace

// Archive::FindSlot (0x8209D818).
PPC_FUNC_IMPL(__imp__sub_8209D818) { ctx.r3 = FindSlot(base, R3(ctx)); }

// Archive::Enqueue (0x8209DC18): a free slot takes a copy of the image and
// joins the queue; -1 when every slot is busy.
PPC_FUNC_IMPL(__imp__sub_8209DC18) {
    const uint32_t image = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    Lock(ctx, base, 0x8209DC38);
    const uint32_t slot = FindSlot(base, ar::kFreeTicket);
    uint32_t ticket = ar::kFreeTicket;
    if (slot != 0) {
        if (Word(base, ar::kQueue + ar::kListCount) == 0 && ar::WorkCount(ctx, base, 0x8209DC60) == 0)
            ar::Release(ctx, base, ar::kWork, 0x8209DC74);
        for (uint32_t i = 0; i < ar::kImageSize; i += 4) SetWord(base, slot + ar::kFlags + i, Word(base, image + i));
        ticket = Word(base, ar::kTicketCounter);
        SetWord(base, slot + ar::kTicket, ticket);
        for (uint32_t i = ar::kState; i < ar::kSlotSize; i += 4) SetWord(base, slot + i, 0);
        SetWord(base, ar::kTicketCounter, ticket == ar::kLastTicket ? 0 : ticket + 1);
        ctx.r3 = ar::kQueue;
        ctx.r4 = slot;
        ctx.lr = 0x8209DCD4;
        sub_82294BA8(ctx, base);
    }
    Unlock(ctx, base, 0x8209DCDC);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = SignExtended(static_cast<int32_t>(ticket));
}

// Archive::Cancel (0x8209DB20): 1 when the request is gone, 0 once started.
PPC_FUNC_IMPL(__imp__sub_8209DB20) {
    const uint32_t ticket = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    Lock(ctx, base, 0x8209DB38);
    const uint32_t slot = FindSlot(base, ticket);
    uint32_t result = 1;
    if (slot != 0) {
        if (Word(base, slot + ar::kState) == ar::kQueued) {
            RemoveFromQueue(ctx, base, slot, 0x8209DB60);
            SetWord(base, slot + ar::kTicket, ar::kFreeTicket);
        } else {
            result = 0;
        }
    }
    Unlock(ctx, base, 0x8209DB78);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = result;
}

// Archive::CancelAll (0x8209DB90): every queued, cancellable request goes;
// with r3 set, then waits as Archive::Hold does.
PPC_FUNC_IMPL(__imp__sub_8209DB90) {
    const bool wait = static_cast<uint32_t>(ctx.r3) != 0;
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    Lock(ctx, base, 0x8209DBA8);
    // qel-fix: the walk is bounded by the slot count, so a damaged queue with
    // a cycle cannot hang it.
    uint32_t node = Word(base, ar::kQueue + ar::kListHead);
    for (uint32_t steps = 0; node != 0 && steps <= ar::kSlotCount; ++steps) {
        const uint32_t next = Word(base, node + ar::kNodeNext);
        if (Word(base, node + ar::kState) == ar::kQueued && (Word(base, node + ar::kFlags) & ar::kCancellable) != 0) {
            RemoveFromQueue(ctx, base, node, 0x8209DBD8);
            SetWord(base, node + ar::kTicket, ar::kFreeTicket);
        }
        node = next;
    }
    Unlock(ctx, base, 0x8209DBF4);
    if (wait) Hold(ctx, base);
    game_core::PopSaved(ctx, frame);
}

// Archive::QueueCount (0x8209D7B0).
PPC_FUNC_IMPL(__imp__sub_8209D7B0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    Lock(ctx, base, 0x8209D7C8);
    const uint32_t count = Word(base, ar::kQueue + ar::kListCount);
    Unlock(ctx, base, 0x8209D7E0);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = count;
}

// Archive::Hold (0x8209D730): returns once the streaming thread has run out
// of requests.
PPC_FUNC_IMPL(__imp__sub_8209D730) { Hold(ctx, base); }

// Archive::SelectNext (0x8209D950).
PPC_FUNC_IMPL(__imp__sub_8209D950) {
    const uint32_t prev = R3(ctx), done_a = static_cast<uint32_t>(ctx.r4), done_b = static_cast<uint32_t>(ctx.r5);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    const uint32_t result = SelectNext(ctx, base, prev, done_a, done_b);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = result;
}

// Archive::PrepareRequest (0x8209D490).
PPC_FUNC_IMPL(__imp__sub_8209D490) {
    const uint32_t request = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    Prepare(ctx, base, request);
    game_core::PopSaved(ctx, frame);
}

// Archive::CompleteRequest (0x8209D688).
PPC_FUNC_IMPL(__imp__sub_8209D688) {
    const uint32_t request = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    Complete(ctx, base, request, 0x8209D6E0);
    game_core::PopSaved(ctx, frame);
}

// Archive::NextRequest (0x8209DD98): completes what the last step finished
// and selects the next request.
PPC_FUNC_IMPL(__imp__sub_8209DD98) {
    uint32_t prev = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    uint32_t done_a = 0, done_b = 0;
    if (prev != 0 && Word(base, prev + ar::kUnpackDue) != 0) {
        done_a = Word(base, prev + ar::kUnpackDue);
        Complete(ctx, base, done_a, 0x8209DDC0);
        if (done_a == prev)
            prev = 0;
        else
            SetWord(base, prev + ar::kUnpackDue, 0);
    }
    if (prev != 0 && !Unpacks(Word(base, prev + ar::kFlags))) {
        done_b = prev;
        Complete(ctx, base, prev, 0x8209DDF8);
    }
    const uint32_t next = SelectNext(ctx, base, prev, done_a, done_b);
    if (next != 0) Prepare(ctx, base, next);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = next;
}

// Archive::ReadDone (0x8209D808): the read's completion releases the
// in-flight semaphore.
PPC_FUNC_IMPL(__imp__sub_8209D808) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ar::Release(ctx, base, ar::kInFlight, 0x8209D814);
    game_core::PopSaved(ctx, frame);
}
