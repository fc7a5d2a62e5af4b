// A guest world for the bank pairs and the audio manager's bank slots: a
// manager record with its three-slot vector and its bank-owner interface
// (slot 3 the engine wrapper at manager + 16), a recording heap that
// poisons what it frees, recording physical blocks, the guest string's
// construction and release, the bank holders, the engine wrapper's four
// bank creations making fake XACT banks whose state the test sets, the two
// fixed blocks of slot 2 with a canary after each, and the course archive
// fake delivering the banks at once or when the test says.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/bank_pairs.h"
#include "support/course_archive.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace bank_pairs_test {

namespace bp = bank_pairs;
using test_support::course::CourseArchive;

// Where the world lies; every region is far from the others.
inline constexpr uint32_t kManager = test_support::kScratch + 0x10000;
inline constexpr uint32_t kSlotStorage = test_support::kScratch + 0x11000;  // three words
inline constexpr uint32_t kOwnerTable = test_support::kScratch + 0x12000;
inline constexpr uint32_t kBankTable = test_support::kScratch + 0x12100;
inline constexpr uint32_t kTexts = test_support::kScratch + 0x13000;
inline constexpr uint32_t kHeap = test_support::kScratch + 0x100000;
inline constexpr uint32_t kPhysical = test_support::kScratch + 0x800000;
inline constexpr uint32_t kFixedWave = test_support::kScratch + 0x2000000;   // 3 MB, then a canary
inline constexpr uint32_t kFixedSound = test_support::kScratch + 0x2400000;  // 512 bytes, then a canary
inline constexpr uint32_t kCanary = 0xC0DEFACEu;
inline constexpr uint8_t kPoison = 0xDD;

// Fake guest code: the engine look-up and the fake XACT banks' operations.
inline constexpr uint32_t kGetEngine = 0x82117EA8u;  // AudioManager::GetEngine: this + 12
inline constexpr uint32_t kFakeCode = 0x825EB000u;
inline constexpr uint32_t kWaveDestroy = kFakeCode + 0x00;
inline constexpr uint32_t kSoundDestroy = kFakeCode + 0x10;
inline constexpr uint32_t kSoundState = kFakeCode + 0x20;

// The wave bank and sound bank ids the tests load.
inline constexpr uint32_t kWaveId = 22990;
inline constexpr uint32_t kSoundId = 22972;

class BankWorld : public testing::Test {
protected:
    BankWorld() : BankWorld(CourseArchive::Delivery::kAtOnce) {}
    explicit BankWorld(CourseArchive::Delivery delivery);
    ~BankWorld() override;

    // A request in the archive's slot n, as the real archive keeps it while
    // the read is queued or started (the fake archive holds the read itself).
    void PutRequest(uint32_t n, uint32_t ticket, uint32_t user, uint32_t destination) const;

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint8_t Byte(uint32_t address) const { return image_.Read<uint8_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    std::vector<uint8_t> Bytes(uint32_t address, uint32_t count) const {
        std::vector<uint8_t> bytes(count);
        for (uint32_t i = 0; i < count; ++i) bytes[i] = image_.base()[static_cast<uint32_t>(address + i)];
        return bytes;
    }
    void SetByte(uint32_t address, uint8_t value) const { image_.Write<uint8_t>(address, value); }

    // Runs a guest function on a fresh context; r3 afterwards. Checks that
    // the frame and the saved registers are given back.
    uint32_t Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0,
                 uint32_t r7 = 0, uint32_t r8 = 0);

    // A text at its own place in guest memory, with its terminator.
    uint32_t Text(const std::string& text);
    // A guest word holding `value` (the operations take pointers).
    uint32_t Boxed(uint32_t value);

    // AudioManager::LoadBank on the manager (slot index, name, flag, ids).
    void Load(uint32_t slot, const std::string& name, uint8_t no_wave = 0, uint32_t wave_id = kWaveId,
              uint32_t sound_id = kSoundId);
    uint32_t SlotQuery(PPCFunc* function, uint32_t slot) { return Run(function, kManager, Boxed(slot)); }
    uint32_t Pair(uint32_t slot) const { return Word(kSlotStorage + 4 * slot); }

    // The archive's resources: a wave bank and a sound bank of these sizes.
    void AddBanks(uint32_t wave_size, uint32_t sound_size, uint32_t wave_id = kWaveId,
                  uint32_t sound_id = kSoundId);

    // The fake XACT sound bank's state answer.
    void SetBankState(int32_t status, uint32_t state) {
        state_status_ = status;
        state_word_ = state;
    }

    // Heap bookkeeping.
    bool Freed(uint32_t block) const { return freed_.count(block) != 0; }
    // A pair that loaded empty: both ready bytes 1, no bank asked of the
    // archive and no physical memory taken.
    void ExpectLoadedEmptyAskingNothing(uint32_t pair) const {
        EXPECT_TRUE(archive_->Requests().empty());
        EXPECT_TRUE(physical_.empty());
        EXPECT_EQ(Byte(pair + bp::pair::kWaveReady), 1u);
        EXPECT_EQ(Byte(pair + bp::pair::kSoundReady), 1u);
    }
    bool PhysicalFreed(uint32_t block) const { return physical_freed_.count(block) != 0; }
    std::vector<uint32_t> HeapSizes() const { return heap_sizes_; }  // every operator new, in order

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::unique_ptr<CourseArchive> archive_;

    // Controls.
    std::set<uint32_t> failing_sizes_;  // operator new of these sizes answers 0
    uint32_t heap_next_ = kHeap;
    uint32_t physical_next_ = kPhysical;
    uint32_t top_pair_ = 0;  // when not 0, the 112-byte operator new answers it
    bool engine_makes_banks_ = true;
    int32_t state_status_ = 0;
    uint32_t state_word_ = 0;
    uint32_t next_bank_ = test_support::kScratch + 0x14000;
    uint32_t cue_answer_ = 0xFFFFFFFFu;  // SoundBankHolder::GetCueIndex: a holder without a bank

    // Records.
    std::map<uint32_t, uint32_t> blocks_;  // heap block -> size
    std::vector<uint32_t> heap_sizes_;
    std::set<uint32_t> freed_;
    struct PhysicalCall { uint32_t size, highest, alignment, protection, block; };
    std::vector<PhysicalCall> physical_;
    std::set<uint32_t> physical_freed_;
    std::vector<uint32_t> destroyed_banks_;  // every XACT bank destroyed
    uint32_t next_text_ = kTexts;
    std::set<uint32_t> started_;         // tickets the archive's cancel refuses
    std::vector<uint32_t> cancelled_;    // every ticket asked to be withdrawn
};

// The same world with the archive holding every read until the test
// delivers it.
class LaterBankWorld : public BankWorld {
protected:
    LaterBankWorld() : BankWorld(CourseArchive::Delivery::kOnDemand) {}
    bool Deliver() { return archive_->DeliverNext(image_); }
};

}  // namespace bank_pairs_test
