// The dynamic texture pair, translated: creation on a fresh native heap (the
// header as the texture header routine writes it, linked to zeroed data),
// the refused allocations, release of full, half-empty and empty pairs, and
// the block-compressed copy decoded back on the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dynamic_textures/pair_world.h"
#include "graphics/resources/resource_header.h"
#include "graphics/resources/texture_header.h"
#include "kivo/memory.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace dynamic_textures_test {
namespace {

constexpr uint32_t kPair = kScratch;            // the pair under test
constexpr uint32_t kSecondPair = kScratch + 8;  // another owner's pair
constexpr uint32_t kWork = kScratch + 0x100;    // lock records and descriptions
constexpr uint32_t kModelHeader = kScratch + 0x200;

struct CreateCase {
    const char* name;
    uint32_t format, width, height;
};

class CreateTest : public ::testing::TestWithParam<CreateCase> {};

// The header holds what the header routine writes for the size and format,
// with its base address moved to the data; the data is physical memory of the
// size the routine reports, zeroed even where its pages held other bytes.
TEST_P(CreateTest, MakesTheHeaderAndZeroedDataLinkedToIt) {
    const CreateCase c = GetParam();
    PairWorld w;
    const uint32_t size = graphics::XGSetTextureHeader(w.image_.base(), c.width, c.height, 1, 2, c.format, 0, 0, 0,
                                                       kModelHeader, 0, 0);
    // Pages that held other bytes: the data will be placed where this was.
    const uint32_t earlier = memory::AllocPhysical(size, 0, 0xFFFFFFFF, 0, 0x404);
    w.Fill(earlier, size);
    memory::FreePhysical(earlier);
    w.PutW(kPair + dt::kHeaderWord, 0xDEADBEEF);
    w.PutW(kPair + dt::kDataWord, 0xDEADBEEF);

    EXPECT_EQ(w.Call32(&sub_820ECF08, {c.format, c.width, c.height, kPair + dt::kHeaderWord, kPair + dt::kDataWord}),
              1u);

    const uint32_t header = w.W(kPair + dt::kHeaderWord), data = w.W(kPair + dt::kDataWord);
    EXPECT_TRUE(memory::IsPages(header));
    ASSERT_TRUE(PhysicalBlock(data));
    EXPECT_EQ(data, earlier);
    EXPECT_GE(PhysicalSize(data), size);
    EXPECT_EQ(w.FirstChanged(data, size, 0), "");
    for (uint32_t k = 0; k < graphics::texture_header::kSize; k += 4) {
        uint32_t expected = w.W(kModelHeader + k);
        if (k == graphics::texture_header::kFetch + 4) expected += data;  // the base address
        EXPECT_EQ(w.W(header + k), expected) << "header word +" << k;
    }
    const Level0 level = ReadLevel0(w, header, kWork);
    EXPECT_EQ(level.bits, data);
    EXPECT_EQ(level.width, c.width);
    EXPECT_EQ(level.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CreateTest,
                         ::testing::Values(CreateCase{"Linear32_16x16", dt::kFormatLinear32, 16, 16},
                                           CreateCase{"Linear32_17x9", dt::kFormatLinear32, 17, 9},
                                           CreateCase{"Compressed_256x64", dt::kFormatLinearCompressed, 256, 64},
                                           CreateCase{"Linear32_1x1", dt::kFormatLinear32, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DynamicTextureCreate, OverAPairThatHoldsATextureKeepsTheOldOneAllocated) {
    PairWorld w;
    w.Call(&sub_820ECF08, {dt::kFormatLinear32, 8, 8, kPair + dt::kHeaderWord, kPair + dt::kDataWord});
    const uint32_t old_header = w.W(kPair + dt::kHeaderWord), old_data = w.W(kPair + dt::kDataWord);
    w.Call(&sub_820ECF08, {dt::kFormatLinear32, 8, 8, kPair + dt::kHeaderWord, kPair + dt::kDataWord});
    EXPECT_NE(w.W(kPair + dt::kHeaderWord), old_header);
    EXPECT_NE(w.W(kPair + dt::kDataWord), old_data);
    EXPECT_TRUE(memory::IsPages(old_header));
    EXPECT_TRUE(PhysicalBlock(old_data));
}

// A refused allocation: the pair is left empty, what was taken goes back,
// nothing is written at guest 0, and one error line names the failure.
struct RefusalCase {
    const char* name;
    uint32_t refused;  // the allocator that answers 0
    const char* line;
};

class CreateRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CreateRefusalTest, LeavesThePairEmptyAndSaysSoOnce) {
    const RefusalCase c = GetParam();
    PairWorld w;
    w.fakes_.BindBody(c.refused, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    w.Fill(0, 4096);
    w.PutW(kPair + dt::kHeaderWord, 0x11111111);
    w.PutW(kPair + dt::kDataWord, 0x22222222);
    // The heap's range is taken before the free ranges are read.
    memory::FreePages(memory::AllocPages(0x1000, 0));
    const auto free_before = memory::testing::FreeRanges();
    test_support::LogFileCapture log;

    EXPECT_EQ(w.Call32(&sub_820ECF08, {dt::kFormatLinear32, 64, 64, kPair + dt::kHeaderWord, kPair + dt::kDataWord}),
              1u);

    EXPECT_EQ(w.W(kPair + dt::kHeaderWord), 0u);
    EXPECT_EQ(w.W(kPair + dt::kDataWord), 0u);
    EXPECT_EQ(w.FirstChanged(0, 4096), "");
    EXPECT_EQ(memory::testing::FreeRanges(), free_before);
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "DynamicTexture::Create"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, c.line), 1u) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Allocations, CreateRefusalTest,
    ::testing::Values(RefusalCase{"HeaderPages", calls::kVirtualAlloc, "no pages for the header of a 64x64 texture"},
                      RefusalCase{"PhysicalData", calls::kPhysicalAlloc, "no physical memory for the 16384 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DestroyCase {
    const char* name;
    bool header, data;
};

class DestroyTest : public ::testing::TestWithParam<DestroyCase> {};

// Each word's block is freed when it is there, and the pair ends empty; an
// empty pair calls nothing.
TEST_P(DestroyTest, FreesWhatIsThereAndEmptiesThePair) {
    const DestroyCase c = GetParam();
    PairWorld w;
    w.Call(&sub_820ECF08, {dt::kFormatLinear32, 32, 8, kPair + dt::kHeaderWord, kPair + dt::kDataWord});
    const uint32_t header = w.W(kPair + dt::kHeaderWord), data = w.W(kPair + dt::kDataWord);
    if (!c.header) w.PutW(kPair + dt::kHeaderWord, 0);
    if (!c.data) w.PutW(kPair + dt::kDataWord, 0);
    w.fakes_.BindBody(calls::kVirtualAlloc);  // a record of calls that reach the allocators' bodies

    w.Call(&sub_820ECFC8, {kPair + dt::kHeaderWord, kPair + dt::kDataWord});

    EXPECT_EQ(w.W(kPair + dt::kHeaderWord), 0u);
    EXPECT_EQ(w.W(kPair + dt::kDataWord), 0u);
    EXPECT_EQ(memory::IsPages(header), !c.header);
    EXPECT_EQ(PhysicalBlock(data), !c.data);
}

INSTANTIATE_TEST_SUITE_P(Pairs, DestroyTest,
                         ::testing::Values(DestroyCase{"Full", true, true}, DestroyCase{"HeaderOnly", true, false},
                                           DestroyCase{"DataOnly", false, true}, DestroyCase{"Empty", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DynamicTextureDestroy, AnEmptyPairFreesNothingOfAnotherOwner) {
    PairWorld w;
    w.Call(&sub_820ECF08, {dt::kFormatLinear32, 4, 4, kSecondPair + dt::kHeaderWord, kSecondPair + dt::kDataWord});
    const auto free_before = memory::testing::FreeRanges();
    w.PutW(kPair + dt::kHeaderWord, 0);
    w.PutW(kPair + dt::kDataWord, 0);
    w.Call(&sub_820ECFC8, {kPair + dt::kHeaderWord, kPair + dt::kDataWord});
    EXPECT_EQ(memory::testing::FreeRanges(), free_before);
    EXPECT_TRUE(PhysicalBlock(w.W(kSecondPair + dt::kDataWord)));
}

// The source textures: a 2x2 checker of black and white, a gradient in every
// channel and a 17x9 texture of distinct pixels (partial blocks on both
// edges).
struct CompressCase {
    const char* name;
    uint32_t width, height;
    uint32_t (*pixel)(uint32_t x, uint32_t y);
    uint32_t tolerance;  // per channel, against the source
};

uint32_t Checker(uint32_t x, uint32_t y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; }
uint32_t Gradient(uint32_t x, uint32_t y) {
    return (255 - 8 * y) << 24 | (8 * x) << 16 | (4 * (x + y)) << 8 | (255 - 8 * x);
}
uint32_t Distinct(uint32_t x, uint32_t y) {
    // Different in every pixel, leaning along x inside each block.
    return (0x80 + 3 * x + y) << 24 | (9 * x + 2 * y) << 16 | (40 + 5 * x + y) << 8 | (200 - 6 * x - 2 * y);
}

class CompressTest : public ::testing::TestWithParam<CompressCase> {};

TEST_P(CompressTest, ReplacesThePairByBlocksThatDecodeBackToTheSource) {
    const CompressCase c = GetParam();
    PairWorld w;
    MakeArgbTexture(w, kPair, c.width, c.height, c.pixel, kWork);
    const uint32_t old_header = w.W(kPair + dt::kHeaderWord), old_data = w.W(kPair + dt::kDataWord);
    const auto free_before = memory::testing::FreeRanges();

    w.Call(&sub_820ED090, {c.width, c.height, kPair + dt::kHeaderWord, kPair + dt::kDataWord});

    const uint32_t header = w.W(kPair + dt::kHeaderWord), data = w.W(kPair + dt::kDataWord);
    ASSERT_NE(header, 0u);
    ASSERT_NE(header, old_header);
    EXPECT_FALSE(PhysicalBlock(old_data));
    EXPECT_TRUE(PhysicalBlock(data));
    // The pages: the new header's taken, the old header's given back.
    const auto after = memory::testing::FreeRanges();
    EXPECT_FALSE(memory::IsPages(old_header));
    EXPECT_TRUE(memory::IsPages(header));
    uint64_t free_bytes_before = 0, free_bytes_after = 0;
    for (const auto& r : free_before) free_bytes_before += r.second;
    for (const auto& r : after) free_bytes_after += r.second;
    EXPECT_EQ(free_bytes_after, free_bytes_before);

    EXPECT_EQ(graphics::TextureFetch::Read(w.image_.base(), header).Format(),
              dt::kFormatLinearCompressed & 0x3F);
    EXPECT_EQ(w.W(header + graphics::texture_header::kFetch + 4) & 0xFF, dt::kFormatLinearCompressed & 0xFF);
    const Level0 level = ReadLevel0(w, header, kWork);
    EXPECT_EQ(level.width, c.width);
    EXPECT_EQ(level.height, c.height);
    uint32_t worst = 0;
    for (uint32_t y = 0; y < c.height; ++y) {
        for (uint32_t x = 0; x < c.width; ++x) {
            const Rgba got = DecodeTexel(w, level.bits, level.pitch, x, y);
            const Rgba want = Argb(c.pixel(x, y));
            const uint32_t gaps[] = {got.a > want.a ? got.a - want.a : want.a - got.a,
                                     got.r > want.r ? got.r - want.r : want.r - got.r,
                                     got.g > want.g ? got.g - want.g : want.g - got.g,
                                     got.b > want.b ? got.b - want.b : want.b - got.b};
            worst = std::max(worst, *std::max_element(std::begin(gaps), std::end(gaps)));
        }
    }
    EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Sources, CompressTest,
                         ::testing::Values(CompressCase{"Checker2x2", 2, 2, &Checker, 0},
                                           CompressCase{"Gradient32x32", 32, 32, &Gradient, 16},
                                           CompressCase{"Distinct17x9", 17, 9, &Distinct, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DynamicTextureCompress, APairWithoutATextureStaysAsItIs) {
    PairWorld w;
    w.PutW(kPair + dt::kHeaderWord, 0);
    w.PutW(kPair + dt::kDataWord, 0x12345678);
    const auto free_before = memory::testing::FreeRanges();
    w.Call(&sub_820ED090, {16, 16, kPair + dt::kHeaderWord, kPair + dt::kDataWord});
    EXPECT_EQ(w.W(kPair + dt::kHeaderWord), 0u);
    EXPECT_EQ(w.W(kPair + dt::kDataWord), 0x12345678u);
    EXPECT_EQ(memory::testing::FreeRanges(), free_before);
}

TEST(DynamicTextureCompress, WhenTheNewTextureCannotBeMadeTheOldOneStays) {
    PairWorld w;
    MakeArgbTexture(w, kPair, 8, 8, &Checker, kWork);
    const uint32_t old_header = w.W(kPair + dt::kHeaderWord), old_data = w.W(kPair + dt::kDataWord);
    w.fakes_.BindBody(calls::kPhysicalAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    test_support::LogFileCapture log;
    w.Call(&sub_820ED090, {8, 8, kPair + dt::kHeaderWord, kPair + dt::kDataWord});
    EXPECT_EQ(w.W(kPair + dt::kHeaderWord), old_header);
    EXPECT_EQ(w.W(kPair + dt::kDataWord), old_data);
    EXPECT_TRUE(memory::IsPages(old_header));
    EXPECT_TRUE(PhysicalBlock(old_data));
}

}  // namespace
}  // namespace dynamic_textures_test
