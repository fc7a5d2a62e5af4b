// A guest image for the primitives' tests, with helpers that run code on
// other host threads and time what blocks.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>

#include "support/guest_image.h"

namespace engine_sync_test {

inline constexpr uint32_t kEvent = test_support::kScratch + 0x100;
inline constexpr uint32_t kSection = test_support::kScratch + 0x200;
inline constexpr uint32_t kSemaphore = test_support::kScratch + 0x300;
inline constexpr uint32_t kThread = test_support::kScratch + 0x400;
inline constexpr uint32_t kLock = test_support::kScratch + 0x500;
inline constexpr uint32_t kCounter = test_support::kScratch + 0x600;
inline constexpr uint32_t kTimeoutWord = test_support::kScratch + 0x700;
inline constexpr uint32_t kNoTimeOut = 0xFFFFFFFFu;

using Clock = std::chrono::steady_clock;

// How long a step that must not block may take, and how long a step that must
// block is watched before the test says it blocks.
inline constexpr auto kPrompt = std::chrono::seconds(5);
inline constexpr auto kBlockedFor = std::chrono::milliseconds(100);

class SyncTest : public ::testing::Test {
protected:
    uint8_t* base() const { return image_.base(); }
    void SetTimeout(uint32_t milliseconds) const { image_.Write<uint32_t>(kTimeoutWord, milliseconds); }

    test_support::GuestImage image_;
};

// Runs work on a new host thread; the future becomes ready when it ends.
inline std::future<void> RunOnOtherThread(std::function<void()> work) {
    return std::async(std::launch::async, std::move(work));
}

inline bool Blocks(std::future<void>& running) {
    return running.wait_for(kBlockedFor) == std::future_status::timeout;
}
inline bool EndsPromptly(std::future<void>& running) {
    return running.wait_for(kPrompt) == std::future_status::ready;
}

}  // namespace engine_sync_test
