// The bank pairs' mended faults: slot 2's fixed blocks (a bank that does not
// fit, a block that could not be allocated), a holder whose allocation
// failed, a released pair whose other bank is still being read, and a pair
// without a sound bank; then the string comparison, the slot vector's
// construction and a manager and a pair at the top of the 4 GiB window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"

namespace bank_pairs_test {
namespace {

namespace pr = bp::pair;

// ---- slot 2's fixed blocks ----

struct FixedCase {
    const char* name;
    uint32_t wave_size, sound_size;
    bool wave_block, sound_block;
    bool loads;               // the banks are asked for
    const char* line;         // the error line's start when refused
};

class FixedBlocks : public BankWorld, public testing::WithParamInterface<FixedCase> {};

TEST_P(FixedBlocks, Slot2AsksOnlyForBanksThatFitItsBlocks) {
    const FixedCase& c = GetParam();
    if (!c.wave_block) SetWord(bp::kFixedWaveBlockWord, 0);
    if (!c.sound_block) SetWord(bp::kFixedSoundBlockWord, 0);
    AddBanks(c.wave_size, c.sound_size);
    test_support::LogFileCapture log("bank_pairs");
    Load(2, "options_music");
    const uint32_t pair = Pair(2);
    ASSERT_NE(pair, 0u);
    EXPECT_EQ(Byte(pair + pr::kWaveReady), 1u);
    EXPECT_EQ(Byte(pair + pr::kSoundReady), 1u);
    EXPECT_EQ(Word(kFixedWave + bp::kFixedWaveBytes), kCanary);
    EXPECT_EQ(Word(kFixedSound + bp::kFixedSoundBytes), kCanary);
    EXPECT_TRUE(physical_.empty());
    const uint32_t sound_holder = Word(pair + pr::kSoundHolder);
    if (c.loads) {
        EXPECT_EQ(archive_->Requests().size(), 2u);
        EXPECT_NE(Word(sound_holder + bp::holder::kBank), 0u);
        EXPECT_EQ(log.Text().find("does not fit"), std::string::npos);
    } else {
        EXPECT_TRUE(archive_->Requests().empty());
        EXPECT_EQ(Word(sound_holder + bp::holder::kBank), 0u);
        EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
        EXPECT_EQ(fakes_.CallCount(bp::fn::kCreateHeldWaveBank) + fakes_.CallCount(bp::fn::kCreateHeldSoundBank), 0u);
    }
    // Loaded (empty or not) and releasable: the slot empties, the blocks stay.
    EXPECT_EQ(SlotQuery(&sub_82118270, 2), 1u);
    Run(&sub_82118190, kManager, Boxed(2));
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(2), 0u);
    EXPECT_FALSE(Freed(kFixedWave));
    EXPECT_FALSE(Freed(kFixedSound));
    EXPECT_TRUE(physical_freed_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FixedBlocks,
    testing::Values(FixedCase{"BothExactlyFit", 3145728, 512, true, true, true, ""},
                    FixedCase{"WaveBankOneByteTooBig", 3145729, 512, true, true, false, "BankPair: wave bank 22990"},
                    FixedCase{"SoundBankOneByteTooBig", 100, 513, true, true, false, "BankPair: sound bank 22972"},
                    FixedCase{"NoWaveBlock", 100, 100, false, true, false, "BankPair: wave bank 22990"},
                    FixedCase{"NoSoundBlock", 100, 100, true, false, false, "BankPair: sound bank 22972"}),
    [](const testing::TestParamInfo<FixedCase>& info) { return std::string(info.param.name); });

// ---- a holder whose allocation failed ----

class MissingHolder : public BankWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(MissingHolder, ThePairLoadsEmptyAndIsReleasedWithoutTouchingTheMissingHolder) {
    const uint32_t slot = GetParam() / 100;
    failing_sizes_.insert(GetParam() % 100);  // 28: the wave holder; 12: the sound holder
    AddBanks(10, 10);
    test_support::LogFileCapture log("bank_pairs");
    Load(slot, "menu");
    const uint32_t pair = Pair(slot);
    ASSERT_NE(pair, 0u);
    ExpectLoadedEmptyAskingNothing(pair);
    EXPECT_NE(log.Text().find("BankPair: no holder for the banks 22990 and 22972"), std::string::npos);
    EXPECT_EQ(SlotQuery(&sub_82118270, slot), 1u);
    // No holder has no cue.
    EXPECT_EQ(Run(&sub_82118320, kManager, Boxed(slot), Text("x")), 0xFFFFFFFFu);
    const uint32_t present = Word(pair + (GetParam() % 100 == 28 ? pr::kSoundHolder : pr::kWaveHolder));
    EXPECT_EQ(Word(pair + (GetParam() % 100 == 28 ? pr::kWaveHolder : pr::kSoundHolder)), 0u);
    Run(&sub_82118190, kManager, Boxed(slot));
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(slot), 0u);
    EXPECT_TRUE(Freed(present));
    EXPECT_TRUE(Freed(pair));
    EXPECT_TRUE(destroyed_banks_.empty());
}

INSTANTIATE_TEST_SUITE_P(Holders, MissingHolder, testing::Values(28u, 12u, 128u, 112u, 228u, 212u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "Slot" + std::to_string(info.param / 100) +
                                    (info.param % 100 == 28 ? "WaveHolder" : "SoundHolder");
                         });

// ---- a wave bank the archive does not hold ----

// Its size is 0: no physical block is asked for (a request of 0 bytes would
// end the process), neither bank is read, one error line names the bank, and
// the pair loads empty and is released like any other.
class MissingWaveBank : public BankWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(MissingWaveBank, ThePairLoadsEmptyWithoutAskingForMemory) {
    const uint32_t slot = GetParam();
    AddBanks(0, 10);
    test_support::LogFileCapture log("bank_pairs");
    Load(slot, "menu");
    const uint32_t pair = Pair(slot);
    ASSERT_NE(pair, 0u);
    ExpectLoadedEmptyAskingNothing(pair);
    EXPECT_NE(log.Text().find("BankPair: wave bank 22990 is not in the archive"), std::string::npos) << log.Text();
    EXPECT_EQ(SlotQuery(&sub_82118270, slot), 1u);
    Run(&sub_82118190, kManager, Boxed(slot));
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(slot), 0u);
    EXPECT_TRUE(Freed(pair));
    EXPECT_TRUE(physical_freed_.empty());
}

