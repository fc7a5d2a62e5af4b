// The bank slots' life cycle through the translated manager operations and
// pairs: empty, loading, loaded, released, empty again, for slots 0, 1 and
// 2, the no-wave flag, the queries, the look-ups, the index check, and the
// pair's record word for word. Expected values come from the title's rules
// for the pairs (the sizes, roundings, callbacks and tables), not from the
// translation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"
#include "qel_pch.h"
#include "support/category_lines.h"

namespace bank_pairs_test {
namespace {

namespace pr = bp::pair;

// ---- the pair's record as LoadBank leaves it ----

struct LoadCase {
    const char* name;
    uint32_t slot;
    // A byte rather than a bool because the load stores it in the pair unchanged. Slot 2 gives it
    // no further effect.
    uint8_t no_wave;
    uint32_t wave_size, sound_size;
    // What the load asks for.
    bool wave_requested;
    uint32_t wave_block_size;   // the physical block (0: none)
    uint32_t sound_block_size;  // the operator-new block (0: none, slot 2)
};

// BankWorld answers a read as soon as it is asked for, so one Load call takes the pair through its
// requests and completions before the checks begin.
class PairRecord : public BankWorld, public testing::WithParamInterface<LoadCase> {};

// The record is checked after the completions have run, so it shows the words the load wrote
// together with what the callbacks added: the holders' data and banks, and the two ready bytes.
TEST_P(PairRecord, LoadBankBuildsThePairAndAsksForItsBanks) {
    const LoadCase& c = GetParam();
    AddBanks(c.wave_size, c.sound_size);
    Load(c.slot, "menu_sfx", c.no_wave);
    const uint32_t pair = Pair(c.slot);
    ASSERT_NE(pair, 0u);
    // These three table words are the ones a live pair carries. TheDestructorLeavesTheBaseTables
    // expects other values in the same places once the destructor has run.
    EXPECT_EQ(Word(pair + pr::kJobTable), 0x820066DCu);
    EXPECT_EQ(Word(pair + pr::kSecondTable), 0x82002908u);
    EXPECT_EQ(Word(pair + pr::kWord8), 0u);
    EXPECT_EQ(Word(pair + pr::kJobState), 0u);
    EXPECT_EQ(Byte(pair + 16), 0u);
    EXPECT_EQ(Byte(pair + 17), 1u);
    EXPECT_EQ(Byte(pair + 18), 0u);
    EXPECT_EQ(Word(pair + pr::kMemberTable), 0x82002850u);
    EXPECT_EQ(Word(pair + 28), 0u);
    EXPECT_EQ(Word(pair + 32), 0u);
    // The owner word points 4 bytes into the manager, not at its start. The slot operations take
    // the manager itself and GetSoundBank takes manager + 8, so the three addresses must not be
    // swapped.
    EXPECT_EQ(Word(pair + pr::kOwner), kManager + 4);
    // "menu_sfx" has 8 characters; the length leaves out the terminating zero.
    EXPECT_EQ(Word(pair + pr::kName + bp::string::kLength), 8u);
    EXPECT_EQ(Byte(pair + pr::kNoWave), c.no_wave);
    EXPECT_EQ(Byte(pair + pr::kReleased), 0u);
    EXPECT_EQ(Word(pair + pr::kSlot), c.slot);
    EXPECT_EQ(Word(pair + pr::kWaveId), kWaveId);
    EXPECT_EQ(Word(pair + pr::kSoundId), kSoundId);
    EXPECT_EQ(Word(pair + pr::kSoundSize), c.sound_size);
    // The wave size is compared only when the wave bank is read. In the no-wave case nothing is
    // asserted about this word.
    if (c.wave_requested) {
        EXPECT_EQ(Word(pair + pr::kWaveSize), c.wave_size);
    }
    const uint32_t wave_holder = Word(pair + pr::kWaveHolder);
    const uint32_t sound_holder = Word(pair + pr::kSoundHolder);
    ASSERT_NE(wave_holder, 0u);
    ASSERT_NE(sound_holder, 0u);

    // The heap: the pair, the two holders, then the sound block (slots 0, 1).
    std::vector<uint32_t> sizes = {112, 28, 12};
    // HeapSizes is compared as an ordered list, so the sound block must come after the pair and
    // both holders. For 2,049 bytes the list is 112, 28, 12, 4096; for slot 2 it ends at 12.
    if (c.sound_block_size) sizes.push_back(c.sound_block_size);
    EXPECT_EQ(HeapSizes(), sizes);
    // The wave data comes from the physical allocator and the sound data from the ordinary heap,
    // which is why the two blocks are counted in different lists and later freed in different
    // ways.
    if (c.wave_block_size) {
        ASSERT_EQ(physical_.size(), 1u);
        EXPECT_EQ(physical_[0].size, c.wave_block_size);
        EXPECT_EQ(physical_[0].highest, 0xFFFFFFFFu);
        EXPECT_EQ(physical_[0].alignment, 0u);
        EXPECT_EQ(physical_[0].protection, 4u);
        EXPECT_EQ(Word(pair + pr::kWaveData), physical_[0].block);
    } else {
        EXPECT_TRUE(physical_.empty());
    }

    // The requests: id, destination, callback, the pair, 0, 0.
    std::vector<CourseArchive::Request> expected;
    // Slot 2 has its own pair of callbacks as well as its own destinations. In every slot the wave
    // bank is asked for before the sound bank, and the loop below compares in that order.
    if (c.slot == 2) {
        expected.push_back({kWaveId, kFixedWave, bp::fn::kOnFixedWaveBankLoaded, pair, 0, 0});
        expected.push_back({kSoundId, kFixedSound, bp::fn::kOnFixedSoundBankLoaded, pair, 0, 0});
        // Slot 2 writes neither buffer word of its own.
        EXPECT_EQ(Word(pair + pr::kWaveData), 0xABABABABu);
        EXPECT_EQ(Word(pair + pr::kSoundData), 0xABABABABu);
    } else {
        // With the no-wave flag in slot 1 the expected list holds just the sound request, so a
        // stray wave request fails the size check.
        if (c.wave_requested) {
            expected.push_back({kWaveId, Word(pair + pr::kWaveData), bp::fn::kOnWaveBankLoaded, pair, 0, 0});
        }
        expected.push_back({kSoundId, Word(pair + pr::kSoundData), bp::fn::kOnSoundBankLoaded, pair, 0, 0});
    }
    const auto requests = archive_->Requests();
    // This must stop the test on a mismatch, because the loop indexes requests by the expected
    // count.
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].id, expected[i].id) << i;
        EXPECT_EQ(requests[i].buffer, expected[i].buffer) << i;
        EXPECT_EQ(requests[i].callback, expected[i].callback) << i;
        EXPECT_EQ(requests[i].argument, expected[i].argument) << i;
        EXPECT_EQ(requests[i].r7, 0u) << i;
        EXPECT_EQ(requests[i].r8, 0u) << i;
    }
    // Delivered at once: the banks exist and the holders carry the data.
    if (c.slot == 2) {
        EXPECT_EQ(Word(wave_holder + bp::holder::kData), kFixedWave);
        EXPECT_EQ(Word(sound_holder + bp::holder::kData), kFixedSound);
        // The first wave byte and the last sound byte show that the data reached the fixed blocks
        // from end to end. For a 512-byte sound bank the last offset is 511, 511 % 37 is 30, and
        // the byte is 0x90 + 30 = 0xAE.
        EXPECT_EQ(Byte(kFixedWave), 0x40u);
        EXPECT_EQ(Byte(kFixedSound + c.sound_size - 1), 0x90u + (c.sound_size - 1) % 37);
    } else {
        // Only the sound holder is checked here, since the no-wave case of slot 1 has no wave data
        // to compare.
        EXPECT_EQ(Word(sound_holder + bp::holder::kData), Word(pair + pr::kSoundData));
    }
    EXPECT_EQ(Word(sound_holder + bp::holder::kSize), c.sound_size);
    EXPECT_NE(Word(sound_holder + bp::holder::kBank), 0u);
    // Each bank made through the engine wrapper the owner gives (manager + 16).
    const uint32_t create_sound = c.slot == 2 ? bp::fn::kCreateHeldSoundBank : bp::fn::kCreateSoundBank;
    // The banks of slot 2 are made through different functions from those of slots 0 and 1, so the
    // function to count depends on the slot.
    const auto made = fakes_.CallsTo(create_sound);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(made[0].at_entry.r3), kManager + 16);
    EXPECT_EQ(static_cast<uint32_t>(made[0].at_entry.r4), sound_holder);
    const uint32_t create_wave = c.slot == 2 ? bp::fn::kCreateHeldWaveBank : bp::fn::kCreateWaveBank;
    EXPECT_EQ(fakes_.CallCount(create_wave), c.wave_requested ? 1u : 0u);
    EXPECT_EQ(Byte(pair + pr::kSoundReady), 1u);
    // Without a wave request no completion sets this byte, so it keeps the 0 it was built with,
    // and the pair goes on counting as loading.
    EXPECT_EQ(Byte(pair + pr::kWaveReady), c.wave_requested ? 1u : 0u);
    // The canary words sit directly behind the fixed blocks. The cases with a 3,145,728-byte wave
    // bank and a 512-byte sound bank fill their block to its last byte, so a read that ran over
    // would change them.
    EXPECT_EQ(Word(kFixedWave + bp::kFixedWaveBytes), kCanary);
    EXPECT_EQ(Word(kFixedSound + bp::kFixedSoundBytes), kCanary);
}

