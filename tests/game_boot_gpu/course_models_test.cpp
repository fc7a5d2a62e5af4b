// The boot into a race of seven cars (game_boot/boot_render_world.h) with the
// course scenery's list models, and in the second boot the cars' slot-0
// models too, delivered as whole model files through the archive
// (support/course_models.h): each race frame's scenery and cars record the
// models' mesh entries, the render thread's replay hands their indexed draws
// to the device and the host renderer (support/renderer_pictures.h) is handed
// each one. The renderer for the process is the suite's (boot_pictures_test.cpp
// adds its environment).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "boot_render_world.h"
#include "graphics/passes/report_counters.h"
#include "race_frame_end.h"
#include "support/course_models.h"
#include "pictured_boot.h"
#include "support/renderer_pictures.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_boot_test;
namespace cm = test_support::course_models;
namespace rp = test_support::renderer_pictures;
using whole_race_gpu_test::GpuFrame;

// Enough logic passes for the race's scene and scenery to draw some frames
// (the race's scene is built some 10 frames in).
constexpr uint32_t kRaceTicks = 30;
// The scenery's list views (view table entries 3 to 5), each drawing model
// list 0 whole. The view table is title data the world does not write: each
// of its entries names camera pass 0, whose colour surface the race's frame
// enables, so all three draw there.
constexpr uint32_t kListViews = 3;
// The race's scene draws four views (its view records are title data the
// world does not write: each names camera pass 0), each drawing every car
// with a vehicle that lies in front of the view: four of the seven have a
// vehicle, and the chase view's eye sits a few metres behind the followed
// car on the ring, so the car a quarter of the ring behind it (its origin's
// w below the cars' near w) is not drawn from the second drawing frame on:
// three.
constexpr uint32_t kSceneViews = 4, kCarsWithVehicles = 4, kCarsDrawn = 3;

using ModelBoot = game_boot_gpu_test::PicturedBoot;
using game_boot_gpu_test::ExpectAWholeBoot;

ModelBoot Boot(bool car_models) {
    return game_boot_gpu_test::RunPicturedBoot({.race_ticks = kRaceTicks,
                                                .quads_on_the_render_list = true,
                                                .drawer_shaders = true,
                                                .course_models = true,
                                                .car_models = car_models});
}

const ModelBoot& WithModels() {
    static const ModelBoot boot = Boot(false);
    return boot;
}

const ModelBoot& WithCars() {
    static const ModelBoot boot = Boot(true);
    return boot;
}

// The draws of a frame the renderer was handed beside its inline draws.
uint64_t IndexedDraws(const ModelBoot& boot, size_t j) {
    const GpuFrame& gpu = boot.gpu[j];
    const uint64_t handed = gpu.drawn + gpu.failed + gpu.invisible;
    return handed - boot.run.frames[boot.pass_of[j]].inline_draws.size();
}

std::string Reasons(const GpuFrame& gpu) {
    std::string text;
    for (size_t r = 0; r < gpu.failed_by_reason.size(); ++r)
        if (gpu.failed_by_reason[r] != 0)
            text += std::string(native::kDrawFailureNames[r]) + " " + std::to_string(gpu.failed_by_reason[r]) + "; ";
    return text;
}

// The course's index counts, in the order the list views and entries draw.
std::vector<uint32_t> CourseCounts() {
    std::vector<uint32_t> counts;
    for (uint32_t view = 0; view < kListViews; ++view)
        for (const cm::DrawnModel& m : cm::SmallCourseModels())
            for (const uint32_t triangles : m.triangles) counts.push_back(3 * triangles);
    return counts;
}

