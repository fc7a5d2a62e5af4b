// Clears and tiling starts over recording fakes: the barriers and clears a
// clear record gives, what it counts, and a tiling start's switch to tiled
// targets cleared with the title's clear value, logged once per tile array.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "graphics/renderer_layout/tiling_record.h"
#include "passes/target_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::kColorSurface;
using passes_test::kDepthSurface;
using passes_test::TargetFixture;
using Strings = std::vector<std::string>;

// Clear records start here and tiling records 0x10000 bytes higher, so the two records of 280
// bytes used at most stay clear of the tiling data.
constexpr uint32_t kRecords = test_support::kScratch + 0x30000u;
// Distance from one record to the next in an array. The last word written sits at 276, so a record
// ends at 280, exactly where its successor begins.
constexpr uint32_t kClearRecordSize = 280;

// Values of one clear record, with defaults that let a case name just the words it changes.
// Designated initializers must keep the order of these fields. The default stencil 0x1234 keeps
// its low byte 0x34, which is 52 in the expected texts.
struct ClearWords {
    uint32_t rectangles = 0;
    uint32_t flags = 0;
    uint32_t argb = 0xFF336699u;  // R 0.2, G 0.4, B 0.6, A 1
    float depth = 0.5f;
    uint32_t stencil = 0x1234;  // the low 8 bits are used: 52
};

// Lays out a record at guest address `at`. Bytes 12 to 267 are left as they were, so no
// expectation here may depend on them.
void WriteClear(const test_support::GuestImage& image, uint32_t at, const ClearWords& w) {
    image.Write<uint32_t>(at + 0, 0xDEADBEEFu);  // not read
    image.Write<uint32_t>(at + 4, w.rectangles);
    image.Write<uint32_t>(at + 8, w.flags);
    image.Write<uint32_t>(at + 268, w.argb);
    // The depth is stored by its bit pattern, not converted to an integer: 0.5f goes in as
    // 0x3F000000.
    image.Write<uint32_t>(at + 272, std::bit_cast<uint32_t>(w.depth));
    image.Write<uint32_t>(at + 276, w.stencil);
}

// The targets exist already and were last read by shaders, so each clear
// shows its own barrier.
class ClearFixture : public TargetFixture {
protected:
    // Surfaces must be bound before the targets are looked up, and colour is looked up before
    // depth because the expected texts name them as images 1 and 2. The layouts are then set by
    // hand to the state that the first barrier of a clear has to leave.
    ClearFixture() {
        BindStandardSurfaces();
        color_ = state_.GetTarget(cmd_, image_.base(), kColorSurface, false);
        depth_ = state_.GetTarget(cmd_, image_.base(), kDepthSurface, true);
        color_->layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        depth_->layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        // Drops whatever making the targets recorded, so a test sees just the commands of its own
        // clear.
        vk_.ClearCommands();
    }
    native::Target* color_ = nullptr;  // image 1
    native::Target* depth_ = nullptr;  // image 2
};

// One record and what it must produce. `with_rectangles` counts records that have rectangles, not
// the rectangles: a record with 3 adds 1. `targets_1_to_3` likewise rises by one per record, even
// when flags 0x3F name several of those targets.
struct ClearCase {
    const char* name;
    ClearWords words;
    Strings recorded;
    uint64_t with_rectangles;
    uint64_t targets_1_to_3;
};

class ClearTest : public ClearFixture, public testing::WithParamInterface<ClearCase> {};

// The counts are compared as absolute values, so they rely on the fixture starting from zero for
// each case. The last argument of AfterClear is the number of records to read from kRecords on.
TEST_P(ClearTest, RecordsTheClearsItsFlagsAskFor) {
    const ClearCase& c = GetParam();
    WriteClear(image_, kRecords, c.words);
    passes_.AfterClear(cmd_, image_.base(), kRecords, 1);
    EXPECT_EQ(vk_.Texts(), c.recorded);
    EXPECT_EQ(state_.stats.clears, 1u);
    EXPECT_EQ(state_.stats.clears_with_rectangles, c.with_rectangles);
    EXPECT_EQ(state_.stats.draws_targets_1_to_3, c.targets_1_to_3);
}

