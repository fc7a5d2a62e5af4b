/*
 * Plays the archive for guest code under test: the constructor binds fakes that queue reads as
 * records, and the test lands them later. Each landing goes through Take, which claims the record,
 * and then Land, which writes the bytes, runs the guest callback and marks the record done. One
 * mutex guards the containers and the page cursor, because landings can run on a second thread. It
 * is released before a callback is called, as the callback may re-enter the fakes and the mutex is
 * not recursive.
 */
#include "support/scene_archive.h"

#include <algorithm>
#include <utility>

#include "game_data/orphan_reads.h"
#include "guest/unresolved_call.h"
#include "qel_pch.h"
#include "support/car_scene.h"

namespace test_support::scene {

namespace sc = scene_core;

namespace {

constexpr uint32_t kCompletionSite = 0x8209D5A0u;  // inside the archive's completion
// The completions' stacks, clear of the test's own frames (from kStackTop
// down): the main thread's, and the second thread's.
constexpr uint32_t kCompletionStack = kStackTop - 0x6000u;
// This lies 20 KiB below the first stack's top. Stacks grow down, so a main-thread completion
// using more than that would overwrite the second thread's frames.
constexpr uint32_t kSecondStack = kStackTop - 0xB000u;

void CallGuest(PPCContext& ctx, uint8_t* base, uint32_t address) {
    if (PPCFunc* function = car_scene::FunctionTableEntry(address); function != nullptr) {
        function(ctx, base);
    } else {
        guest::CallUnbuilt(ctx, base, kCompletionSite - 4, address);
    }
}

}  // namespace

SceneArchive::SceneArchive(SceneImage& scene, bool fake_pages) : s_(scene) {
    s_.Fake(sc::fn::kResourceSize, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        const auto it = resources_.find(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = it == resources_.end() ? 0u : static_cast<uint32_t>(it->second.size());
    });
    s_.Fake(sc::fn::kResourceById, [this](PPCContext& ctx, uint8_t*) {
        uint32_t ticket = sc::resource_block::kNoRequest;
        {
            std::lock_guard lock(mutex_);
            if (!queue_full) {
                // Records are never removed, so the queue's length numbers the next ticket: after
                // two requests the third gets kFirstTicket + 2, the same as Ticket(2).
                ticket = kFirstTicket + static_cast<uint32_t>(requests_.size());
                requests_.push_back({ticket, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                     static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6)});
            }
        }
        // Completed only after the lock above is gone, since Take locks the same mutex. The
        // callback therefore runs before the guest caller has seen its ticket.
        const bool at_once = complete_at_once && ticket != sc::resource_block::kNoRequest;
        if (at_once) Complete(ticket);
        ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(ticket)));
    });
    s_.Fake(sc::fn::kCancel, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        const uint32_t ticket = static_cast<uint32_t>(ctx.r3);
        cancels_.push_back(ticket);
        // Only a started read turns this to 0; a ticket that is unknown, done or already withdrawn
        // keeps 1 and is still recorded in cancels_.
        uint32_t answer = 1;
        for (ArchiveRequest& request : requests_) {
            if (request.ticket != ticket) continue;
            if (request.state == ArchiveRequest::State::kQueued) request.state = ArchiveRequest::State::kWithdrawn;
            else if (request.state == ArchiveRequest::State::kStarted) answer = 0;
        }
        ctx.r3 = answer;
    });
    s_.Fake(sc::fn::kQueueCount, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        ctx.r3 = static_cast<uint32_t>(std::count_if(requests_.begin(), requests_.end(), [](const ArchiveRequest& r) {
            return r.state == ArchiveRequest::State::kQueued;
        }));
    });
    if (fake_pages) BindPages();
    game_data::orphan_reads::Clear();
}

void SceneArchive::BindPages() {
    s_.Fake(sc::fn::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        if (fail_next_alloc) {
            fail_next_alloc = false;
            ctx.r3 = 0;
            return;
        }
        // Rounded up to 4 KiB: a request for 0x1234 bytes takes 0x2000, and the next block starts
        // 0x3000 after this one.
        const uint32_t size = (static_cast<uint32_t>(ctx.r4) + 0xFFFu) & ~0xFFFu;
        ctx.r3 = next_page_;
        next_page_ += size + 0x1000u;  // a gap page after each block
    });
    s_.Fake(sc::fn::kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        freed_.push_back(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = 1;
    });
}

void SceneArchive::Serve(uint32_t id, std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    resources_[id] = std::move(bytes);
}