// Buffers grow to the next multiple of 2,048: 300 bytes take 2,048, while 4,096 and 2,048 stay as
// they are and gain no extra block. Slot 2 expects a wave request even with the flag set, and
// block sizes of 0 because nothing is allocated.
INSTANTIATE_TEST_SUITE_P(
    Loads, PairRecord,
    testing::Values(
        // A 1-byte wave bank takes 2,048 bytes, a 2,049-byte sound bank 4,096.
        LoadCase{"Slot1RoundsBothBuffersUpTo2048", 1, 0, 1, 2049, true, 2048, 4096},
        LoadCase{"Slot0ExactMultiplesAreKept", 0, 0, 4096, 2048, true, 4096, 2048},
        LoadCase{"Slot1WithTheNoWaveFlagAsksForTheSoundBankOnly", 1, 1, 100, 300, false, 0, 2048},
        LoadCase{"Slot2ReadsIntoTheFixedBlocksAndAllocatesNothing", 2, 0, 5000, 512, true, 0, 0},
        LoadCase{"Slot2IgnoresTheNoWaveFlag", 2, 1, 3145728, 40, true, 0, 0}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// ---- the life cycle of each slot ----

class SlotLife : public LaterBankWorld, public testing::WithParamInterface<uint32_t> {};

// LaterBankWorld holds each read until Deliver is called, which lets the test stop between the
// states. The steps depend on each other and must stay in this order.
TEST_P(SlotLife, EmptyLoadingLoadedReleasedEmpty) {
    const uint32_t slot = GetParam();
    AddBanks(700, 300);
    // The three queries are lambdas so that each use asks the manager again instead of reusing an
    // earlier answer.
    auto loading = [&] { return SlotQuery(&sub_82118200, slot); };
    auto loaded = [&] { return SlotQuery(&sub_82118270, slot); };
    auto empty = [&] { return SlotQuery(&sub_821182E0, slot); };

    EXPECT_EQ(empty(), 1u);
    EXPECT_EQ(loading(), 0u);
    EXPECT_EQ(loaded(), 0u);
    // This query takes no slot. It answers for the manager as a whole: 0 here, 1 while the one
    // pair is loading, and 0 again after both banks are back.
    EXPECT_EQ(Run(&sub_82117EB8, kManager), 0u);

    Load(slot, "race_music");
    const uint32_t pair = Pair(slot);
    ASSERT_NE(pair, 0u);
    EXPECT_EQ(empty(), 0u);
    EXPECT_EQ(loading(), 1u);
    EXPECT_EQ(loaded(), 0u);
    EXPECT_EQ(Run(&sub_82117EB8, kManager), 1u);

    // One bank delivered: still loading.
    ASSERT_TRUE(Deliver());
    EXPECT_EQ(loading(), 1u);
    EXPECT_EQ(loaded(), 0u);
    ASSERT_TRUE(Deliver());
    EXPECT_EQ(loading(), 0u);
    EXPECT_EQ(loaded(), 1u);
    EXPECT_EQ(Run(&sub_82117EB8, kManager), 0u);

    // The holders, banks and data addresses are noted now because the pair and its holders are
    // freed further down, and the deletion checks need them afterwards.
    const uint32_t wave_holder = Word(pair + pr::kWaveHolder);
    const uint32_t sound_holder = Word(pair + pr::kSoundHolder);
    const uint32_t wave_bank = Word(wave_holder + bp::holder::kBank);
    const uint32_t sound_bank = Word(sound_holder + bp::holder::kBank);
    const uint32_t wave_data = Word(wave_holder + bp::holder::kData);
    const uint32_t sound_data = Word(sound_holder + bp::holder::kData);
    // GetSoundBank through the bank-source interface (manager + 8).
    EXPECT_EQ(Run(&sub_82118400, kManager + 8, Boxed(slot)), sound_holder);

    // Idle but not released: stays.
    SetBankState(0, 0);
    // This operation is the one that deletes pairs. It goes by the release mark as well as the
    // bank's state, so an idle bank alone does not empty the slot.
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(slot), pair);

    // Released while the bank is in use: stays until the bank is idle.
    Run(&sub_82118190, kManager, Boxed(slot));
    // Releasing only sets this byte. The pair stays in its slot until a later run of the deleting
    // operation finds it ready to go.
    EXPECT_EQ(Byte(pair + pr::kReleased), 1u);
    SetBankState(0, 1);
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(slot), pair);
    // The first value is the result of the state call and the second the state word. The word is 0
    // here, which would otherwise mean idle, so it is the failing result alone that keeps the
    // pair.
    SetBankState(-5, 0);  // a failing state answer keeps it too
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(slot), pair);
    // 0xFFFFFFFE has every bit set except bit 0, so it counts as idle; a test for a non-zero word
    // would keep the pair forever.
    SetBankState(0, 0xFFFFFFFEu);  // only bit 0 counts
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(slot), 0u);
    EXPECT_EQ(empty(), 1u);

    // The deletion: both banks destroyed, the pair's own buffers freed (slot
    // 2's fixed blocks never), both holders and the pair freed.
    EXPECT_EQ(destroyed_banks_, (std::vector<uint32_t>{wave_bank, sound_bank}));
    // The same two addresses are used in both branches, but for slot 2 they are the shared blocks,
    // which the next pair in that slot reads into again.
    if (slot == 2) {
        EXPECT_EQ(wave_data, kFixedWave);
        EXPECT_EQ(sound_data, kFixedSound);
        EXPECT_TRUE(physical_freed_.empty());
        EXPECT_FALSE(Freed(kFixedWave));
        EXPECT_FALSE(Freed(kFixedSound));
    } else {
        EXPECT_TRUE(PhysicalFreed(wave_data));
        EXPECT_TRUE(Freed(sound_data));
    }
    EXPECT_TRUE(Freed(wave_holder));
    EXPECT_TRUE(Freed(sound_holder));
    EXPECT_TRUE(Freed(pair));
    const auto tidy = fakes_.CallsTo(bp::fn::kStringTidy);
    // Exactly one tidy call is expected, for the pair's name, made before the slot is filled again
    // below.
    ASSERT_EQ(tidy.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(tidy[0].at_entry.r3), pair + pr::kName);
    EXPECT_EQ(static_cast<uint32_t>(tidy[0].at_entry.r4), 1u);
    EXPECT_EQ(static_cast<uint32_t>(tidy[0].at_entry.r5), 0u);

    // The slot takes a new pair.
    Load(slot, "race_music");
    EXPECT_NE(Pair(slot), 0u);
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotLife, testing::Values(0u, 1u, 2u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "Slot" + std::to_string(info.param);
                         });

