// Kinds 3 and 4 while their completions run on a second host thread, as the
// archive's streaming thread runs them, and the main thread polls the load
// tests: an object seen loaded has every model built (the completion builds,
// then publishes the block's state; the load test reads it with acquire, so
// the thread-checking build sees the order).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "kinds34_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::kinds34;
namespace f = ::pool_a::kinds34_fn;

constexpr uint32_t kModels = 6;
constexpr auto kPatience = std::chrono::seconds(20);

class Kinds34Threads : public Kinds34 {
protected:
    // The first word of resource `id` as the archive serves it: the mark
    // Model::Load's fake leaves in the model built from it.
    uint32_t FirstWord(uint32_t id) const {
        const std::vector<uint8_t> bytes = w.archive.Bytes(id);
        return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
    }
    void EmptyList(uint32_t kind) const {
        for (uint32_t i = 0; i < 3; ++i) Put(kPoolA + sc::pool_a::List(kind) + 4 * i, 0);
    }
    std::vector<uint32_t> Tickets() const {
        std::vector<uint32_t> tickets;
        for (const auto& r : w.archive.Requests()) tickets.push_back(r.ticket);
        return tickets;
    }
};

TEST_P(Kinds34Threads, AKindThreeObjectSeenLoadedHasAllSixModelsBuilt) {
    for (uint32_t round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        EmptyList(3);
        Run(f::kA3Construct, kObject, kPoolA + sc::pool_a::List(3));
        SetModelNumber(round);
        const uint32_t first = 197 * round + 11251;
        for (uint32_t k = 0; k < kModels; ++k) w.archive.Serve(first + k, 0x40 + 8 * k + round);
        const size_t before = w.archive.Requests().size();
        Run(f::kA3RequestModels, kObject, 11061, 197, 190);
        const std::vector<uint32_t> all = Tickets();
        std::vector<uint32_t> tickets(all.begin() + static_cast<long>(before), all.end());
        ASSERT_EQ(tickets.size(), kModels);
        if (round % 2 == 1) std::reverse(tickets.begin(), tickets.end());

        std::thread streaming = w.archive.CompleteOnThread(tickets);
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (Run(f::kA3IsLoaded, kObject).r3 == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        for (uint32_t k = 0; k < kModels; ++k)
            EXPECT_EQ(Word(kObject + 304 + 464 * k + kBuiltMark), FirstWord(first + k)) << k;
        streaming.join();
    }
}

TEST_P(Kinds34Threads, AKindFourObjectSeenLoadedHasItsModelBuilt) {
    const uint32_t block = kObject + 80, model = kObject + 112;
    for (uint32_t round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        EmptyList(4);
        Run(f::kA4Construct, kObject, kPoolA + sc::pool_a::List(4));
        const uint32_t id = 226 * round + 1116;
        w.archive.Serve(id, 0x90 + round);
        Run(sc::fn::kLoadBlockShared, block, id, kObject, f::kA4OnModelLoaded);
        ASSERT_EQ(Run(f::kA4KindIsNot2, kObject).r3, 0u);

        std::thread streaming = w.archive.CompleteOnThread({Word(block + 4)});
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (Run(f::kA4KindIsNot2, kObject).r3 == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        EXPECT_EQ(Word(model + kBuiltMark), FirstWord(id));
        streaming.join();
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Kinds34Threads, kBothSets);

}  // namespace QEL_TEST_UNIT
}  // namespace
