/*
 * Answers the archive's size and resource calls from files held in memory, and delivers each
 * request either inside the call or when a test asks for it. With the archive's slots in use, a
 * request also takes a slot, a ticket and a place in the queue in guest memory, which the delivery
 * gives back at its end. The lock guards the files and the request lists but is let go before a
 * callback runs, so a callback can make requests of its own. The bound bodies keep a pointer to
 * this object, so it must outlive every call made through them.
 */
#include "support/course_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game_data/archive_layout.h"
#include "game_data/orphan_range.h"
#include "game_data/orphan_reads.h"
#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "qel_pch.h"

namespace test_support::course {

namespace ar = game_data::archive;

namespace {
constexpr uint32_t kSemaphoreAcquire = 0x82592670u, kSemaphoreRelease = 0x825926E8u;
constexpr uint32_t kQueuePushBack = 0x82294BA8u;  // NodeList::PushBack(r3 list, r4 node)

uint32_t Word(const uint8_t* base, uint32_t at) { return guest::load_be<uint32_t>(base, at); }
void SetWord(uint8_t* base, uint32_t at, uint32_t value) { guest::store_be<uint32_t>(base, at, value); }
}  // namespace

// The image is the one the fakes were made for; the bound bodies write into
// whichever image's base a call hands them, so clones of it work too.
CourseArchive::CourseArchive(FakeCallees& fakes, const GuestImage& image, Delivery delivery, Slots slots)
    : delivery_(delivery), slots_(slots) {
    if (slots_ == Slots::kArchiveSlots) {
        // Every slot free, the queue empty, the tickets counted from 1.
        uint8_t* base = image.base();
        for (uint32_t n = 0; n < ar::kSlotCount; ++n) {
            for (uint32_t at = 0; at < ar::kSlotSize; at += 4) SetWord(base, ar::SlotAddress(n) + at, 0);
            // Follows the zeroing of the slot, which would otherwise wipe the free mark.
            SetWord(base, ar::SlotAddress(n) + ar::kTicket, ar::kFreeTicket);
        }
        for (const uint32_t word : {ar::kListOwns, ar::kListCount, ar::kListHead, ar::kListTail})
            SetWord(base, ar::kQueue + word, 0);
        SetWord(base, ar::kTicketCounter, 1);
        fakes.BindBody(kSemaphoreAcquire);
        fakes.BindBody(kSemaphoreRelease);
    }
    fakes.BindBody(kResourceSize, [this](PPCContext& ctx, uint8_t*) {
        const auto id = static_cast<uint32_t>(ctx.r3);
        std::lock_guard lock(mutex_);
        const auto file = files_.find(id);
        // An id without a file answers size 0.
        ctx.r3 = file == files_.end() ? 0 : file->second.size();
    });
    fakes.BindBody(kResourceById, [this](PPCContext& ctx, uint8_t* base) {
        Request request{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                        static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                        static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r8)};
        // Goes before the request is recorded, so that the copies in both lists carry the slot and
        // ticket that a later delivery checks and frees.
        if (slots_ == Slots::kArchiveSlots) TakeSlot(ctx, base, request);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            if (delivery_ == Delivery::kOnDemand) {
                held_.push_back(request);
                return;
            }
        }
        // The callback runs on the caller's own stack, a gap below its r1, so that its frames stay
        // clear of the caller's.
        Deliver(request, base, static_cast<uint32_t>(ctx.r1) - kCompletionStackGap);
    });
}

void CourseArchive::Add(uint32_t id, CourseFile file) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier file of the same id. Bytes are looked up at delivery, so a held request
    // gets whatever file is there by then.
    files_[id] = std::move(file);
}

std::vector<CourseArchive::Request> CourseArchive::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t CourseArchive::Held() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

bool CourseArchive::DeliverNext(const GuestImage& image) { return DeliverNext(image.base()); }

// Takes requests oldest first and drops withdrawn ones on the way, so false can also mean that all
// those left had been withdrawn.
bool CourseArchive::DeliverNext(uint8_t* base) {
    for (;;) {
        Request request;
        {
            std::lock_guard lock(mutex_);
            if (held_.empty()) return false;
            request = held_.front();
            held_.pop_front();
        }
        // A request the archive withdrew no longer holds its slot.
        if (slots_ == Slots::kArchiveSlots && Word(base, request.slot + ar::kTicket) != request.ticket) continue;
        Deliver(request, base, static_cast<uint32_t>(MakeContext().r1));
        return true;
    }
}

// Marks the oldest request still queued as being read, without delivering it. The request stays
// held, so DeliverNext can complete it later. Without the archive's slots there is no state to
// mark and the answer is false.
bool CourseArchive::StartNext(uint8_t* base) {
    std::lock_guard lock(mutex_);
    for (const Request& request : held_) {
        if (slots_ != Slots::kArchiveSlots || Word(base, request.slot + ar::kTicket) != request.ticket) continue;
        // Requests started earlier are passed over, so a second call starts the next one in line.
        if (Word(base, request.slot + ar::kState) != ar::kQueued) continue;
        SetWord(base, request.slot + ar::kState, ar::kPending);
        return true;
    }
    return false;
}

