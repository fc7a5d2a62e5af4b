// Loading a model twice: the unload at the start of the second load puts
// every block of the first on the engine's deferred-free list (the real
// EngineMemory::Free), and the skeleton and track sets are set up again over
// the new description block, their old slot arrays given back.
#include <gtest/gtest.h>

#include <vector>

#include "model_fixture.h"
#include "records/skeleton.h"
#include "records/track_sets.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_models_test;

class ReloadWorld : public ModelWorld {
protected:
    ReloadWorld() : ModelWorld(ConstantSet::kScrambled, /*real_free=*/true) {}

    // The blocks on the pending list, first to last.
    std::vector<uint32_t> Pending() const {
        std::vector<uint32_t> blocks;
        for (uint32_t n = Word(kPendingHeadNode); n != kPendingHeadNode && blocks.size() < 64; n = Word(n))
            blocks.push_back(Word(n + 8));
        return blocks;
    }
};

TEST_F(ReloadWorld, SecondLoadDefersTheFirstLoadsBlocksAndSetsUpAgain) {
    const mf::ModelFile file = Write(mf::SmallModel());
    Load();
    const uint32_t B1 = Field(model::kDescription), D1 = Field(model::kPhysical), table1 = Field(model::kShaderTable);
    std::vector<uint32_t> first{B1, D1};
    for (uint32_t k = 0; k < 8; ++k) first.push_back(Word(table1 + 4 * k));
    first.push_back(table1);
    std::vector<uint32_t> old_slots;
    for (uint32_t set : model::kTrackSetOffsets) old_slots.push_back(Field(set + track_sets::kSlots));
    const uint32_t old_times = Field(model::kSkeleton + skeleton::kNodeTimes);
    EXPECT_TRUE(Pending().empty());
    heap_.calls.clear();

    Load();
    // The list holds each block by its header, 4,096 bytes before its data.
    for (uint32_t& block : first) block -= engine_memory::kPrefix;
    EXPECT_EQ(Pending(), first);
    EXPECT_EQ(Word(engine_memory::kPendingCount), first.size());
    const uint32_t B2 = Field(model::kDescription);
    ASSERT_NE(B2, 0u);
    EXPECT_NE(B2, B1);
    const uint32_t sets[5] = {model::kFloat4Tracks, model::kFloatTracks, model::kFloatTracks2, model::kTracks32,
                              model::kTracks208};
    const std::vector<uint32_t> released = heap_.Releases();
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(Field(sets[k] + track_sets::kBlock), B2 + file.tracks[k]) << "track set " << k;
        EXPECT_NE(Field(sets[k] + track_sets::kSlots), old_slots[k]) << "track set " << k;
    }
    EXPECT_FALSE(released.empty()) << "the first load's slot arrays are given back";
    EXPECT_EQ(Field(model::kSkeleton + skeleton::kHeader), B2 + file.skeleton);
    EXPECT_NE(Field(model::kSkeleton + skeleton::kNodeTimes), old_times);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