// Bit 0x1 clears colour, 0x10 depth and 0x20 stencil, so 0x30 clears both aspects with one
// command. The barrier names depth and stencil even when one aspect is cleared, since the image
// changes layout as a whole. The clear value is likewise recorded whole, (0.5,52), whichever
// aspect it is used for. 0xFFFFFFC0 sets the bits above the lowest six and must give no command.
INSTANTIATE_TEST_SUITE_P(
    Records, ClearTest,
    testing::Values(ClearCase{"RenderTarget0ClearsItsColour",
                              {.flags = 0x1},
                              {"barrier 1 SHADER_READ->TRANSFER_DST color", "clear color 1 (0.2,0.4,0.6,1)"},
                              0,
                              0},
                    ClearCase{"RenderTarget1ClearsNothingAndCountsADrawWithTargets1To3", {.flags = 0x2}, {}, 0, 1},
                    ClearCase{"StencilAloneClearsOnlyTheStencilAspect",
                              {.flags = 0x20},
                              {"barrier 2 SHADER_READ->TRANSFER_DST depth+stencil", "clear stencil 2 (0.5,52)"},
                              0,
                              0},
                    ClearCase{"DepthAndStencilClearBothAspects",
                              {.flags = 0x30},
                              {"barrier 2 SHADER_READ->TRANSFER_DST depth+stencil", "clear depth+stencil 2 (0.5,52)"},
                              0,
                              0},
                    ClearCase{"RectanglesAreCountedAndTheWholeTargetCleared",
                              {.rectangles = 3, .flags = 0x10},
                              {"barrier 2 SHADER_READ->TRANSFER_DST depth+stencil", "clear depth 2 (0.5,52)"},
                              1,
                              0},
                    ClearCase{"EveryTargetAtOnce",
                              {.flags = 0x3F},
                              {"barrier 1 SHADER_READ->TRANSFER_DST color", "clear color 1 (0.2,0.4,0.6,1)",
                               "barrier 2 SHADER_READ->TRANSFER_DST depth+stencil", "clear depth+stencil 2 (0.5,52)"},
                              0,
                              1},
                    ClearCase{"HigherFlagBitsClearNothing", {.flags = 0xFFFFFFC0u}, {}, 0, 0}),
    [](const testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

// The second record lies one record size further on and has a colour of its own: 0xFF000000 gives
// (0,0,0,1) and 0x00FFFFFF gives (1,1,1,0), as alpha is the top byte. The first clear leaves the
// image in TRANSFER_DST, which is where the second barrier starts.
TEST_F(ClearFixture, EachRecordOfTheCommandIsDoneInOrder) {
    WriteClear(image_, kRecords, {.flags = 0x1, .argb = 0xFF000000u});
    WriteClear(image_, kRecords + kClearRecordSize, {.rectangles = 1, .flags = 0x1, .argb = 0x00FFFFFFu});
    passes_.AfterClear(cmd_, image_.base(), kRecords, 2);
    EXPECT_EQ(vk_.Texts(), (Strings{"barrier 1 SHADER_READ->TRANSFER_DST color", "clear color 1 (0,0,0,1)",
                                    "barrier 1 TRANSFER_DST->TRANSFER_DST color", "clear color 1 (1,1,1,0)"}));
    EXPECT_EQ(state_.stats.clears, 2u);
    EXPECT_EQ(state_.stats.clears_with_rectangles, 1u);
}

// Two clears of one image are two transfer writes: the second waits for the
// first's, by a barrier from transfer writes to transfer writes, for each
// aspect the target has.
TEST_F(ClearFixture, AClearAfterAClearOfTheSameTargetWaitsForTheFirstWrite) {
    // 0x31 is colour, depth and stencil together. The two clears come from separate AfterClear
    // calls, so the layout reached by the first must be remembered in the target between calls.
    WriteClear(image_, kRecords, {.flags = 0x31});
    passes_.AfterClear(cmd_, image_.base(), kRecords, 1);
    vk_.ClearCommands();
    passes_.AfterClear(cmd_, image_.base(), kRecords, 1);
    ASSERT_EQ(vk_.Texts(), (Strings{"barrier 1 TRANSFER_DST->TRANSFER_DST color", "clear color 1 (0.2,0.4,0.6,1)",
                                    "barrier 2 TRANSFER_DST->TRANSFER_DST depth+stencil",
                                    "clear depth+stencil 2 (0.5,52)"}));
    // Commands 0 and 2 are the barriers of the colour and depth targets; 1 and 3 are the clears.
    // The layout does not change here, so the stages and access masks are what order the two
    // writes.
    for (size_t i : {size_t{0}, size_t{2}}) {
        const passes_test::RecordedCommand& barrier = vk_.commands()[i];
        EXPECT_EQ(barrier.src_stage, VkPipelineStageFlags{VK_PIPELINE_STAGE_TRANSFER_BIT});
        EXPECT_EQ(barrier.dst_stage, VkPipelineStageFlags{VK_PIPELINE_STAGE_TRANSFER_BIT});
        EXPECT_EQ(barrier.src_access, VkAccessFlags{VK_ACCESS_TRANSFER_WRITE_BIT});
        EXPECT_EQ(barrier.dst_access, VkAccessFlags{VK_ACCESS_TRANSFER_WRITE_BIT});
        // Both families ignored means the barrier hands no queue ownership over.
        EXPECT_EQ(barrier.queue_src, VK_QUEUE_FAMILY_IGNORED);
        EXPECT_EQ(barrier.queue_dst, VK_QUEUE_FAMILY_IGNORED);
    }
    EXPECT_EQ(color_->layout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
}

// Vulkan allows image clear commands only outside a rendering instance, so the end must be
// recorded before the barrier and the clear, and the flag dropped with it.
TEST_F(ClearFixture, AClearEndsAnOpenRenderingFirst) {
    state_.rendering_active = true;
    WriteClear(image_, kRecords, {.flags = 0x1});
    passes_.AfterClear(cmd_, image_.base(), kRecords, 1);
    // Stops the test here if nothing was recorded, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(vk_.Texts().empty());
    EXPECT_EQ(vk_.Texts().front(), "end rendering");
    EXPECT_FALSE(state_.rendering_active);
}

// `clears` counts records handled, not clear commands, so it still rises when neither surface
// gives a target.
TEST_F(ClearFixture, NoBoundSurfaceClearsNothingButIsCounted) {
    Bind(0, 0);
    WriteClear(image_, kRecords, {.flags = 0x3F});
    passes_.AfterClear(cmd_, image_.base(), kRecords, 1);
    EXPECT_TRUE(vk_.Texts().empty());
    EXPECT_EQ(state_.stats.clears, 1u);
}

// A depth outside [0, 1] is invalid for the device; the guest's value is
// brought into range.
struct DepthCase {
    // `asked` is the guest's value and `cleared` the depth that must reach the command.
    const char* name;
    float asked;
    float cleared;
};

class ClearDepthTest : public ClearFixture, public testing::WithParamInterface<DepthCase> {};

// Flag 0x10 alone records a barrier and then one clear, so command 1 holds the depth. Exact
// comparison works because the expected values 0, 0.25 and 1 are exact floats.
TEST_P(ClearDepthTest, IsClearedAtADepthTheDeviceTakes) {
    WriteClear(image_, kRecords, {.flags = 0x10, .depth = GetParam().asked});
    passes_.AfterClear(cmd_, image_.base(), kRecords, 1);
    ASSERT_EQ(vk_.commands().size(), 2u);
    EXPECT_EQ(vk_.commands()[1].depth_stencil.depth, GetParam().cleared);
}

// NaN compares false with both bounds, so a plain clamp would let it through; it must come out as
// 0.
INSTANTIATE_TEST_SUITE_P(Depths, ClearDepthTest,
                         testing::Values(DepthCase{"Zero", 0.0f, 0.0f}, DepthCase{"One", 1.0f, 1.0f},
                                         DepthCase{"Inside", 0.25f, 0.25f}, DepthCase{"AboveOne", 2.0f, 1.0f},
                                         DepthCase{"BelowZero", -1.0f, 0.0f},
                                         DepthCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0.0f}),
                         [](const testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

// Tiling.

constexpr uint32_t kTilingRecord = test_support::kScratch + 0x40000u;
// The tile array follows 0x1000 bytes after the tiling record, room for 256 tiles of 16 bytes.
constexpr uint32_t kTiles = test_support::kScratch + 0x41000u;
// The title's clear value: 0.75, which no default or hard-coded copy holds.
constexpr uint32_t kClearBits = 0x3F400000u;

// Unlike the clear fixture, this one makes no targets beforehand. Image numbers therefore depend
// on the test: the tiled colour target is image 2 where an untiled one was made first, and image 1
// otherwise.
class TilingTest : public TargetFixture {
protected:
    TilingTest() {
        BindStandardSurfaces();
        image_.Write<uint32_t>(native::kTilingClearValue, kClearBits);
    }
    // The record holds flags, the tile count and the guest address of the tile array, in that
    // order.
    void WriteTiling(uint32_t flags, uint32_t count, uint32_t tiles) {
        image_.Write<uint32_t>(kTilingRecord + 0, flags);
        image_.Write<uint32_t>(kTilingRecord + 4, count);
        image_.Write<uint32_t>(kTilingRecord + 8, tiles);
    }
    // Writes tile `i`, counted from 0, as four signed words: left, top, right and bottom.
    void WriteTile(uint32_t i, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        image_.Write<int32_t>(kTiles + 16 * i + 0, x1);
        image_.Write<int32_t>(kTiles + 16 * i + 4, y1);
        image_.Write<int32_t>(kTiles + 16 * i + 8, x2);
        image_.Write<int32_t>(kTiles + 16 * i + 12, y2);
    }
};

// The extent is the furthest right and bottom edge over the tiles: 1280 wide, and 2800 high from
// the second tile. While tiling is active the same surface must give another target, and after
// EndTiling the untiled one again.
TEST_F(TilingTest, ATilingStartClearsTiledTargetsApartFromTheUntiledOnes) {
    native::Target* untiled = state_.GetTarget(cmd_, image_.base(), kColorSurface, false);  // image 1
    vk_.ClearCommands();
    // Two tiles reaching 1280 x 2800: taller than the untiled target's 2048.
    WriteTiling(0x2, 2, kTiles);
    WriteTile(0, 0, 0, 1280, 1400);
    WriteTile(1, 0, 1400, 1280, 2800);
    state_.rendering_active = true;
    passes_.BeginTiling(cmd_, image_.base(), kTilingRecord);

    EXPECT_TRUE(state_.tiling_active);
    EXPECT_EQ(state_.tiling_extent, (native::Extent{1280, 2800}));
    EXPECT_EQ(state_.stats.tilings, 1u);
    EXPECT_EQ(vk_.Texts(), (Strings{"end rendering",
                                    // the tiled colour target, made and cleared, then the title's clear
                                    "barrier 2 UNDEFINED->TRANSFER_DST color", "clear color 2 (0,0,0,0)",
                                    "barrier 2 TRANSFER_DST->TRANSFER_DST color", "clear color 2 (0.75,0.75,0.75,0.75)",
                                    // the tiled depth target
                                    "barrier 3 UNDEFINED->TRANSFER_DST depth+stencil", "clear depth+stencil 3 (1,0)",
                                    "barrier 3 TRANSFER_DST->TRANSFER_DST depth+stencil",
                                    "clear depth+stencil 3 (0.75,0)"}));

    native::Target* tiled = state_.GetTarget(cmd_, image_.base(), kColorSurface, false);
    ASSERT_NE(tiled, nullptr);
    EXPECT_NE(tiled, untiled);
    EXPECT_EQ(tiled->height, 2800u);
    EXPECT_EQ(Lines("color target: EDRAM base 0, pitch 1280, MSAA 0, format 0; 1280x2800 (tiled) (1280x2800 drawn)"),
              1u);

    passes_.EndTiling();
    EXPECT_FALSE(state_.tiling_active);
    EXPECT_EQ(state_.GetTarget(cmd_, image_.base(), kColorSurface, false), untiled);
}

// The flags are logged in hex and the clear value as its bits in decimal, 1061158912 for 0.75. The
// repeated start adds no line but still counts, hence 3 tilings against 2 lines.
TEST_F(TilingTest, TheStartIsLoggedOncePerTileArrayAndCount) {
    WriteTiling(0xA5, 1, kTiles);
    WriteTile(0, 0, 0, 640, 360);
    const std::string line = "native renderer: begin tiling: flags A5, 1 tiles: 0,0-640,360; clear color and Z " +
                             std::to_string(kClearBits);
    passes_.BeginTiling(cmd_, image_.base(), kTilingRecord);
    passes_.EndTiling();
    passes_.BeginTiling(cmd_, image_.base(), kTilingRecord);
    EXPECT_EQ(Lines(line), 1u);
    // Another count over the same array is another start.
    WriteTiling(0xA5, 2, kTiles);
    WriteTile(1, 640, 0, 1280, 360);
    passes_.BeginTiling(cmd_, image_.base(), kTilingRecord);
    EXPECT_EQ(Lines("native renderer: begin tiling:"), 2u);
    EXPECT_EQ(state_.stats.tilings, 3u);
}

// Measuring stops at 16 tiles, and addresses wrap at 32 bits: tile 1, counted from 0, is at
// 0xFFFFFFF0 + 16 = 0, so tile 15 is at 16 * 14. Were tile 16 measured, the width would be 9000
// instead of 700. The log still prints the count as the guest gave it.
TEST_F(TilingTest, AHugeTileCountAtTheTopOfMemoryMeasuresSixteenTilesAcrossTheWrap) {
    // The array starts in the last tile below 2^32; tiles 1 to 15 are at 0.
    constexpr uint32_t kTop = 0xFFFFFFF0u;
    WriteTiling(0, 0xFFFFFFFFu, kTop);
    image_.Write<int32_t>(kTop + 8, 100);
    image_.Write<int32_t>(kTop + 12, 50);
    image_.Write<int32_t>(16 * 14 + 8, 700);  // tile 15
    image_.Write<int32_t>(16 * 14 + 12, 400);
    image_.Write<int32_t>(16 * 15 + 8, 9000);  // tile 16: not measured
    passes_.BeginTiling(cmd_, image_.base(), kTilingRecord);
    EXPECT_EQ(state_.tiling_extent, (native::Extent{700, 400}));
    EXPECT_EQ(Lines("native renderer: begin tiling: flags 0, 4294967295 tiles: 0,0-100,50"), 1u);
}

// Each target takes four commands: barrier and clear on being made, then barrier and clear with
// the title's value. Command 3 is thus the title's colour clear and command 7 its depth clear.
// Colour keeps 2.0, while depth is limited to 1.
TEST_F(TilingTest, AClearValueAboveOneClearsColourWithItAndDepthToOne) {
    image_.Write<uint32_t>(native::kTilingClearValue, 0x40000000u);  // 2.0
    WriteTiling(0, 0, 0);
    passes_.BeginTiling(cmd_, image_.base(), kTilingRecord);
    ASSERT_EQ(vk_.commands().size(), 8u);
    EXPECT_EQ(vk_.Texts()[3], "clear color 1 (2,2,2,2)");
    EXPECT_EQ(vk_.commands()[7].depth_stencil.depth, 1.0f);
}

// A count of 4 with a null array address gives a 0 x 0 extent, yet tiling becomes active and both
// targets still get their four commands.
TEST_F(TilingTest, WithoutTilesTheExtentIsEmptyAndTheSurfacesAreStillCleared) {
    WriteTiling(0, 4, 0);
    passes_.BeginTiling(cmd_, image_.base(), kTilingRecord);
    EXPECT_TRUE(state_.tiling_active);
    EXPECT_EQ(state_.tiling_extent, (native::Extent{0, 0}));
    EXPECT_EQ(vk_.Texts().size(), 8u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