// The missing wave bank keeps the pair out of the loaded state, yet it does not block deletion.
// Release therefore cannot depend on the loaded query, or a no-wave pair would hold its slot
// forever.
TEST_F(LaterBankWorld, ANoWavePairNeverLeavesTheLoadingStateButIsReleasedOnceItsSoundBankIsBack) {
    AddBanks(700, 300);
    Load(1, "hud", 1);
    // A single held read is the sound bank's, so the one Deliver below completes everything this
    // pair asked for.
    ASSERT_EQ(archive_->Held(), 1u);
    ASSERT_TRUE(Deliver());
    EXPECT_EQ(SlotQuery(&sub_82118200, 1), 1u);
    EXPECT_EQ(SlotQuery(&sub_82118270, 1), 0u);
    EXPECT_EQ(Run(&sub_82117EB8, kManager), 1u);
    Run(&sub_82118190, kManager, Boxed(1));
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(1), 0u);
    EXPECT_TRUE(physical_.empty());
}

// Banks 1 and 2 are put in the archive so that a second load would have something to read. Its
// absence then shows in three places: the pair's address, the allocation count and the two
// requests of the first load.
TEST_F(BankWorld, LoadBankOnAnOccupiedSlotDoesNothing) {
    AddBanks(10, 10);
    AddBanks(20, 20, 1, 2);
    Load(0, "first");
    const uint32_t pair = Pair(0);
    const size_t allocations = HeapSizes().size();
    Load(0, "second", 0, 1, 2);
    EXPECT_EQ(Pair(0), pair);
    EXPECT_EQ(HeapSizes().size(), allocations);
    EXPECT_EQ(archive_->Requests().size(), 2u);
}

