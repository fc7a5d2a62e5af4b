// A pair deleted while its reads are out (DeleteAllBanks, message 5 and the
// manager's end delete pairs still loading): a queued read is withdrawn
// through the archive's cancel and its buffer freed; a started one is
// orphaned, so its completion never runs into the freed pair, and its buffer
// goes to the archive to free after the read; the pair's memory is freed at
// once either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank_fixture.h"
#include "game_data/orphan_reads.h"
#include "qel_pch.h"

namespace bank_pairs_test {
namespace {

namespace pr = bp::pair;
namespace orphans = game_data::orphan_reads;

constexpr uint32_t kWaveTicket = 0x601;
constexpr uint32_t kSoundTicket = 0x602;

struct PendingCase {
    const char* name;
    uint32_t slot;
    bool wave_back;      // the wave bank's completion has run
    bool wave_started;   // else queued (when not back)
    bool sound_started;  // the sound bank's read (never back here)
};

class PendingReads : public LaterBankWorld, public testing::WithParamInterface<PendingCase> {};

TEST_P(PendingReads, DeleteAllBanksWithdrawsOrOrphansThePairsReads) {
    const PendingCase& c = GetParam();
    AddBanks(700, 300);
    Load(c.slot, "race");
    const uint32_t pair = Pair(c.slot);
    ASSERT_NE(pair, 0u);
    const uint32_t wave_data = Word(pair + pr::kWaveData);
    const uint32_t sound_data = Word(pair + pr::kSoundData);
    const uint32_t wave_destination = c.slot == 2 ? kFixedWave : wave_data;
    const uint32_t sound_destination = c.slot == 2 ? kFixedSound : sound_data;
    if (c.wave_back) {
        ASSERT_TRUE(Deliver());
    } else {
        PutRequest(3, kWaveTicket, pair, wave_destination);
        if (c.wave_started) started_.insert(kWaveTicket);
    }
    PutRequest(7, kSoundTicket, pair, sound_destination);
    if (c.sound_started) started_.insert(kSoundTicket);
    PutRequest(9, 0x777, pair + 4, 0x4B000000u);  // another owner's read

    Run(&sub_82118930, kManager);
    EXPECT_EQ(Pair(c.slot), 0u);
    EXPECT_TRUE(Freed(pair));
    std::vector<uint32_t> asked;
    if (!c.wave_back) asked.push_back(kWaveTicket);
    asked.push_back(kSoundTicket);
    EXPECT_EQ(cancelled_, asked);
    EXPECT_EQ(orphans::IsOrphaned(kWaveTicket), !c.wave_back && c.wave_started);
    EXPECT_EQ(orphans::IsOrphaned(kSoundTicket), c.sound_started);
    EXPECT_FALSE(orphans::IsOrphaned(0x777));
    // An orphaned read takes its buffer with it, for the archive to free with
    // the block's own release once the read has landed; slot 2's fixed
    // blocks stay with the sound object.
    if (c.sound_started) {
        const orphans::Claim claim = orphans::BeginCompletion(kSoundTicket);
        EXPECT_EQ(claim.buffer, c.slot == 2 ? 0u : sound_data);
        if (c.slot != 2) {
            EXPECT_EQ(claim.release, bp::fn::kFree);
        }
    }
    if (!c.wave_back && c.wave_started) {
        const orphans::Claim claim = orphans::BeginCompletion(kWaveTicket);
        EXPECT_EQ(claim.buffer, c.slot == 2 ? 0u : wave_data);
        if (c.slot != 2) {
            EXPECT_EQ(claim.release, bp::fn::kXPhysicalFree);
        }
    }

    if (c.slot == 2) {
        EXPECT_TRUE(physical_freed_.empty());
        EXPECT_FALSE(Freed(kFixedWave));
        EXPECT_FALSE(Freed(kFixedSound));
        return;
    }
    // A withdrawn read's buffer is freed here; a started read's is the
    // archive's; a bank that was made is freed with its holder's data.
    EXPECT_EQ(PhysicalFreed(wave_data), c.wave_back || !c.wave_started);
    EXPECT_EQ(Freed(sound_data), !c.sound_started);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, PendingReads,
    testing::Values(PendingCase{"BothQueued", 0, false, false, false},
                    PendingCase{"WaveStartedSoundQueued", 1, false, true, false},
                    PendingCase{"WaveBackSoundQueued", 1, true, false, false},
                    PendingCase{"WaveBackSoundStarted", 0, true, false, true},
                    PendingCase{"Slot2BothQueued", 2, false, false, false},
                    PendingCase{"Slot2WaveStarted", 2, false, true, false}),
    [](const testing::TestParamInfo<PendingCase>& info) { return std::string(info.param.name); });

TEST_F(BankWorld, ALoadedPairIsDeletedWithoutAskingTheArchive) {
    AddBanks(10, 10);
    Load(0, "menu");
    Run(&sub_82118930, kManager);
    EXPECT_EQ(Pair(0), 0u);
    EXPECT_TRUE(cancelled_.empty());
    EXPECT_EQ(fakes_.CallCount(0x82592670u), 0u);
}

}  // namespace
}  // namespace bank_pairs_test