INSTANTIATE_TEST_SUITE_P(Slots, MissingWaveBank, testing::Values(0u, 1u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "Slot" + std::to_string(info.param);
                         });

// ---- release while a read is pending, and pairs without a sound bank ----

TEST_F(LaterBankWorld, AReleasedPairWithItsWaveBankStillBeingReadStays) {
    AddBanks(700, 300);
    Load(0, "race");
    const uint32_t pair = Pair(0);
    ASSERT_EQ(archive_->Held(), 2u);
    // The sound bank made and marked ready, as its completion leaves it,
    // while the wave bank's read is still out: the title deleted this pair.
    const uint32_t sound_holder = Word(pair + pr::kSoundHolder);
    SetWord(sound_holder + bp::holder::kBank, test_support::kScratch + 0x14F00);
    SetWord(test_support::kScratch + 0x14F00, kBankTable);
    SetByte(pair + pr::kSoundReady, 1);
    Run(&sub_82118190, kManager, Boxed(0));
    SetBankState(0, 0);
    EXPECT_EQ(Run(&sub_821176E8, pair), 0u);
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(0), pair);
    ASSERT_TRUE(Deliver());  // the wave bank
    EXPECT_EQ(Byte(pair + pr::kWaveReady), 1u);
    EXPECT_EQ(Run(&sub_821176E8, pair), 1u);
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(0), 0u);
    EXPECT_TRUE(Freed(pair));
}

TEST_F(LaterBankWorld, AReleasedPairWithItsSoundBankStillBeingReadStays) {
    AddBanks(700, 300);
    Load(0, "race");
    const uint32_t pair = Pair(0);
    ASSERT_TRUE(Deliver());  // the wave bank only
    Run(&sub_82118190, kManager, Boxed(0));
    SetBankState(0, 0);
    EXPECT_EQ(Run(&sub_821176E8, pair), 0u);
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(0), pair);
    ASSERT_TRUE(Deliver());
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(0), 0u);
}

TEST_F(BankWorld, APairWhoseEngineMadeNoBanksIsReleasedOnceLoaded) {
    engine_makes_banks_ = false;  // the silent engine
    AddBanks(10, 10);
    Load(1, "menu");
    const uint32_t pair = Pair(1);
    EXPECT_EQ(SlotQuery(&sub_82118270, 1), 1u);
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(1), pair);  // not released: stays
    Run(&sub_82118190, kManager, Boxed(1));
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(1), 0u);
    EXPECT_TRUE(destroyed_banks_.empty());
    EXPECT_EQ(fakes_.CallCount(kSoundState), 0u);
}

// ---- the string comparison ----

struct NameCase {
    const char* name;
    std::string held, text;
    uint32_t equal;
};

class NameCompare : public BankWorld, public testing::WithParamInterface<NameCase> {};

