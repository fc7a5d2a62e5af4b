// The archive as the course scenery's loads meet it, faked: Archive::
// ResourceById (0x8209DE48) and Archive::QueueCount (0x8209D7B0) bound as
// the bodies of the suite's stand-ins. A read is queued with a ticket; it
// lands (the file's bytes copied into its buffer, the completion called with
// r3 = the ticket, r4 = the buffer, r5 = the bytes read, r6 = the request's
// argument, as the archive's streaming thread calls it) at once, when the
// test delivers it, or on a second host thread that takes the reads as they
// are queued. Reads land in queue order, as the built archive completes them
// (one at a time, each completion before the next read), unless a test asks
// for another order. QueueCount answers the reads not landed yet.
// Archive::ResourceSize is the course image's (AnswerResourceSizes).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support::course_scenery {

class SceneryArchive {
public:
    enum class Delivery { kAtOnce, kHeld };
    static constexpr uint32_t kResourceById = 0x8209DE48u;
    static constexpr uint32_t kQueueCount = 0x8209D7B0u;
    static constexpr uint32_t kFirstTicket = 0x300u;

    SceneryArchive(FakeCallees& fakes, std::map<uint32_t, std::vector<uint8_t>> files,
                   Delivery delivery = Delivery::kHeld);
    ~SceneryArchive();  // stops the delivering thread
    SceneryArchive(const SceneryArchive&) = delete;
    SceneryArchive& operator=(const SceneryArchive&) = delete;

    // The file served for `id` from now on.
    void Serve(uint32_t id, std::vector<uint8_t> bytes);
    // Forgets every read (the tickets start again at kFirstTicket).
    void Reset();
    // Run on the requesting thread at every read, before it is queued.
    std::function<void()> on_request;

    struct Request {
        uint32_t ticket, id, buffer, callback, argument;
    };
    std::vector<Request> Requests() const;  // every read, in queue order
    std::vector<uint32_t> Landed() const;   // the tickets in the order they landed
    size_t Held() const;

    // Lands the held read `n` (0 the oldest) on the main thread's stack;
    // false when there is none.
    bool Deliver(const GuestImage& image, size_t n = 0);
    size_t DeliverAll(const GuestImage& image);  // in queue order; answers how many
    // A host thread that lands every read, in queue order, as it is queued
    // (the ones held already first), until StopThread.
    void StartThread(const GuestImage& image);
    void StopThread();

private:
    void Land(const Request& request, uint8_t* base, uint32_t stack);

    const Delivery delivery_;
    std::map<uint32_t, std::vector<uint8_t>> files_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::vector<Request> requests_;
    std::vector<Request> held_;
    std::vector<uint32_t> landed_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace test_support::course_scenery
