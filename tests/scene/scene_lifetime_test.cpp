// The scene freed while its reads are outstanding: every queued read is
// withdrawn, the one in flight orphaned, and a read still in the archive's
// request slots that names the record is withdrawn before the record goes;
// afterwards no byte of the freed record changes, no completion runs for it,
// and the owned pages of the orphaned read go back once it has landed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game_data/archive_layout.h"
#include "game_data/orphan_reads.h"
#include "qel_pch.h"
#include "scene/scene_world.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
namespace sc = scene_core;
namespace rec = scene_core::record;
namespace fn = scene_core::fn;
namespace ar = game_data::archive;

constexpr uint32_t kCancel = 0x8209DB20u;

class SceneLifetime : public ::testing::TestWithParam<ConstantSet> {
protected:
    SceneLifetime() {
        // Every resource of the table, small enough for the staging buffer.
        for (uint32_t id = 97; id <= 146; ++id) w.archive.Serve(id, 0x40 + id);
        w.archive.Serve(586, 0x80);
        w.archive.Serve(888, 0x90);
        w.s.FakeUnlisted(fn::kOnResourceLoaded);  // no completion may reach the freed record
    }
    test_support::LogFileCapture capture;
    SceneWorld w{GetParam()};
};

TEST_P(SceneLifetime, FreedWithReadsQueuedAndOneInFlightNoLateReadTouchesTheRecord) {
    w.Create();
    w.SetUp(SceneParams::FrontEnd({0, 0, 0, 0, 0, 0, 1, 0}));
    const uint32_t scene = w.Scene();
    const auto requests = w.archive.Requests();
    ASSERT_GT(requests.size(), 10u);
    // The first read in flight (shared), the own-pages read of step 6 in
    // flight too; the rest queued.
    uint32_t own = 0;
    for (const ArchiveRequest& r : requests)
        if (r.id == 142) own = r.ticket;
    ASSERT_NE(own, 0u);
    w.archive.Start(requests[0].ticket);
    w.archive.Start(own);
    // A read the blocks do not hold, still in the archive's slots, with the
    // scene as its context.
    constexpr uint32_t kStray = 0x777;
    const uint32_t slot = ar::SlotAddress(5);
    w.s.Put(slot + ar::kTicket, kStray);
    w.s.Put(slot + ar::kFlags, ar::kBaseFlags | ar::kHasCallback);
    w.s.Put(slot + ar::kUser, scene + 0x100);
    w.s.Put(slot + ar::kDestination, kStaging);

    w.s.Run(0x820C4D88u);  // Scene::Reset
    for (int n = 0; n < 3; ++n) w.Release();
    ASSERT_EQ(w.Scene(), 0u);

    std::vector<uint8_t> freed(rec::kSize);
    std::memcpy(freed.data(), w.s.image.base() + scene, freed.size());
    w.s.log.Clear();
    const size_t frees_before = w.archive.Freed().size();
    w.archive.CompleteAll();
    EXPECT_TRUE(w.s.log.CallsTo(fn::kOnResourceLoaded).empty()) << "no completion ran for the freed scene";
    EXPECT_EQ(std::memcmp(freed.data(), w.s.image.base() + scene, freed.size()), 0);
    // The own-pages read in flight gave its pages back once it landed.
    const auto frees = w.archive.Freed();
    EXPECT_EQ(frees.size(), frees_before + 1);
    // The stray read was withdrawn (or orphaned) by the release.
    bool stray_cancelled = false;
    for (uint32_t t : w.archive.Cancels()) stray_cancelled |= t == kStray;
    EXPECT_TRUE(stray_cancelled);
    game_data::orphan_reads::Clear();
}

INSTANTIATE_TEST_SUITE_P(BothSets, SceneLifetime, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