TEST_F(BankWorld, APairThatCannotBeAllocatedLeavesItsSlotEmpty) {
    // 112 is the size of the pair itself, the first block a load takes, so the failure comes
    // before any holder, buffer or request exists.
    failing_sizes_.insert(112);
    AddBanks(10, 10);
    Load(1, "menu");
    EXPECT_EQ(Pair(1), 0u);
    EXPECT_EQ(SlotQuery(&sub_821182E0, 1), 1u);
    EXPECT_TRUE(archive_->Requests().empty());
}

// An empty slot is a valid index, unlike those in OutOfRange, so the operations answer "nothing":
// 0 for the sound bank and 0xFFFFFFFF for the cue.
TEST_F(BankWorld, ReleaseAndQueriesOfAnEmptySlotChangeNothing) {
    Run(&sub_82118190, kManager, Boxed(1));
    Run(&sub_821184E8, kManager);
    EXPECT_EQ(Pair(1), 0u);
    EXPECT_EQ(Run(&sub_82118400, kManager + 8, Boxed(1)), 0u);
    EXPECT_EQ(Run(&sub_82118320, kManager, Boxed(1), Text("cue")), 0xFFFFFFFFu);
}

TEST_F(BankWorld, DeleteAllBanksDeletesReleasedAndUnreleasedPairsAlike) {
    AddBanks(10, 10);
    Load(0, "a");
    // Slot 1 is left empty between the two pairs, so the deletion has to step over a zero word and
    // carry on to slot 2.
    Load(2, "b");
    const uint32_t first = Pair(0), second = Pair(2);
    Run(&sub_82118190, kManager, Boxed(0));
    SetBankState(0, 1);  // in use: DeleteAllBanks does not ask
    Run(&sub_82118930, kManager);
    EXPECT_EQ(Pair(0), 0u);
    EXPECT_EQ(Pair(1), 0u);
    EXPECT_EQ(Pair(2), 0u);
    EXPECT_TRUE(Freed(first));
    EXPECT_TRUE(Freed(second));
    // The word after the third slot must keep its canary, which shows that clearing the slots
    // stops at the count of 3.
    EXPECT_EQ(Word(kSlotStorage + 12), kCanary);
    // Two pairs with two banks each give 4, so the unreleased pair in slot 2 loses its banks too.
    EXPECT_EQ(destroyed_banks_.size(), 4u);
}