// A free slot at the tail of the queue, with the archive's next ticket.
void CourseArchive::TakeSlot(PPCContext& ctx, uint8_t* base, Request& request) {
    uint32_t n = 0;
    while (n < ar::kSlotCount && Word(base, ar::SlotAddress(n) + ar::kTicket) != ar::kFreeTicket) ++n;
    if (n == ar::kSlotCount) {
        ADD_FAILURE() << "no free request slot";
        return;
    }
    const uint32_t slot = ar::SlotAddress(n);
    request.slot = slot;
    // The counter holds the next ticket to give: set up at 1, it gives the first request ticket 1
    // and then stands at 2.
    request.ticket = Word(base, ar::kTicketCounter);
    SetWord(base, ar::kTicketCounter, request.ticket + 1);
    SetWord(base, slot + ar::kTicket, request.ticket);
    SetWord(base, slot + ar::kFlags, ar::kBaseFlags | (request.callback != 0 ? ar::kHasCallback : 0u));
    SetWord(base, slot + ar::kId, request.id);
    SetWord(base, slot + ar::kDestination, request.buffer);
    SetWord(base, slot + ar::kReadDestination, request.buffer);
    SetWord(base, slot + ar::kUser, request.argument);
    SetWord(base, slot + ar::kCallback, request.callback);
    SetWord(base, slot + ar::kState, ar::kQueued);
    SetWord(base, slot + ar::kNodeNext, 0);
    // The push works on a copy of the context, so of the registers the caller sees only r3 change,
    // to the ticket. The slot itself is the list node, and its words are filled in before it is
    // linked.
    PPCContext push = ctx;
    push.r3 = ar::kQueue;
    push.r4 = slot;
    sub_82294BA8(push, base);
    ctx.r3 = request.ticket;
}

// The slot back to the free ones, out of the queue, as the streaming thread
// leaves a request it has completed.
void CourseArchive::FreeSlot(uint8_t* base, const Request& request) {
    PPCContext ctx = MakeContext();
    ctx.r3 = ar::kQueue;
    ctx.r4 = request.slot;
    // Unlinked while the slot still carries its ticket: once marked free, TakeSlot could hand it
    // out again with its old links in the queue.
    sub_82294C00(ctx, base);
    SetWord(base, request.slot + ar::kTicket, ar::kFreeTicket);
    SetWord(base, request.slot + ar::kState, ar::kQueued);
    SetWord(base, request.slot + ar::kFlags, 0);
}

// Copies the bytes first, then runs the callback, then frees the slot. `stack` is the guest stack
// pointer the callback starts from.
void CourseArchive::Deliver(const Request& request, uint8_t* base, uint32_t stack) {
    {
        std::lock_guard lock(mutex_);
        const auto file = files_.find(request.id);
        if (file != files_.end()) {
            // The bytes up to the top of the guest space, the rest from guest 0 on.
            const std::vector<uint8_t>& bytes = file->second.bytes;
            // For a buffer at 0xFFFFFF00 the room is 0x100 bytes, so a file of 0x180 bytes puts
            // 0x100 there and the other 0x80 at guest 0. The sum needs 64 bits, as 2^32 does not
            // fit in 32.
            const uint64_t room = (uint64_t{1} << 32) - request.buffer;
            const size_t first = static_cast<size_t>(std::min<uint64_t>(room, bytes.size()));
            if (first) std::memcpy(base + request.buffer, bytes.data(), first);
            if (bytes.size() > first) std::memcpy(base, bytes.data() + first, bytes.size() - first);
        }
    }
    // Stays 0 for an id without a file: nothing is copied, but the callback still runs and is told
    // that size.
    uint32_t size = 0;
    {
        std::lock_guard lock(mutex_);
        const auto file = files_.find(request.id);
        if (file != files_.end()) size = static_cast<uint32_t>(file->second.bytes.size());
    }
    if (slots_ == Slots::kArchiveSlots) {
        game_data::orphan_reads::Claim claim;
        // Claims the ticket before the callback may run. If the claim says the read was orphaned,
        // its buffer is released in place of the callback; otherwise the completion is closed once
        // the callback has returned. A request without a callback claims nothing and only frees
        // its slot.
        if (request.callback != 0) claim = game_data::orphan_reads::BeginCompletion(request.ticket);
        if (claim.orphaned) {
            PPCContext release = MakeContext(stack);
            game_data::orphan_reads::ReleaseOrphanedBuffer(release, base, claim.buffer, claim.release, 0);
        } else if (request.callback != 0) {
            PPCContext completion = MakeContext(stack);
            completion.r3 = request.ticket;
            completion.r4 = request.buffer;
            completion.r5 = size;
            completion.r6 = request.argument;
            completion.lr = 0;
            guest::CallIndirect(completion, base, request.callback);
            game_data::orphan_reads::EndCompletion(request.ticket);
        }
        // Freed only after the callback has returned, so a request made inside the callback takes
        // a different slot and this one's words stay readable until then.
        FreeSlot(base, request);
        return;
    }
    if (request.callback == 0) return;
    // The completion runs as on the thread that completes a read: a context of its own,
    // with the destination, the size read and the request's argument.
    PPCContext completion = MakeContext(stack);
    completion.r4 = request.buffer;
    completion.r5 = size;
    completion.r6 = request.argument;
    completion.lr = 0;
    guest::CallIndirect(completion, base, request.callback);
}

}  // namespace test_support::course
