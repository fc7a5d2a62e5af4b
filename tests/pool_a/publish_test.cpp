// The published state word: a second host thread writes a record and then
// its state with PublishWord; the main thread polls with ReadPublished and,
// once it sees the state, finds every word of the record written (the
// thread-checking build sees the order as a happens-before).
#include <gtest/gtest.h>

#include <thread>

#include "guest_publish.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kRecord = 0x4A500000u, kWords = 256, kState = kRecord + 4 * kWords;

TEST(PublishedState, ASeenStateBringsTheWordsWrittenBeforeIt) {
    test_support::GuestImage image;
    uint8_t* base = image.base();
    for (uint32_t round = 1; round <= 20; ++round) {
        guest_publish::PublishWord(base, kState, 2);
        std::thread writer([&] {
            for (uint32_t i = 0; i < kWords; ++i) guest::store_be<uint32_t>(base, kRecord + 4 * i, round * 1000 + i);
            guest_publish::PublishWord(base, kState, 3);
        });
        while (guest_publish::ReadPublished(base, kState) != 3) std::this_thread::yield();
        for (uint32_t i = 0; i < kWords; ++i)
            ASSERT_EQ(guest::load_be<uint32_t>(base, kRecord + 4 * i), round * 1000 + i) << round << " " << i;
        writer.join();
    }
}

TEST(PublishedState, BigEndianAndUnalignedWords) {
    test_support::GuestImage image;
    guest_publish::PublishWord(image.base(), kState, 0x01020304u);
    EXPECT_EQ(image.Read<uint8_t>(kState), 0x01);
    EXPECT_EQ(image.Read<uint32_t>(kState), 0x01020304u);
    guest_publish::PublishWord(image.base(), kState + 2, 0xA1B2C3D4u);
    EXPECT_EQ(guest_publish::ReadPublished(image.base(), kState + 2), 0xA1B2C3D4u);
    EXPECT_EQ(image.Read<uint32_t>(kState + 2), 0xA1B2C3D4u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