// The destructor is called on its own here, without the slot or the manager, and answers the
// address it was given. The slot word still names the pair afterwards.
TEST_F(BankWorld, TheDestructorLeavesTheBaseTables) {
    AddBanks(10, 10);
    Load(0, "a");
    const uint32_t pair = Pair(0);
    EXPECT_EQ(Run(&sub_82117B88, pair), pair);
    EXPECT_EQ(Word(pair + pr::kMemberTable), 0x82000ABCu);
    EXPECT_EQ(Word(pair + pr::kSecondTable), 0x82000AB4u);
    EXPECT_EQ(Word(pair + pr::kJobTable), 0x82000EB8u);
    // Both holder words are cleared, so nothing in the record still points at the holders.
    EXPECT_EQ(Word(pair + pr::kWaveHolder), 0u);
    EXPECT_EQ(Word(pair + pr::kSoundHolder), 0u);
}

// ---- the readiness bytes ----

struct ReadyCase {
    // The raw values of the two ready bytes, set over a finished load, and the answers both
    // queries should then give.
    uint8_t wave, sound;
    uint32_t loading, loaded;
};

class Readiness : public BankWorld, public testing::WithParamInterface<ReadyCase> {};

TEST_P(Readiness, LoadingAndLoadedReadTheTwoBytes) {
    const ReadyCase& c = GetParam();
    AddBanks(10, 10);
    Load(0, "a");
    SetByte(Pair(0) + pr::kWaveReady, c.wave);
    SetByte(Pair(0) + pr::kSoundReady, c.sound);
    EXPECT_EQ(SlotQuery(&sub_82118200, 0), c.loading);
    EXPECT_EQ(SlotQuery(&sub_82118270, 0), c.loaded);
    // The pair's own two questions must agree with the manager's, which are asked by slot just
    // above.
    EXPECT_EQ(Run(&sub_82117670, Pair(0)), c.loading);
    EXPECT_EQ(Run(&sub_82117698, Pair(0)), c.loaded);
}

