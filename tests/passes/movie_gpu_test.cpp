// Movie frames on the software device: YCbCr planes drawn into render target
// 0 read back as the RGB of the limited-range conversion, over the first
// 1280 x 720 texels only; one pipeline per target format and sample count;
// a new plane size makes new slots while the replaced ones stay alive until
// no frame in flight can use them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/state.h"
#include "guest/byte_order.h"
#include "passes/headless_device.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::InitializedPasses;
using passes_test::PassesGuestBase;
using passes_test::RunCommands;
using Texel = std::array<float, 4>;

// This file's records in the shared guest image; the EDRAM bases are this
// file's own, so no other test shares a target.
constexpr uint32_t kArea = 0x4C000000u;
constexpr uint32_t kDevice = kArea;
constexpr uint32_t kHalfFloatTarget = kArea + 0x1000;   // pitch 320, 16:16:16:16 float, tile 1200: 320 x 1696
constexpr uint32_t kFourSampleTarget = kArea + 0x1040;  // the same with 4 samples
constexpr uint32_t kBytesTarget = kArea + 0x1080;       // pitch 320, 8:8:8:8

void Write(uint32_t address, uint32_t value) { guest::store_be<uint32_t>(PassesGuestBase(), address, value); }

void WriteSurface(uint32_t at, uint32_t pitch, uint32_t msaa, uint32_t format, uint32_t edram_base) {
    Write(at + 24, pitch | msaa << 16);
    Write(at + 28, edram_base | format << 16);
}

// The limited-range conversion, on the plane bytes.
Texel Rgb(uint8_t y8, uint8_t cb8, uint8_t cr8) {
    const float y = 1.164383f * (y8 / 255.0f - 0.0625f);
    const float cb = cb8 / 255.0f - 0.5f;
    const float cr = cr8 / 255.0f - 0.5f;
    return {y + 1.792652f * cr, y - 0.213238f * cb - 0.533004f * cr, y + 2.112418f * cb, 1.0f};
}

// Planes whose left and right halves of Y, top and bottom halves of Cb, and
// one Cr differ, so the read-back shows where each plane landed.
struct Planes {
    uint32_t width, height;
    std::vector<uint8_t> y, cb, cr;
    Planes(uint32_t w, uint32_t h, uint8_t left, uint8_t right, uint8_t top, uint8_t bottom, uint8_t cr_value)
        : width(w), height(h), y(size_t{w} * h), cb(size_t{w / 2} * (h / 2)), cr(size_t{w / 2} * (h / 2), cr_value) {
        for (uint32_t r = 0; r < h; ++r)
            for (uint32_t c = 0; c < w; ++c) y[r * w + c] = c < w / 2 ? left : right;
        for (uint32_t r = 0; r < h / 2; ++r)
            for (uint32_t c = 0; c < w / 2; ++c) cb[r * (w / 2) + c] = r < h / 4 ? top : bottom;
    }
    native::Passes::MoviePlanes View() const { return {width, height, y.data(), cb.data(), cr.data()}; }
};

class MovieGpuTest : public testing::Test {
protected:
    void SetUp() override {
        passes_ = InitializedPasses();
        ASSERT_NE(passes_, nullptr) << passes_test::LogText();
        WriteSurface(kHalfFloatTarget, 320, 0, 7, 1200);
        WriteSurface(kFourSampleTarget, 320, 2, 7, 1200);
        WriteSurface(kBytesTarget, 320, 0, 0, 1200);
        BindTarget(kHalfFloatTarget);
    }
    native::Passes::State& state() { return passes_->state(); }
    void BindTarget(uint32_t surface) { Write(kDevice + graphics::device_state::kRenderTargets, surface); }
    bool Draw(const native::Passes::MoviePlanes& planes) {
        return RunCommands([&](VkCommandBuffer cmd) { passes_->DrawMovie(cmd, PassesGuestBase(), kDevice, planes); });
    }
    native::Target* Target(uint32_t surface) {
        native::Target* target = nullptr;
        EXPECT_TRUE(RunCommands(
            [&](VkCommandBuffer cmd) { target = state().GetTarget(cmd, PassesGuestBase(), surface, false); }));
        return target;
    }
    size_t LinesOf(const std::string& line) { return test_support::Occurrences(passes_test::LogText(), line); }

