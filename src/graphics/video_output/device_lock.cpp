// The video output's construction and device lock over the host locks: the
// record's fields as the title's constructor writes them, the semaphore at
// +224 left alone; a lock per video output, taken by LockDevice and given
// back by UnlockDevice.
#include <atomic>
#include <cstdlib>

#include "base/log.h"
#include "graphics/video_output.h"
#include "graphics/video_output/lock_registry.h"
#include "graphics/video_output/record.h"
#include "graphics/video_output/test_access.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "kivo/logging.h"

namespace graphics::video_output {
namespace {

// Set by the first unlock that finds no holder, so later ones log nothing; ForgetLocks clears it
// again.
std::atomic<uint8_t> unlock_error_logged{0};

// Scans without taking the mutex: the acquire load of the count pairs with the release store in
// Register, which is why relaxed loads of the addresses below it suffice.
VideoOutputLock* Find(VideoOutputLocks& locks, uint32_t video_output) {
    const uint32_t count = locks.count.load(std::memory_order_acquire);
    for (uint32_t i = 0; i < count; ++i) {
        if (locks.entries[i].video_output.load(std::memory_order_relaxed) == video_output) return &locks.entries[i];
    }
    return nullptr;
}

[[noreturn]] void FailTooMany(uint32_t video_output) {
    base::Log(base::LogLevel::kError, "video output: more than {} video outputs made ({:08X})",
              VideoOutputLocks::kCapacity, video_output);
    // std::abort runs no destructors, so buffered log lines would be lost without this flush.
    if (auto shared = kivo::GetLogger()) shared->flush();
    std::abort();
}

// Finds or adds the entry of a video output; reset makes a found entry
// available with no holders (waiting for a holder to give it back first).
VideoOutputLock& Register(uint32_t video_output, bool reset) {
    VideoOutputLocks& locks = TheLocks();
    std::lock_guard lock(locks.adding);
    // Looked up under the mutex, so two threads registering the same address cannot both append an
    // entry.
    if (VideoOutputLock* entry = Find(locks, video_output)) {
        if (reset) {
            // Blocks until the current holder releases, with the mutex still held, so other
            // registrations wait too. The holder can still get out, because UnlockDevice finds an
            // existing entry without the mutex. The calling thread must not hold this lock itself.
            entry->semaphore.acquire();
            entry->semaphore.release();
            entry->holders.store(0, std::memory_order_relaxed);
        }
        return *entry;
    }
    const uint32_t count = locks.count.load(std::memory_order_relaxed);
    // Eight addresses fill entries 0 to 7; a ninth distinct one arrives with count 8 and ends the
    // process rather than writing past the array.
    if (count == VideoOutputLocks::kCapacity) FailTooMany(video_output);
    VideoOutputLock& entry = locks.entries[count];
    entry.video_output.store(video_output, std::memory_order_relaxed);
    locks.count.store(count + 1, std::memory_order_release);
    return entry;
}

VideoOutputLock& LockOf(uint32_t video_output) {
    if (VideoOutputLock* entry = Find(TheLocks(), video_output)) return *entry;
    base::Log(base::LogLevel::kError, "video output: the device lock of {:08X} used before its constructor",
              video_output);
    // No reset here: if another thread added the entry since the lookup above, it comes back with
    // its semaphore and holder count untouched.
    return Register(video_output, false);
}

}  // namespace

VideoOutputLocks& TheLocks() {
    static VideoOutputLocks locks;
    return locks;
}

uint32_t Construct(uint8_t* base, uint32_t video_output) {
    QEL_LOG_ONCE("sub_8258DB18 VideoOutput::VideoOutput");
    using namespace record;
    guest::store_be<uint32_t>(base, video_output + kTable, kClassTable);
    // Comes before the device word is cleared, so a thread holding the lock at this moment
    // finishes with that word first.
    Register(video_output, true);
    for (const uint32_t word : {kDevice, kCleared144, kCleared148, kFrontIndex, kFrontBuffers, kFrontBuffers + 4,
                                kCleared280, kCleared280 + 4, kCleared280 + 8}) {
        guest::store_be<uint32_t>(base, video_output + word, 0);
    }
    for (uint32_t byte = 0; byte < 3; ++byte) guest::store_be<uint8_t>(base, video_output + kFlagBytes + byte, 0);
    guest::store_be<uint8_t>(base, video_output + kFlagBytes + 3, kLastFlagByte);
    guest::store_be<uint32_t>(base, video_output + kWidth, 0);
    guest::store_be<uint32_t>(base, video_output + kHeight, 0);
    // This constant is itself the guest address, not an offset from the video output, so
    // constructing any video output clears the same word.
    guest::store_be<uint32_t>(base, kFrameVerticalBlanks, 0);
    guest::store_be<uint8_t>(base, video_output + kClearedByte292, 0);
    return video_output;
}

uint32_t LockDevice(uint8_t* base, uint32_t video_output) {
    QEL_LOG_ONCE("sub_8258D8C8 VideoOutput::LockDevice");
    VideoOutputLock& entry = LockOf(video_output);
    // Not recursive: a thread that locks the same video output twice waits here for its own
    // unlock.
    entry.semaphore.acquire();
    // Counted only once the semaphore is owned, which lets UnlockDevice tell a held lock from a
    // free one.
    entry.holders.fetch_add(1, std::memory_order_relaxed);
    AcquireThreadOwnership(base, guest::load_be<uint32_t>(base, video_output + record::kDevice));
    return guest::load_be<uint32_t>(base, video_output + record::kDevice);
}

void UnlockDevice(uint8_t* base, uint32_t video_output, uint32_t device_word) {
    QEL_LOG_ONCE("sub_8258D908 VideoOutput::UnlockDevice");
    // device_word is the guest address of the word that holds the device, so the device must be
    // loaded from it before the next line zeroes it.
    ReleaseThreadOwnership(base, guest::load_be<uint32_t>(base, device_word));
    guest::store_be<uint32_t>(base, device_word, 0);
    VideoOutputLock& entry = LockOf(video_output);
    // fetch_sub returns the count before the subtraction: 1 means held, and the count reaches 0
    // before the semaphore lets the next holder in; 0 means not held, and the resulting -1 is put
    // back below.
    if (entry.holders.fetch_sub(1, std::memory_order_relaxed) > 0) {
        entry.semaphore.release();
        return;
    }
    // Not held: the semaphore stays as it is, so the next lock still waits
    // for the holder it should wait for.
    entry.holders.fetch_add(1, std::memory_order_relaxed);
    if (unlock_error_logged.exchange(1, std::memory_order_relaxed) == 0) {
        base::Log(base::LogLevel::kError, "video output: the device lock of {:08X} given back when not held",
                  video_output);
    }
}

namespace test_access {

int32_t HoldersOf(uint32_t video_output) {
    VideoOutputLock* entry = Find(TheLocks(), video_output);
    // -1 means the address has no entry, as distinct from 0 for a registered lock that nobody
    // holds.
    return entry ? entry->holders.load(std::memory_order_relaxed) : -1;
}

void ForgetLocks() {
    VideoOutputLocks& locks = TheLocks();
    std::lock_guard lock(locks.adding);
    const uint32_t count = locks.count.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < count; ++i) {
        VideoOutputLock& entry = locks.entries[i];
        // Only a held semaphore is released, since raising a binary semaphore above 1 is
        // undefined; the entry is then available when Register reuses it.
        if (entry.holders.load(std::memory_order_relaxed) > 0) entry.semaphore.release();
        entry.holders.store(0, std::memory_order_relaxed);
        entry.video_output.store(0, std::memory_order_relaxed);
    }
    locks.count.store(0, std::memory_order_release);
    unlock_error_logged.store(0, std::memory_order_relaxed);
}

}  // namespace test_access
}  // namespace graphics::video_output
