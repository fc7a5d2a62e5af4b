// The archive as a course load meets it, faked: Archive::ResourceSize answers
// the size of a course file a test added, and Archive::ResourceById copies
// that file's bytes into the buffer and calls the request's completion with
// its argument in r6, either at once or when the test delivers it. Both are
// bound as stand-ins' bodies (FakeCallees::BindBody), so the suite lists
// 820A0678 and 8209DE48 in its qel_test_stand_ins line.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "support/course_files.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support::course {

inline constexpr uint32_t kResourceSize = 0x820A0678u;  // Archive::ResourceSize: r3 id -> r3 size
inline constexpr uint32_t kResourceById = 0x8209DE48u;  // Archive::ResourceById: r3 id, r4 buffer, r5 callback, r6 argument, r7, r8

// Where a completion delivered at once runs its stack: this far below the
// r1 of the ResourceById call, so that it leaves the requester's frames alone.
inline constexpr uint32_t kCompletionStackGap = 0x1000u;

class CourseArchive {
public:
    enum class Delivery { kAtOnce, kOnDemand };
    // kArchiveSlots: each request also takes one of the archive's request
    // slots in guest memory (its ticket from the archive's counter, flags,
    // id, size, destination, user word, callback, state queued) at the tail
    // of the archive's queue, and ResourceById answers the ticket, so that
    // the archive's own Archive::Cancel can withdraw it while it is queued
    // and the orphaned-read list can find it. The engine semaphores are
    // answered with nothing (the suite lists 82592670 and 825926E8 as
    // stand-ins too).
    enum class Slots { kNone, kArchiveSlots };
    CourseArchive(FakeCallees& fakes, const GuestImage& image, Delivery delivery = Delivery::kAtOnce,
                  Slots slots = Slots::kNone);
    CourseArchive(const CourseArchive&) = delete;
    CourseArchive& operator=(const CourseArchive&) = delete;

    void Add(uint32_t id, CourseFile file);  // ResourceSize(id) answers its size, 0 for an unknown id
    struct Request { uint32_t id, buffer, callback, argument, r7, r8, ticket = 0, slot = 0; };
    std::vector<Request> Requests() const;  // every ResourceById call, in order
    size_t Held() const;                     // requests not yet delivered (kOnDemand)
    // Delivers the oldest held request: copies the file's bytes into its buffer and calls the
    // completion (the guest function at its callback address) with r4 = the buffer, r5 = the
    // file's size (0 for an unknown id) and r6 = its argument. False
    // when none is held. A request for an unknown id copies nothing (a read the archive
    // refused: the buffer keeps what it held) and still calls the completion; a callback of 0
    // is not called. The copy wraps at 2^32 as guest addresses do.
    // With kArchiveSlots, a request the archive withdrew is dropped (nothing
    // copied, nothing called), and a delivery does what the archive's
    // completion does: an orphaned request's bytes land, its owned buffer is
    // released through the page release and no completion runs; then the
    // request's slot is freed.
    bool DeliverNext(const GuestImage& image);
    bool DeliverNext(uint8_t* base);  // the same into the guest memory at base (a copy of the image)
    // kArchiveSlots: the oldest held request that is still queued is marked
    // started, as the streaming thread does when it selects it (Archive::Cancel
    // then declines it). False when there is none.
    bool StartNext(uint8_t* base);

private:
    void Deliver(const Request& request, uint8_t* base, uint32_t stack);
    void TakeSlot(PPCContext& ctx, uint8_t* base, Request& request);
    void FreeSlot(uint8_t* base, const Request& request);

    const Delivery delivery_;
    const Slots slots_;
    mutable std::mutex mutex_;
    std::map<uint32_t, CourseFile> files_;
    std::vector<Request> requests_;
    std::deque<Request> held_;
};

}  // namespace test_support::course
