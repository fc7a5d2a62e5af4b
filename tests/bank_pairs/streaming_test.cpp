// The completions on a streaming thread of their own while the main thread
// polls the slot: once IsBankLoading answers 0, everything the completions
// wrote before their ready bytes (the banks, the holders' data and sizes,
// the bytes read) is seen.
#include <gtest/gtest.h>

#include <thread>

#include "bank_fixture.h"
#include "qel_pch.h"

namespace bank_pairs_test {
namespace {

namespace pr = bp::pair;

TEST_F(LaterBankWorld, BanksMadeOnTheStreamingThreadAreSeenOnceTheSlotHasLoaded) {
    AddBanks(5000, 700);
    Load(1, "menu");
    const uint32_t pair = Pair(1);
    ASSERT_EQ(archive_->Held(), 2u);
    std::thread streaming([this] {
        while (Deliver()) std::this_thread::yield();
    });
    // The main thread's frames lie well below the completions'.
    const uint32_t slot = Boxed(1);
    uint32_t polls = 0;
    for (;;) {
        PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x8000);
        ctx.r3 = kManager;
        ctx.r4 = slot;
        sub_82118200(ctx, image_.base());
        ++polls;
        if (static_cast<uint32_t>(ctx.r3) == 0) break;
        std::this_thread::yield();
    }
    streaming.join();
    EXPECT_GE(polls, 1u);
    const uint32_t wave_holder = Word(pair + pr::kWaveHolder);
    const uint32_t sound_holder = Word(pair + pr::kSoundHolder);
    EXPECT_NE(Word(wave_holder + bp::holder::kBank), 0u);
    EXPECT_NE(Word(sound_holder + bp::holder::kBank), 0u);
    EXPECT_EQ(Word(wave_holder + bp::holder::kSize), 5000u);
    EXPECT_EQ(Word(sound_holder + bp::holder::kSize), 700u);
    EXPECT_EQ(Byte(Word(pair + pr::kWaveData) + 4999), 0x40u + 4999 % 61);
    EXPECT_EQ(Byte(Word(pair + pr::kSoundData) + 699), 0x90u + 699 % 37);
    EXPECT_EQ(SlotQuery(&sub_82118270, 1), 1u);
}

}  // namespace
}  // namespace bank_pairs_test