// The boot's race frames: none refuses a draw or leaves one out; from the
// first that draws a model on (the models' loads end a few frames in), the
// renderer is handed `handed(n)` draws beside the inline ones in the n-th
// drawing frame (from 0), each a triangle list onto a colour target, and
// `check` gets their index counts in order with n.
void ExpectDrawingRaceFrames(const ModelBoot& boot, const std::function<size_t(size_t)>& handed,
                             const std::function<void(const std::vector<uint32_t>&, size_t)>& check) {
    size_t race_frames = 0, drawing = 0;
    for (size_t j = 0; j < boot.gpu.size(); ++j) {
        const size_t k = boot.pass_of[j];
        if (!boot.run.passes[k].in_race) continue;
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        ++race_frames;
        EXPECT_EQ(boot.gpu[j].failed, 0u) << Reasons(boot.gpu[j]);
        EXPECT_EQ(boot.gpu[j].invisible, 0u);
        if (drawing == 0 && IndexedDraws(boot, j) == 0) continue;  // the models not loaded yet
        const size_t n = drawing++;
        EXPECT_EQ(IndexedDraws(boot, j), handed(n));
        std::vector<uint32_t> counts;
        for (const rp::DrawnWith& draw : boot.pictures[j].draws) {
            if (draw.inline_draw) continue;
            counts.push_back(draw.count);
            EXPECT_EQ(draw.primitive, cm::kTriangleList);
            EXPECT_TRUE(draw.colour_target);
        }
        check(counts, n);
    }
    EXPECT_GT(race_frames, kRaceTicks / 2);
    // The models' first frames come before their loads have ended.
    EXPECT_GE(drawing + 4, race_frames);
}

// Every race frame from the first one that draws the course on: the
// renderer is handed the list views' draws of the course model's mesh
// entries beside the frame's inline draws, none refused, and draws each
// from its buffers with its own index count, view after view, entry after
// entry.
TEST(BootCourseModels, EveryRaceFrameDrawsEachListViewsMeshEntriesWithTheirIndexCounts) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const ModelBoot& boot = WithModels();
    ASSERT_NO_FATAL_FAILURE(ExpectAWholeBoot(boot));
    const std::vector<uint32_t> course = CourseCounts();
    ExpectDrawingRaceFrames(
        boot, [&](size_t) { return course.size(); },
        [&](const std::vector<uint32_t>& counts, size_t) { EXPECT_EQ(counts, course); });
}

// The cars' slot-0 parts: each race frame from the first that draws them
// on hands the renderer, for every car drawn in every scene view, the
// indexed draws of the slot-0 parts the slot model's node table names (each
// with its part's own index count, none refused); the parts no node names
// draw nothing; and the course's draws are as they are without the cars.
// The first drawing frame draws every car with a vehicle; from the next on
// the car behind the chase view's eye is left out.
TEST(BootCarModels, EveryRaceFrameDrawsEachCarsNamedSlot0PartsBesideTheCourse) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const ModelBoot& boot = WithCars();
    ASSERT_NO_FATAL_FAILURE(ExpectAWholeBoot(boot));
    const std::vector<uint32_t> course = CourseCounts();
    const auto cars_of = [](uint32_t cars_drawn) {  // the cars' index counts, sorted
        std::vector<uint32_t> cars;
        for (uint32_t n = 0; n < cars_drawn * kSceneViews; ++n)
            for (const uint32_t part : BootRenderSettings{}.car_parts_named)
                cars.push_back(3 * cm::CarPartTriangles(part));
        std::sort(cars.begin(), cars.end());
        return cars;
    };
    const std::vector<uint32_t> first = cars_of(kCarsWithVehicles), later = cars_of(kCarsDrawn);
    const auto cars_in = [&](size_t n) -> const std::vector<uint32_t>& { return n == 0 ? first : later; };
    ExpectDrawingRaceFrames(
        boot, [&](size_t n) { return course.size() + cars_in(n).size(); },
        [&](const std::vector<uint32_t>& counts, size_t n) {
            std::vector<uint32_t> course_counts, car_counts;
            for (const uint32_t count : counts)
                (std::find(course.begin(), course.end(), count) != course.end() ? course_counts : car_counts)
                    .push_back(count);
            EXPECT_EQ(course_counts, course);
            std::sort(car_counts.begin(), car_counts.end());
            EXPECT_EQ(car_counts, cars_in(n));
        });
}

}  // namespace QEL_TEST_UNIT
}  // namespace
