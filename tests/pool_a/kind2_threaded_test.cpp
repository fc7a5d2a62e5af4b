// The kind-2 object while its completions run on a second host thread, as
// the archive's streaming thread runs them, and the main thread polls the
// finishing step: an object that reports finished has every part model
// built, its package loaded and bound, and its named node's matrix and
// turned point in place (each completion publishes its block's state after
// what it built; the finishing step reads the states with acquire, so the
// thread-checking build sees the order).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "kind2_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::kind2;

constexpr auto kPatience = std::chrono::seconds(20);

TEST_P(Kind2, AnObjectThatReportsFinishedHasEverythingBuilt) {
    for (uint32_t round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        Kind2World world(GetParam(), round);
        world.Construct();
        world.b.skeleton.nodes = {"root", kNodeNames[6], "tail"};
        world.b.package.entries = {"base", ModelName(round) + kRaceTextureSuffix};
        world.SetUp({round, 1, 2, 0, 1, 0}, 0x40 + 8 * round);
        std::vector<uint32_t> tickets;
        for (const auto& r : world.b.w.archive.Requests()) tickets.push_back(r.ticket);
        ASSERT_EQ(tickets.size(), 8u);
        if (round % 2 == 1) std::reverse(tickets.begin(), tickets.end());

        std::thread streaming = world.b.w.archive.CompleteOnThread(tickets);
        const auto until = std::chrono::steady_clock::now() + kPatience;
        uint32_t finished = 0;
        while ((finished = world.Finish()) == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        EXPECT_EQ(finished, 1u);
        const auto requests = world.b.w.archive.Requests();
        for (uint32_t m = 0; m < 6; ++m) {
            const auto bytes = world.b.w.archive.Bytes(requests[2 + m].id);
            const uint32_t first = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
            EXPECT_EQ(world.Word(k2::Model(m) + kBuiltMark), first) << m;
        }
        EXPECT_EQ(world.Word(k2::kNodeMatrix), world.b.NodeMatrix(1));
        EXPECT_EQ(world.Word(k2::kBoundTexture), kPackageData + 0x100);
        streaming.join();
        const auto want = body_world::PointModel(world.b.w.image()).Point(world.b.NodeMatrix(1));
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(world.Word(k2::kNodePoint + 4 * i), want[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Kind2, kBothSets);

}  // namespace QEL_TEST_UNIT
}  // namespace