// Loading means at least one byte is 0; loaded means both are exactly 1. The two are not
// opposites: with 2 and 1 no byte is 0 and one is not 1, so both answers are 0, and 0xFF behaves
// the same way.
INSTANTIATE_TEST_SUITE_P(Bytes, Readiness,
                         testing::Values(ReadyCase{0, 0, 1, 0}, ReadyCase{1, 0, 1, 0}, ReadyCase{0, 1, 1, 0},
                                         ReadyCase{1, 1, 0, 1}, ReadyCase{2, 1, 0, 0}, ReadyCase{1, 0xFF, 0, 0}));

// ---- the look-ups ----

TEST_F(BankWorld, FindBankByNameAnswersTheLowestSlotWithTheName) {
    AddBanks(10, 10);
    Load(1, "engine_loop");
    Load(2, "a_much_longer_bank_name");
    // Slot 0 gets the name with one more character. It comes before slot 1 in the search, so
    // comparing only the first 11 characters would wrongly answer 0 below.
    Load(0, "engine_loop_");
    EXPECT_EQ(Run(&sub_82117FF0, kManager, Text("engine_loop")), 1u);
    // This name has 23 characters, more than the 15 a string keeps in place, so the comparison has
    // to follow the pointer to the heap.
    EXPECT_EQ(Run(&sub_82117FF0, kManager, Text("a_much_longer_bank_name")), 2u);
    EXPECT_EQ(Run(&sub_82117FF0, kManager, Text("engine_loo")), 0xFFFFFFFFu);
    EXPECT_EQ(Run(&sub_82117FF0, kManager, Text("")), 0xFFFFFFFFu);
    Load(1, "x");  // occupied: ignored
    // The slots must be emptied first, since a load into an occupied slot is ignored and the twins
    // would never get their names.
    Run(&sub_82118930, kManager);
    Load(0, "twin");
    Load(2, "twin");
    EXPECT_EQ(Run(&sub_82117FF0, kManager, Text("twin")), 0u);
    // The pairs still exist, but with no first-slot address the manager has no slots to search.
    SetWord(kManager + bp::manager::kSlotsFirst, 0);
    EXPECT_EQ(Run(&sub_82117FF0, kManager, Text("twin")), 0xFFFFFFFFu);
}