    native::Passes* passes_ = nullptr;
};

TEST_F(MovieGpuTest, APictureReadsBackAsTheLimitedRangeRgbOverTheFirst720Rows) {
    const Planes planes(64, 36, 200, 50, 100, 160, 140);
    ASSERT_TRUE(Draw(planes.View()));
    native::Target* target = Target(kHalfFloatTarget);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->host_width, 320u);
    ASSERT_GT(target->host_height, 720u);
    const VkExtent2D extent{target->host_width, target->host_height};
    const std::vector<Texel> texels = passes_test::ReadBackRgba16f(target->image.image, target->layout, extent);
    ASSERT_EQ(texels.size(), size_t{extent.width} * extent.height);

    // The drawn area is 320 x 720; each plane region's middle, away from
    // the edges where the linear filter blends neighbours.
    struct Probe {
        uint32_t x, y;
        Texel want;
    };
    const Probe probes[] = {
        {80, 180, Rgb(200, 100, 140)},
        {240, 180, Rgb(50, 100, 140)},
        {80, 540, Rgb(200, 160, 140)},
        {240, 540, Rgb(50, 160, 140)},
    };
    for (const Probe& p : probes) {
        const Texel& got = texels[size_t{p.y} * extent.width + p.x];
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(got[c], p.want[c], 4e-3) << "at " << p.x << "," << p.y << " channel " << c;
        }
    }
    // Below the drawn area the target keeps what it held.
    for (uint32_t y = 720; y < extent.height; y += 37) {
        ASSERT_EQ(texels[size_t{y} * extent.width + 5], (Texel{0, 0, 0, 0})) << "row " << y;
    }
}

// The movie binds its own pipeline and state: a draw after it must bind all
// of its own again, whatever the draw before the movie left.
TEST_F(MovieGpuTest, AMovieFrameLeavesTheNextDrawNothingToTakeAsAlreadyBound) {
    const Planes planes(64, 36, 200, 50, 100, 160, 140);
    state().last_draw.valid = true;
    ASSERT_TRUE(Draw(planes.View()));
    EXPECT_FALSE(state().last_draw.valid);
}

TEST_F(MovieGpuTest, EachTargetFormatAndSampleCountGetsOnePipelineMadeOnce) {
    const Planes planes(64, 36, 120, 120, 128, 128, 128);
    const uint64_t before = native::GpuMemory().pipelines.load();
    const size_t entries = state().movie_pipelines.size();
    ASSERT_TRUE(Draw(planes.View()));
    ASSERT_TRUE(Draw(planes.View()));
    BindTarget(kFourSampleTarget);
    ASSERT_TRUE(Draw(planes.View()));
    BindTarget(kBytesTarget);
    ASSERT_TRUE(Draw(planes.View()));
    ASSERT_TRUE(Draw(planes.View()));

    const native::Target* half_float = Target(kHalfFloatTarget);
    const native::Target* four_samples = Target(kFourSampleTarget);
    const native::Target* bytes = Target(kBytesTarget);
    ASSERT_TRUE(half_float && four_samples && bytes);
    ASSERT_EQ(four_samples->samples, VK_SAMPLE_COUNT_4_BIT);
    ASSERT_NE(bytes->format, half_float->format);
    const auto& pipelines = state().movie_pipelines;
    for (const native::Target* t : {half_float, four_samples, bytes}) {
        const auto found = pipelines.find({t->format, t->samples});
        ASSERT_NE(found, pipelines.end()) << "format " << t->format << " samples " << t->samples;
        EXPECT_NE(found->second, VK_NULL_HANDLE);
    }
    // At most three new ones (an earlier test may have made the first).
    EXPECT_LE(pipelines.size() - entries, 3u);
    EXPECT_EQ(native::GpuMemory().pipelines.load() - before, pipelines.size() - entries);
}

TEST_F(MovieGpuTest, OddPlanesHaveChromaOfTheIntegerHalvesAndAStagingBufferOfThreeHalves) {
    const Planes planes(641, 361, 90, 90, 128, 128, 128);
    ASSERT_TRUE(Draw(planes.View()));
    ASSERT_EQ(state().movie_slots.size(), state().frames);
    EXPECT_EQ(state().movie_plane_size, (native::Extent{641, 361}));
    for (const native::Passes::State::MovieSlot& slot : state().movie_slots) {
        EXPECT_NE(slot.cb.image, VK_NULL_HANDLE);
        EXPECT_GE(slot.staging_size, uint64_t{641} * 361 * 3 / 2);
    }
    EXPECT_GE(LinesOf("native renderer: movies drawn from 641x361 planes"), 1u);
}

