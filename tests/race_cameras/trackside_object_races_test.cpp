// Loads in flight when their slots go: the race ends (the four slots
// destroyed, the record then freed and reused: a canary image) while reads
// are outstanding, or a slot is reset with its read in flight. The late
// completions run no fix-up and write nothing into the record; each buffer
// is freed once, after its read has landed. Step by step on demand, and with
// the completions on a host thread of the archive's own (for the thread-race
// checking build).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "game_data/orphan_reads.h"
#include "qel_pch.h"
#include "race_cameras/trackside_object_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace trackside_object_test;
namespace ts = trackside_cameras::slot;
namespace orphans = game_data::orphan_reads;

constexpr uint32_t kCanary = 0xF7EE0000u;

void FillRecord(const TracksideWorld& world) {
    for (uint32_t at = 0; at < tc::kSize; at += 4) world.Write<uint32_t>(kObject + at, kCanary ^ at);
}
std::optional<uint32_t> RecordWritten(const TracksideWorld& world) {
    for (uint32_t at = 0; at < tc::kSize; at += 4)
        if (world.Read<uint32_t>(kObject + at) != (kCanary ^ at)) return at;
    return std::nullopt;
}

// Every allocated buffer freed exactly once.
void ExpectEachBufferFreedOnce(const TracksideWorld& world) {
    std::map<uint32_t, int> frees;
    for (const uint32_t block : world.pages.Frees()) ++frees[block];
    for (const auto& block : world.pages.Allocations()) {
        if (block.address == 0) continue;
        EXPECT_EQ(frees[block.address], 1) << std::hex << block.address;
    }
    EXPECT_TRUE(world.pages.Live().empty());
    EXPECT_EQ(world.pages.OutsideWritten(), std::nullopt);
}

class LoadsInFlight : public testing::Test {
protected:
    void SetUp() override {
        orphans::Clear();
        world_.SetZones(6);
        world_.Construct();
        for (uint32_t zone = 0; zone < 6; ++zone) world_.AddZoneFile(zone, zf::Build(SmallFile()));
    }
    void TearDown() override { orphans::Clear(); }
    TracksideWorld world_{ConstantSet::kScrambled, Delivery::kOnDemand};
};

TEST_F(LoadsInFlight, ARaceEndedWithLoadsOutstandingLeavesTheFreedRecordAlone) {
    for (uint32_t k = 0; k < tc::kSlotCount; ++k) world_.LoadZone(k, k + 1);
    ASSERT_TRUE(world_.archive.DeliverNext());  // slot 0's read completes before the end
    const auto requests = world_.archive.Requests();
    const uint32_t loaded = world_.SlotWord(0, ts::kBuffer);
    ASSERT_EQ(world_.SlotWord(0, ts::kState), ts::state::kLoaded);
    const size_t fixups = world_.FixupCalls().size();

    world_.DestroySlots();
    EXPECT_EQ(world_.pages.Frees(), std::vector<uint32_t>{loaded}) << "only the completed read's buffer is freed";
    for (uint32_t k = 1; k < tc::kSlotCount; ++k) EXPECT_TRUE(orphans::IsOrphaned(requests[k].ticket)) << k;
    FillRecord(world_);  // the record freed and its memory used again

    while (world_.archive.DeliverNext()) {
    }
    EXPECT_EQ(RecordWritten(world_), std::nullopt) << "a late completion wrote into the freed record";
    EXPECT_EQ(world_.FixupCalls().size(), fixups) << "a late completion fixed a file up";
    ExpectEachBufferFreedOnce(world_);
    for (const auto& request : requests) EXPECT_FALSE(orphans::IsOrphaned(request.ticket));
}

TEST_F(LoadsInFlight, AResetSlotForgetsItsReadAndLoadsTheNextZone) {
    world_.LoadZone(1, 2);
    const uint32_t orphaned = world_.SlotWord(1, ts::kBuffer);
    world_.Reset(1);
    EXPECT_TRUE(world_.pages.Frees().empty()) << "the read is still to land in the buffer";
    EXPECT_EQ(world_.SlotWord(1, ts::kState), ts::state::kEmpty);
    EXPECT_EQ(world_.SlotWord(1, ts::kBuffer), 0u);
    world_.LoadZone(1, 5);
    const uint32_t fresh = world_.SlotWord(1, ts::kBuffer);
    ASSERT_NE(fresh, orphaned);
    ASSERT_TRUE(world_.archive.DeliverNext());  // the orphan: freed, no callback
    EXPECT_EQ(world_.pages.Frees(), std::vector<uint32_t>{orphaned});
    EXPECT_EQ(world_.SlotWord(1, ts::kState), ts::state::kRequested);
    EXPECT_TRUE(world_.FixupCalls().empty());
    ASSERT_TRUE(world_.archive.DeliverNext());
    EXPECT_EQ(world_.SlotWord(1, ts::kState), ts::state::kLoaded);
    EXPECT_EQ(world_.SlotWord(1, ts::kZone), 5u);
    EXPECT_EQ(world_.SlotWord(1, ts::kFirstSet), fresh + 16);
    ASSERT_FALSE(world_.FixupCalls().empty());
    EXPECT_EQ(world_.FixupCalls()[0].set, fresh + 16);
    world_.Reset(1);
    ExpectEachBufferFreedOnce(world_);
}

// The completions on the archive's thread while the main thread loads and
// ends races: each race's record is filled with the canary as soon as its
// slots are destroyed, and no completion may touch it after that.
TEST(LoadsInFlightThreaded, RacesEndedWhileTheArchiveThreadCompletesReads) {
    orphans::Clear();
    TracksideWorld world(ConstantSet::kScrambled, Delivery::kFromThread);
    world.SetZones(6);
    for (uint32_t zone = 0; zone < 6; ++zone) world.AddZoneFile(zone, zf::Build(SmallFile()));
    world.archive.StartThread();
    for (int race = 0; race < 40; ++race) {
        world.Construct();
        for (uint32_t k = 0; k < tc::kSlotCount; ++k) world.LoadZone(k, (k + race) % 6);
        world.DestroySlots();
        FillRecord(world);
    }
    world.archive.WaitUntilDelivered();
    EXPECT_EQ(RecordWritten(world), std::nullopt);
    ExpectEachBufferFreedOnce(world);
    EXPECT_EQ(world.archive.Requests().size(), 40u * tc::kSlotCount);
    for (const auto& request : world.archive.Requests()) EXPECT_FALSE(orphans::IsOrphaned(request.ticket));
    orphans::Clear();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