struct FreeSlotCase {
    const char* name;
    std::vector<uint32_t> occupied;
    uint32_t start;
    uint32_t expected;
};

class FreeSlot : public BankWorld, public testing::WithParamInterface<FreeSlotCase> {};

TEST_P(FreeSlot, FindFreeBankSlotAnswersTheFirstEmptyAtOrAfterTheStart) {
    const FreeSlotCase& c = GetParam();
    // The occupied slots get made-up non-zero addresses with no pair behind them, so the search
    // has to go by whether the word is zero.
    for (uint32_t s : c.occupied) SetWord(kSlotStorage + 4 * s, kHeap + 0x1000 * (s + 1));
    test_support::CategoryLines traps("cpu");
    EXPECT_EQ(Run(&sub_82117F78, kManager, Boxed(c.start)), c.expected);
    // A start outside the slots is an ordinary "none found" here and hits no trap, in contrast to
    // the index check of the other operations.
    EXPECT_TRUE(traps.Texts().empty());
}

// With slot 1 occupied and a start of 1, the answer is 2: slot 0 is empty but lies before the
// start. A start of 0xFFFFFFFF is not taken as a wish to begin at slot 0.
INSTANTIATE_TEST_SUITE_P(
    Starts, FreeSlot,
    testing::Values(FreeSlotCase{"AllEmptyFromZero", {}, 0, 0}, FreeSlotCase{"SkipsOccupied", {0, 1}, 0, 2},
                    FreeSlotCase{"FromTheStart", {1}, 1, 2}, FreeSlotCase{"AllOccupied", {0, 1, 2}, 0, 0xFFFFFFFFu},
                    FreeSlotCase{"StartAtTheCount", {}, 3, 0xFFFFFFFFu},
                    FreeSlotCase{"NegativeStart", {}, 0xFFFFFFFFu, 0xFFFFFFFFu}),
    [](const testing::TestParamInfo<FreeSlotCase>& info) { return std::string(info.param.name); });

TEST_F(BankWorld, FindFreeBankSlotWithoutStorageAnswersMinusOne) {
    SetWord(kManager + bp::manager::kSlotsFirst, 0);
    EXPECT_EQ(Run(&sub_82117F78, kManager, Boxed(0)), 0xFFFFFFFFu);
    EXPECT_EQ(Run(&sub_82117EB8, kManager), 0u);
}

TEST_F(BankWorld, FindCueAsksTheSoundBankUnlessThePairIsReleasable) {
    AddBanks(10, 10);
    Load(0, "menu");
    // The value is 0x0007000C; its low half is 0x000C, so the answer is 12 and the 7 above it is
    // dropped.
    cue_answer_ = 0x00070000u | 12;  // only the low 16 bits count
    const uint32_t name = Text("select");
    EXPECT_EQ(Run(&sub_82118320, kManager, Boxed(0), name), 12u);
    const auto asked = fakes_.CallsTo(bp::fn::kHolderGetCueIndex);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(asked[0].at_entry.r3), Word(Pair(0) + pr::kSoundHolder));
    EXPECT_EQ(static_cast<uint32_t>(asked[0].at_entry.r4), name);
    // The low half is 0xFFFF, and the caller must get the full 0xFFFFFFFF rather than 65,535.
    cue_answer_ = 0xFFFFFFFFu;  // the holder's "no cue"
    EXPECT_EQ(Run(&sub_82118320, kManager, Boxed(0), name), 0xFFFFFFFFu);
    cue_answer_ = 3;
    Run(&sub_82118190, kManager, Boxed(0));
    SetBankState(0, 0);  // released and idle: no cue even though the name exists
    // The holder would answer 3 at this point, so 0xFFFFFFFF shows that the pair's state is looked
    // at and overrides the name.
    EXPECT_EQ(Run(&sub_82118320, kManager, Boxed(0), name), 0xFFFFFFFFu);
    SetBankState(0, 1);  // released but in use: still found
    EXPECT_EQ(Run(&sub_82118320, kManager, Boxed(0), name), 3u);
}