TEST_F(MovieGpuTest, PlanesWithNothingToShowDrawAndMakeNothing) {
    const Planes some(64, 36, 90, 90, 128, 128, 128);
    ASSERT_TRUE(Draw(some.View()));
    const native::Extent size = state().movie_plane_size;
    const VkDescriptorSet set = state().movie_slots[0].set;
    const size_t retired = state().retired_movie_slots.size();
    for (const auto& [w, h] : {std::pair{0u, 0u}, {0u, 36u}, {64u, 0u}, {1u, 36u}, {64u, 1u}}) {
        const Planes none(w, h, 90, 90, 128, 128, 128);
        ASSERT_TRUE(Draw(none.View())) << w << "x" << h;
        EXPECT_EQ(state().movie_plane_size, size) << w << "x" << h;
    }
    EXPECT_EQ(state().movie_slots[0].set, set);
    EXPECT_EQ(state().retired_movie_slots.size(), retired);
    EXPECT_FALSE(state().movies_disabled);
}

TEST_F(MovieGpuTest, ANewPlaneSizeKeepsTheReplacedSlotsUntilTwoFramesHaveStarted) {
    const Planes first(96, 54, 30, 30, 128, 128, 128);
    const Planes second(128, 72, 220, 220, 128, 128, 128);
    const size_t lines_first = LinesOf("native renderer: movies drawn from 96x54 planes");
    const size_t lines_second = LinesOf("native renderer: movies drawn from 128x72 planes");
    ASSERT_TRUE(Draw(first.View()));
    state().frames_begun += 2;  // what this and earlier tests replaced goes
    ASSERT_TRUE(Draw(first.View()));
    ASSERT_TRUE(state().retired_movie_slots.empty());
    const VkDescriptorPool first_pool = state().movie_pool;
    const uint64_t pools = native::GpuMemory().descriptor_pools.load();

    // Both sizes in one frame's commands: the first draw's set and images
    // must outlive the change, since the commands run only after it.
    ASSERT_TRUE(RunCommands([&](VkCommandBuffer cmd) {
        passes_->DrawMovie(cmd, PassesGuestBase(), kDevice, first.View());
        passes_->DrawMovie(cmd, PassesGuestBase(), kDevice, second.View());
    }));
    ASSERT_EQ(state().retired_movie_slots.size(), 1u);
    EXPECT_EQ(state().retired_movie_slots[0].pool, first_pool);
    EXPECT_NE(state().retired_movie_slots[0].slots[0].y.image, VK_NULL_HANDLE);
    EXPECT_EQ(native::GpuMemory().descriptor_pools.load(), pools + 1);

    state().frames_begun += 1;  // the next frame: the replaced slots' frame may still run
    ASSERT_TRUE(Draw(second.View()));
    EXPECT_EQ(state().retired_movie_slots.size(), 1u);
    state().frames_begun += 1;  // its slot's fence has been waited for
    ASSERT_TRUE(Draw(second.View()));
    EXPECT_TRUE(state().retired_movie_slots.empty());
    EXPECT_EQ(native::GpuMemory().descriptor_pools.load(), pools);

    // The picture is the second movie's.
    native::Target* target = Target(kHalfFloatTarget);
    ASSERT_NE(target, nullptr);
    const auto texels =
        passes_test::ReadBackRgba16f(target->image.image, target->layout, {target->host_width, target->host_height});
    const Texel want = Rgb(220, 128, 128);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(texels[size_t{360} * target->host_width + 160][c], want[c], 4e-3);

    // Played again, the first size makes its slots once more.
    ASSERT_TRUE(Draw(first.View()));
    EXPECT_EQ(LinesOf("native renderer: movies drawn from 96x54 planes"), lines_first + 2);
    EXPECT_EQ(LinesOf("native renderer: movies drawn from 128x72 planes"), lines_second + 1);
    EXPECT_FALSE(state().movies_disabled);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
