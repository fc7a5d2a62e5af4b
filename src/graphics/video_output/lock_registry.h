// The host locks of the video outputs: up to eight entries, appended in the
// order of first registration and kept for the process. Each holds the video
// output's guest address, a binary semaphore (initially available) and the
// count of current holders.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <semaphore>

namespace graphics::video_output {

struct VideoOutputLock {
    std::atomic<uint32_t> video_output{0};
    std::binary_semaphore semaphore{1};
    std::atomic<int32_t> holders{0};
};

struct VideoOutputLocks {
    static constexpr uint32_t kCapacity = 8;
    std::array<VideoOutputLock, kCapacity> entries;
    // Entries below this count are in use; an entry's address is written
    // before the count that makes it visible, so readers need no mutex.
    std::atomic<uint32_t> count{0};
    std::mutex adding;  // held while an entry is looked up for construction or added
};

VideoOutputLocks& TheLocks();

}  // namespace graphics::video_output