// ---- the index check ----

struct IndexCase {
    const char* name;
    PPCFunc* function;
    // True for the operation called through the interface at manager + 8; the others take the
    // manager's own address.
    bool through_bank_source;
    bool answers;  // LoadBank and ReleaseBank answer nothing
    uint32_t answer;
};

class OutOfRange : public BankWorld,
                   public testing::WithParamInterface<std::tuple<IndexCase, uint32_t>> {};

TEST_P(OutOfRange, AnIndexPastTheSlotsTrapsAndChangesNothing) {
    const auto& [c, index] = GetParam();
    AddBanks(10, 10);
    Load(0, "a");
    Load(1, "b");
    // The whole manager and the slot words are copied before the call and compared byte for byte
    // afterwards. The 16 slot bytes are the three slots and the canary word behind them.
    const std::vector<uint8_t> manager_before = Bytes(kManager, 1624);
    const std::vector<uint8_t> slots_before = Bytes(kSlotStorage, 16);
    const size_t allocations = HeapSizes().size();
    // The capture starts after the two loads, so the single line expected below belongs to the
    // call under test.
    test_support::CategoryLines traps("cpu");
    const uint32_t receiver = c.through_bank_source ? kManager + 8 : kManager;
    // All the functions get the same three arguments; the text matters to those that take a name.
    // The call returns even though the trap is hit, so its answer can be checked too.
    const uint32_t r3 = Run(c.function, receiver, Boxed(index), Text("a"));
    if (c.answers) {
        // LoadBank and ReleaseBank leave no defined answer in r3, so their value is not compared.
        EXPECT_EQ(r3, c.answer);
    }
    EXPECT_EQ(traps.Texts(), std::vector<std::string>{"tw/td trap hit (type 22)"});
    EXPECT_EQ(Bytes(kManager, 1624), manager_before);
    EXPECT_EQ(Bytes(kSlotStorage, 16), slots_before);
    EXPECT_EQ(HeapSizes().size(), allocations);
}

// Seven operations with two indices make 14 cases. Index 3 is the first past slots 0 to 2, and
// 0xFFFFFFFF is -1 as a signed number, so both ends of the range are covered.
INSTANTIATE_TEST_SUITE_P(
    Operations, OutOfRange,
    testing::Combine(testing::Values(IndexCase{"LoadBank", &sub_821180B8, false, false, 0},
                                     IndexCase{"ReleaseBank", &sub_82118190, false, false, 0},
                                     IndexCase{"IsBankLoading", &sub_82118200, false, true, 0},
                                     IndexCase{"IsBankLoaded", &sub_82118270, false, true, 0},
                                     IndexCase{"IsBankSlotEmpty", &sub_821182E0, false, true, 0},
                                     IndexCase{"GetSoundBank", &sub_82118400, true, true, 0},
                                     IndexCase{"FindCue", &sub_82118320, false, true, 0xFFFFFFFFu}),
                     testing::Values(3u, 0xFFFFFFFFu)),
    [](const testing::TestParamInfo<std::tuple<IndexCase, uint32_t>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == 3u ? "WithIndex3" : "WithIndexMinus1");
    });

}  // namespace
}  // namespace bank_pairs_test
