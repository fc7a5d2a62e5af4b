// The car body's layer completions on a second host thread, as the archive's
// streaming thread runs them, while the main thread polls the layer stage:
// a stage seen settled brings the converted texture and every composition
// before it, and no poll sees it settled early. The thread-checking build
// sees the stage's publication as the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "guest_publish.h"
#include "pool_a/livery_world.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::livery_world;
namespace fn = ::pool_a::livery_fn;

class LiveryThreads : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(LiveryThreads, LayerCompletionsFromASecondThread) {
    const std::vector<uint32_t> entries{0, 4, 6 + 2, 6 + 17, 6 + 33, 6 + 47};
    for (uint32_t round = 0; round < 10; ++round) {
        LiveryWorld lw(GetParam());
        std::vector<uint32_t> tickets;
        for (uint32_t n = 0; n < entries.size(); ++n) {
            lw.SetIndex(entries[n], static_cast<int32_t>(n + 1));
            lw.w.archive.Serve(entries[n] < 3 ? n + 164 : entries[n] < 6 ? n + 190 : n + 384, 48);
            tickets.push_back(lw.w.archive.Ticket(n));
        }
        lw.Run(fn::kRequestLayers);
        ASSERT_EQ(lw.w.archive.Requests().size(), entries.size());
        // The second thread takes them in an order of the round's.
        std::rotate(tickets.begin(), tickets.begin() + round % tickets.size(), tickets.end());
        std::thread streaming = lw.w.archive.CompleteOnThread(tickets);
        uint8_t* base = lw.w.image().base();
        uint64_t polls = 0;
        for (;;) {
            const uint32_t stage = guest_publish::ReadPublished(base, lw.object() + lv::kLayerStage);
            if (stage == lv::kStageSettled) break;
            ASSERT_EQ(stage, lv::kStageRequested);
            ASSERT_LT(++polls, 200'000'000u) << "the layers never settled";
            std::this_thread::yield();
        }
        EXPECT_EQ(lw.Word(lv::kComposedHeader), kConvertedHeader) << round;
        EXPECT_EQ(lw.Word(lv::kComposedData), kConvertedData) << round;
        EXPECT_EQ(lw.Paints().size(), entries.size()) << round;
        streaming.join();
        EXPECT_EQ(lw.w.s.fakes.CallCount(kCompress), 1u) << round;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, LiveryThreads, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