void SceneArchive::Serve(uint32_t id, uint32_t size) {
    std::vector<uint8_t> bytes(size);
    // Without the last term the bytes would repeat every 256, as 7 * 256 is a multiple of 256. For
    // id 1, byte 0 is 131 and byte 256 is 130.
    for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((id * 131u + i * 7u) ^ (i >> 8));
    Serve(id, std::move(bytes));
}

std::vector<uint8_t> SceneArchive::Bytes(uint32_t id) const {
    std::lock_guard lock(mutex_);
    const auto it = resources_.find(id);
    return it == resources_.end() ? std::vector<uint8_t>{} : it->second;
}

void SceneArchive::Start(uint32_t ticket) {
    std::lock_guard lock(mutex_);
    for (ArchiveRequest& request : requests_)
        if (request.ticket == ticket && request.state == ArchiveRequest::State::kQueued)
            request.state = ArchiveRequest::State::kStarted;
}

// Finding, marking and copying happen under one lock, so the caller works on its own copy while
// requests_ may grow. A read already marked by Start is still accepted; a done or withdrawn one is
// not, so it cannot land again.
bool SceneArchive::Take(uint32_t ticket, ArchiveRequest& request) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(requests_.begin(), requests_.end(),
                           [ticket](const ArchiveRequest& r) { return r.ticket == ticket; });
    if (it == requests_.end() || it->state == ArchiveRequest::State::kDone ||
        it->state == ArchiveRequest::State::kWithdrawn)
        return false;
    it->state = ArchiveRequest::State::kStarted;
    request = *it;
    return true;
}

void SceneArchive::Complete(uint32_t ticket) {
    ArchiveRequest request{};
    if (Take(ticket, request)) Land(request, kCompletionStack);
}

void SceneArchive::Land(ArchiveRequest request, uint32_t stack) {
    const std::vector<uint8_t> bytes = Bytes(request.id);
    // The bytes are written before the orphan check, so an orphaned read still fills its
    // destination, and its owned buffer is given back only afterwards.
    s_.image.WriteBytes(request.destination, bytes);
    const game_data::orphan_reads::Claim claim = game_data::orphan_reads::BeginCompletion(request.ticket);
    PPCContext ctx = MakeContext(stack);
    if (claim.orphaned) {
        if (claim.buffer != 0) {
            ctx.r3 = claim.buffer;
            ctx.r4 = 0;
            ctx.r5 = sc::kMemRelease;
            ctx.lr = kCompletionSite;
            CallGuest(ctx, s_.image.base(), sc::fn::kVirtualFree);
        }
    } else if (request.callback != 0) {
        ctx.r3 = request.ticket;
        ctx.r4 = request.destination;
        ctx.r5 = static_cast<uint32_t>(bytes.size());
        ctx.r6 = request.context;
        ctx.lr = kCompletionSite;
        CallGuest(ctx, s_.image.base(), request.callback);
        game_data::orphan_reads::EndCompletion(request.ticket);
    } else {
        game_data::orphan_reads::EndCompletion(request.ticket);
    }
    // Marked done only after the callback has returned, so a Cancel made from inside it still
    // finds the read started and answers 0.
    std::lock_guard lock(mutex_);
    for (ArchiveRequest& r : requests_)
        if (r.ticket == request.ticket) r.state = ArchiveRequest::State::kDone;
}

void SceneArchive::CompleteAll() {
    // Requests() is a snapshot: reads queued by a callback during the loop are not visited, while
    // one withdrawn meanwhile is turned away by Take.
    for (const ArchiveRequest& request : Requests())
        if (request.state == ArchiveRequest::State::kQueued || request.state == ArchiveRequest::State::kStarted)
            Complete(request.ticket);
}

void SceneArchive::CompleteInOrder(const std::vector<uint32_t>& tickets) {
    for (uint32_t ticket : tickets) Complete(ticket);
}

std::thread SceneArchive::CompleteOnThread(std::vector<uint32_t> tickets) {
    // The thread owns its ticket list but borrows this object, so the caller must join it before
    // the archive or its scene image goes away.
    return std::thread([this, tickets = std::move(tickets)] {
        for (uint32_t ticket : tickets) {
            ArchiveRequest request{};
            if (Take(ticket, request)) Land(request, kSecondStack);
        }
    });
}

std::vector<ArchiveRequest> SceneArchive::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<uint32_t> SceneArchive::Cancels() const {
    std::lock_guard lock(mutex_);
    return cancels_;
}

std::vector<uint32_t> SceneArchive::Freed() const {
    std::lock_guard lock(mutex_);
    return freed_;
}

}  // namespace test_support::scene