TEST_P(NameCompare, TheNameEqualsATextOfTheSameLengthAndBytes) {
    const NameCase& c = GetParam();
    const uint32_t str = test_support::kScratch + 0x30000;
    // The string as the guest string's constructor leaves it.
    {
        PPCContext build = test_support::MakeContext();
        build.r3 = str;
        build.r4 = Text(c.held);
        sub_825931D0(build, image_.base());
    }
    EXPECT_EQ(Run(&sub_820A6E00, str, Text(c.text)), c.equal);
    // The pair's HasName compares its name at +40.
    const uint32_t pair = test_support::kScratch + 0x31000;
    {
        PPCContext build = test_support::MakeContext();
        build.r3 = pair + pr::kName;
        build.r4 = Text(c.held);
        sub_825931D0(build, image_.base());
    }
    EXPECT_EQ(Run(&sub_82117D00, pair, Text(c.text)), c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameCompare,
    testing::Values(NameCase{"Equal", "menu", "menu", 1}, NameCase{"BothEmpty", "", "", 1},
                    NameCase{"TextLonger", "menu", "menus", 0}, NameCase{"TextShorter", "menu", "men", 0},
                    NameCase{"LastByteDiffers", "menu", "menv", 0}, NameCase{"FirstByteDiffers", "menu", "Menu", 0},
                    NameCase{"FifteenInPlace", "abcdefghijklmno", "abcdefghijklmno", 1},
                    NameCase{"SixteenOnTheHeap", "abcdefghijklmnop", "abcdefghijklmnop", 1},
                    NameCase{"HeapLastByteDiffers", "abcdefghijklmnop", "abcdefghijklmnoq", 0}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// ---- the slot vector ----

TEST_F(BankWorld, TheSlotVectorHoldsCountWordsOfTheValue) {
    const uint32_t vector = test_support::kScratch + 0x32000;
    SetWord(vector, 0x5A5A5A5Au);  // the allocator word is left alone
    EXPECT_EQ(Run(&sub_821194A0, vector, 3, Boxed(0)), vector);
    const uint32_t first = Word(vector + 4);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(Word(vector), 0x5A5A5A5Au);
    EXPECT_EQ(Word(vector + 8), first + 12);
    EXPECT_EQ(Word(vector + 12), first + 12);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Word(first + 4 * i), 0u);
    EXPECT_EQ(HeapSizes(), std::vector<uint32_t>{12});
    EXPECT_EQ(Run(&sub_821194A0, vector, 2, Boxed(0x11223344u)), vector);
    EXPECT_EQ(Word(Word(vector + 4) + 4), 0x11223344u);
    // No count: no storage and no allocation.
    EXPECT_EQ(Run(&sub_821194A0, vector, 0, Boxed(0)), vector);
    EXPECT_EQ(Word(vector + 4), 0u);
    EXPECT_EQ(Word(vector + 8), 0u);
    EXPECT_EQ(HeapSizes().size(), 2u);
    // A block that cannot be had: no slots.
    failing_sizes_.insert(12);
    Run(&sub_821194A0, vector, 3, Boxed(0));
    EXPECT_EQ(Word(vector + 4), 0u);
    EXPECT_EQ(Word(vector + 8), 0u);
    EXPECT_EQ(Word(vector + 12), 0u);
}

// ---- the top of the window ----

class TopOfTheWindow : public BankWorld, public testing::WithParamInterface<bool> {};

TEST_P(TopOfTheWindow, TheSlotLifeCycleEndingAt2To32) {
    const bool manager_at_top = GetParam();
    const uint32_t manager = manager_at_top ? 0xFFFFFFFFu - 1624 + 1 : kManager;
    if (!manager_at_top) top_pair_ = 0xFFFFFFFFu - 112 + 1;
    SetWord(manager + bp::manager::kOwnerInterface, kOwnerTable);
    SetWord(manager + bp::manager::kSlotsFirst, kSlotStorage);
    SetWord(manager + bp::manager::kSlotsLast, kSlotStorage + 12);
    AddBanks(10, 10);
    const uint32_t flag = Boxed(0);
    Run(&sub_821180B8, manager, Boxed(1), Text("top"), flag, Boxed(kWaveId), Boxed(kSoundId));
    const uint32_t pair = Pair(1);
    ASSERT_NE(pair, 0u);
    if (!manager_at_top) {
        EXPECT_EQ(pair, top_pair_);
    }
    EXPECT_EQ(Byte(pair + pr::kSoundReady), 1u);
    EXPECT_EQ(Byte(pair + pr::kWaveReady), 1u);
    EXPECT_EQ(Word(pair + pr::kOwner), manager + 4);
    EXPECT_EQ(Word(pair + pr::kSoundId), kSoundId);
    EXPECT_EQ(Run(&sub_82118270, manager, Boxed(1)), 1u);
    EXPECT_EQ(Run(&sub_82117FF0, manager, Text("top")), 1u);
    EXPECT_EQ(Run(&sub_82118400, manager + 8, Boxed(1)), Word(pair + pr::kSoundHolder));
    Run(&sub_82118190, manager, Boxed(1));
    EXPECT_EQ(Byte(pair + pr::kReleased), 1u);
    Run(&sub_821184E8, manager);
    EXPECT_EQ(Pair(1), 0u);
    EXPECT_TRUE(Freed(pair));
}

INSTANTIATE_TEST_SUITE_P(Ends, TopOfTheWindow, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Manager") : std::string("Pair");
                         });

}  // namespace
}  // namespace bank_pairs_test
