// The compression off the main thread: the car body's layer completion runs
// it on the archive streaming thread while the main thread goes on creating
// and destroying other textures. Run under the thread-checking build too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "dynamic_textures/pair_world.h"
#include "memory/native_heap.h"

namespace dynamic_textures_test {
namespace {

// The stream thread gets its own texture pair, work area and stack, apart from those of the main
// thread, so the two share no test memory.
constexpr uint32_t kStreamPair = kScratch;
constexpr uint32_t kStreamWork = kScratch + 0x100;
constexpr uint32_t kStreamStack = test_support::kStackTop - 0x8000;
constexpr uint32_t kMainPairs = kScratch + 0x1000;  // eight pairs
constexpr uint32_t kMainWork = kScratch + 0x2000;
constexpr uint32_t kRounds = 40;

// The pattern changes every two texels across and every row down, and uses only all-ones and zero,
// so the decoded texels can be compared exactly.
uint32_t Checker(uint32_t x, uint32_t y) { return ((x / 2 + y) % 2) ? 0xFFFFFFFFu : 0x00000000u; }

TEST(DynamicTextureCompressThreads, CompressesOnASecondThreadWhileTheMainThreadMakesTextures) {
    PairWorld w;
    std::atomic<uint32_t> wrong{0};
    std::thread stream([&] {
        for (uint32_t round = 0; round < kRounds; ++round) {
            // Sizes go 8, 12, 16, 20, 24 and around again, all multiples of 4.
            const uint32_t size = 8 + 4 * (round % 5);
            MakeArgbTexture(w, kStreamPair, size, size, &Checker, kStreamWork, kStreamStack);
            // The compressed texture is read back through the same pair, which the call updates in
            // place.
            w.Call(&sub_820ED090, {size, size, kStreamPair + dt::kHeaderWord, kStreamPair + dt::kDataWord},
                   kStreamStack);
            const Level0 level = ReadLevel0(w, w.W(kStreamPair + dt::kHeaderWord), kStreamWork, kStreamStack);
            for (uint32_t y = 0; y < size; ++y) {
                for (uint32_t x = 0; x < size; ++x) {
                    const Rgba t = DecodeTexel(w, level.bits, level.pitch, x, y);
                    // All four channels of a texel are equal, so one byte serves for each.
                    const uint32_t want = Checker(x, y) & 0xFF;
                    if (t.a != want || t.r != want || t.g != want || t.b != want) wrong.fetch_add(1);
                }
            }
            w.Call(&sub_820ECFC8, {kStreamPair + dt::kHeaderWord, kStreamPair + dt::kDataWord}, kStreamStack);
        }
    });
    for (uint32_t round = 0; round < 4 * kRounds; ++round) {
        const uint32_t pair = kMainPairs + 8 * (round % 8);
        // In the first eight rounds the slots are still empty; after that the old texture goes
        // before its slot is reused.
        if (round >= 8) w.Call(&sub_820ECFC8, {pair + dt::kHeaderWord, pair + dt::kDataWord});
        MakeArgbTexture(w, pair, 4 + round % 13, 4 + round % 7, [round](uint32_t x, uint32_t y) {
            return round << 16 | x << 8 | y;
        }, kMainWork);
    }
    // Joining comes first, because the checks below read the stream thread's pair.
    stream.join();
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_EQ(w.W(kStreamPair + dt::kHeaderWord), 0u);
    for (uint32_t p = 0; p < 8; ++p) {
        const uint32_t pair = kMainPairs + 8 * p;
        EXPECT_TRUE(memory::IsPages(w.W(pair + dt::kHeaderWord)));
        const Level0 level = ReadLevel0(w, w.W(pair + dt::kHeaderWord), kMainWork);
        // The last round to fill slot p: 152 + p, as 152 is a multiple of 8.
        const uint32_t round = 4 * kRounds - 8 + p;
        EXPECT_EQ(level.width, 4 + round % 13);
        // Row 1, column 1, at four bytes a texel.
        EXPECT_EQ(w.W(level.bits + level.pitch + 4), round << 16 | 1u << 8 | 1u);
    }
}

}  // namespace
}  // namespace dynamic_textures_test
