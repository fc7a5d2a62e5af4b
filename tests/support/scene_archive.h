// Archive stand-ins for the scene core's tests: recording fakes of
// Archive::ResourceSize, ResourceById, Cancel and QueueCount (bound as the
// bodies of the suite's stand-ins, logged in the scene image's call log)
// that serve buffers a test builds, by resource id. A request is queued
// until the test completes it (at once, on demand, in a chosen order or from
// a second thread); a completion writes the resource's bytes into the
// destination and runs the callback with r3 = ticket, r4 = destination, r5 =
// size, r6 = context, as the archive's streaming thread does, and like the
// archive runs no callback for an orphaned ticket (giving back its owned
// buffer with VirtualFree instead). Told that the queue is full, ResourceById
// answers -1 and queues nothing. Cancel answers 1 for a request not yet
// started (withdrawing it) or unknown, 0 once it started.
//
// Pages: VirtualAlloc and VirtualFree as recording fakes over a bump
// allocator of the fixture's (kPages up), which can be told to fail; or,
// with fake_pages false, the built functions over whatever heap the test
// set up (support/fresh_heap.h).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "support/scene_image.h"

namespace test_support::scene {

inline constexpr uint32_t kPages = 0x50000000u;  // the pages the VirtualAlloc fake hands out
inline constexpr uint32_t kFirstTicket = 0x120;

struct ArchiveRequest {
    enum class State { kQueued, kStarted, kDone, kWithdrawn };
    uint32_t ticket, id, destination, callback, context;
    State state = State::kQueued;
};

class SceneArchive {
public:
    explicit SceneArchive(SceneImage& scene, bool fake_pages = true);
    SceneArchive(const SceneArchive&) = delete;
    SceneArchive& operator=(const SceneArchive&) = delete;

    // The resource `id` is these bytes (its size theirs); unknown ids have size 0.
    void Serve(uint32_t id, std::vector<uint8_t> bytes);
    // The resource `id` of `size` bytes of a pattern of its own.
    void Serve(uint32_t id, uint32_t size);
    std::vector<uint8_t> Bytes(uint32_t id) const;

    bool complete_at_once = false;  // ResourceById completes the read before it returns
    bool queue_full = false;        // ResourceById answers -1

    // Marks a queued read started (Cancel then answers 0), as the streaming
    // thread does when it takes it.
    void Start(uint32_t ticket);
    // Lands the read and runs its callback (no callback when orphaned).
    void Complete(uint32_t ticket);
    void CompleteAll();  // every queued or started read, in request order
    void CompleteInOrder(const std::vector<uint32_t>& tickets);
    // The same from a second host thread, with a context and stack of its own.
    std::thread CompleteOnThread(std::vector<uint32_t> tickets);

    std::vector<ArchiveRequest> Requests() const;
    std::vector<uint32_t> Cancels() const;
    uint32_t Ticket(uint32_t n) const { return kFirstTicket + n; }  // the n-th request's

    // Pages.
    bool fail_next_alloc = false;
    std::vector<uint32_t> Freed() const;  // every address VirtualFree was given, in order

private:
    void BindPages();
    bool Take(uint32_t ticket, ArchiveRequest& request);  // marks it started
    void Land(ArchiveRequest request, uint32_t stack);

    SceneImage& s_;
    mutable std::mutex mutex_;
    std::map<uint32_t, std::vector<uint8_t>> resources_;
    std::vector<ArchiveRequest> requests_;
    std::vector<uint32_t> cancels_;
    std::vector<uint32_t> freed_;
    uint32_t next_page_ = kPages;
};

}  // namespace test_support::scene
