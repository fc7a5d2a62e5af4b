// Destruction by kind: what is freed, with which attributes, and what a
// surface gives back.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graphics_creation/creation_fixture.h"

namespace creation_test {
namespace {
namespace QEL_TEST_UNIT {

// Each test places a resource header in the guest image, by hand or through a creation, runs the
// destruction or release on it, and reads back the arena's free log and live count. The
// parameterised cases pin down which words of the header count as data for each kind and in what
// order they are freed. The remaining tests cover tiles given back, a kind left to the title's
// body, and a release that ends in destruction.
constexpr uint32_t kResource = kScratch + 0x600;

using Frees = std::vector<std::pair<uint32_t, uint32_t>>;

// Log entries are 8 bytes, address first and attributes second. They are copied in log order, so
// comparing two lists also checks that data is freed before the header.
Frees FreesOf(const GuestImage& image) {
    Frees out;
    const uint32_t n = image.Read<uint32_t>(arena::kFrees);
    for (uint32_t i = 0; i < n; ++i) {
        out.emplace_back(image.Read<uint32_t>(arena::kFreeLog + 8 * i), image.Read<uint32_t>(arena::kFreeLog + 8 * i + 4));
    }
    return out;
}

struct DestroyCase {
    const char* name;
    uint32_t common;
    std::vector<std::pair<uint32_t, uint32_t>> words;  // offset, value
    Frees frees;
};

void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }

class DestroyTest : public CreationTest, public testing::WithParamInterface<DestroyCase> {};

constexpr uint32_t kData = 0x40700000u;
constexpr uint32_t kMips = 0x40780000u;
constexpr uint32_t kFreeData = 0xB1800000u;
constexpr uint32_t kFreeHeader = 0x24800000u;

TEST_P(DestroyTest, FreesTheDataOfItsKindThenTheHeader) {
    const DestroyCase& c = GetParam();
    image_.Write<uint32_t>(kResource, c.common);
    // Offsets are in bytes from the header.
    for (const auto& [offset, value] : c.words) image_.Write<uint32_t>(kResource + offset, value);
    const BothRuns runs = Both(Registers({kResource}), &sub_822A6210);
    EXPECT_EQ(FreesOf(runs.native_image), c.frees);
}

// The low four bits of the first word choose the kind: 0x00100001 is kind 1. A vertex buffer's
// word 0x40700003 is freed as 0x40700000, while an index buffer's 0x40700002 is freed unchanged.
// Kind 5 has a word at 24 too, yet only its header is freed.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DestroyTest,
    testing::Values(
        DestroyCase{"a_vertex_buffer_frees_its_data_without_the_low_bits", 0x00100001, {{24, kData | 3}},
                    {{kData, kFreeData}, {kResource, kFreeHeader}}},
        DestroyCase{"an_index_buffer_frees_its_data_word", 0x00100002, {{24, kData + 2}},
                    {{kData + 2, kFreeData}, {kResource, kFreeHeader}}},
        DestroyCase{"kind_7_frees_the_word_at_24", 7, {{24, kData}}, {{kData, kFreeData}, {kResource, kFreeHeader}}},
        DestroyCase{"kind_8_frees_the_word_at_24", 8, {{24, kData}}, {{kData, kFreeData}, {kResource, kFreeHeader}}},
        DestroyCase{"a_texture_frees_base_then_mips",
                    0x00100003,
                    {{32, kData | 0x86}, {48, kMips | 0x200}},
                    {{kData, kFreeData}, {kMips, kFreeData}, {kResource, kFreeHeader}}},
        DestroyCase{"kind_6_frees_the_word_at_48", 6, {{48, kData}}, {{kData, kFreeData}, {kResource, kFreeHeader}}},
        DestroyCase{"a_level_surface_frees_only_its_header", 0x40100004, {{24, kScratch}, {32, 1}},
                    {{kResource, kFreeHeader}}},
        DestroyCase{"kind_5_frees_only_its_header", 5, {{24, kData}}, {{kResource, kFreeHeader}}}));

TEST_F(CreationTest, AnEdramSurfaceGivesItsTilesBack) {
    BothRuns made = Both(Registers({1280, 720, 0x86, 0, 0}), &sub_822A5E28);
    const uint32_t surface = static_cast<uint32_t>(made.native.r3);
    // Both leaves its result in the returned image, so the surface exists for the second run only
    // once that image becomes image_.
    image_ = std::move(made.native_image);
    const BothRuns runs = Both(Registers({surface}), &sub_822A6210);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(kEdramRecord + graphics::edram::map::kFreeUnits),
              graphics::edram::kUnitCount);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(arena::kLive), 0u);
}

TEST_F(CreationTest, AKind9ResourceIsTheTitlesToDestroy) {
    int bodies = 0;
    // The bound body only counts calls and frees nothing, so an empty free log shows the native
    // side did not touch the kind 9 resource.
    fakes_.BindBody(0x822A6210, [&](PPCContext&, uint8_t*) { ++bodies; });
    image_.Write<uint32_t>(kResource, 9);
    Native(Registers({kResource}), &sub_822A6210);
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(image_.Read<uint32_t>(arena::kFrees), 0u);
    image_.Write<uint32_t>(kResource, 1);
    Native(Registers({kResource}), &sub_822A6210);
    EXPECT_EQ(bodies, 1) << "kind 1 is destroyed natively";
}

// Release at zero reaches the native destruction.
TEST_F(CreationTest, TheLastReleaseDestroysNatively) {
    const uint32_t buffer = static_cast<uint32_t>(Native(Registers({0x40, 0}), &sub_822A6830).r3);
    Native(Registers({buffer}), &sub_822A67B0);
    EXPECT_EQ(image_.Read<uint32_t>(arena::kLive), 0u);
    // One release is enough after creation, and the two frees are the data and the header.
    EXPECT_EQ(image_.Read<uint32_t>(arena::kFrees), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace creation_test
