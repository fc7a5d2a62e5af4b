// The whole course in motion: a course made by the real data load (the
// update fixture's areas and area table), its area lights and area models
// streamed in (or bound resident) by the real lists, bindings and pool
// object classes through the archive's stand-ins, 200 calls of
// Scenery::Update with two views moving across the course, the reads
// landing at once or one frame later; once all translated, and once with
// native_course_scenery flipped on a fixed schedule, between frames and at
// every read the update starts. Both runs leave the same guest words and
// answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "course_scenery/flags.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/car_scene.h"
#include "support/course_parts.h"
#include "support/differential.h"
#include "support/scenery_archive.h"
#include "update_scene.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
using test_support::GuestImage;
using test_support::course_scenery::SceneryArchive;
namespace tcs = test_support::course_scenery;
namespace cs = ::course_scenery;
namespace up = cs::update;
namespace rec = cs::record;
namespace lst = cs::list;
namespace cat = cs::catalogue;
namespace cfn = cs::class_fn;

constexpr int kFrames = 200;
constexpr uint32_t kReturn = 0x82100004u;

// Six areas in a row along x, with 1 to 3 objects each (12 model assets).
Layout Course(uint32_t mode) {
    Layout layout{.mode = mode};
    for (uint32_t a = 0; a < 6; ++a) {
        const float x = 150.0f * a;
        CourseArea area{Box(x, -40, x + 80, 40), {}};
        for (uint32_t i = 0; i < a % 3 + 1; ++i) area.objects.push_back({i, Box(x + 20 * i, -10, x + 20 * i + 15, 10)});
        layout.areas.push_back(area);
    }
    layout.views = {{160, -200, 0}, {160, 1000, 0}};
    return layout;
}

// The views' cameras at frame f: view 0 crosses the course left to right,
// view 1 right to left and back.
std::pair<float, float> Camera(uint32_t v, int f) {
    if (v == 0) return {-200.0f + 6.0f * f, 30.0f * std::sin(f / 10.0f)};
    return {1000.0f - 9.0f * (f < 120 ? f : 240 - f), 0.0f};
}

class WholeUpdate : public testing::TestWithParam<std::tuple<uint32_t, bool, ConstantSet>> {
protected:
    WholeUpdate() : scene(std::get<2>(GetParam()), Course(std::get<0>(GetParam()))) {
        // The built classes in place of the fixture's loads; each area's
        // lights a table of no groups (its read fits the data area the data
        // load sized), each model asset a model and a package.
        scene.data.s.UseBuiltClasses();
        scene.data.s.Put(cs::global::kCurrent, scene.Scenery());
        for (uint32_t list : {rec::kAreaList, rec::kObjectList}) {
            const uint32_t at = scene.Field(list + lst::kCatalogue);
            for (uint32_t i = 0; i < scene.Field(list + lst::kCapacity); ++i) {
                const uint32_t id = scene.data.Word(at + cat::kSize * i + cat::kResource);
                archive.Serve(id, list == rec::kAreaList
                                      ? tcs::Part::Packed("area lights", {tcs::LightTable({})}).bytes
                                      : tcs::AreaModelPart(tcs::AreaModelWord(id), true, id % 2 == 0).bytes);
            }
        }
        for (uint32_t callee : {cfn::kModelConstruct, cfn::kModelLoad, cfn::kPackageLoad, cfn::kModelUnload,
                                cfn::kPackageRelease, cfn::kModelDestruct, cs::fn::kResourcePackage})
            scene.data.s.Fake(callee);
    }

    struct Outcome {
        std::vector<uint64_t> answers;
        std::vector<uint32_t> listed;  // per frame: area items << 16 | object items
        std::vector<SceneryArchive::Request> requests;
    };

    // The 200 frames on `image`, the switch taken from `schedule` (one
    // character per change, in turn and repeated; empty: all translated).
    Outcome Run(const GuestImage& image, const std::string& schedule) {
        auto& flag = FLAGS_native_course_scenery_storage_();
        const bool before = flag.get();
        size_t turn = 0;
        auto next = [&] {
            if (!schedule.empty()) flag.set(schedule[turn++ % schedule.size()] == '1');
        };
        flag.set(false);
        archive.Reset();
        archive.on_request = next;
        scene.data.heap.Over(image);
        const bool later = std::get<1>(GetParam());
        Outcome out;
        for (int f = 0; f < kFrames; ++f) {
            for (uint32_t v = 0; v < 2; ++v) {
                const auto [x, z] = Camera(v, f);
                const uint32_t vp = UpdateScene::kViewports + 0x800 * v;
                image.Write<float>(vp + up::kCameraX, x);
                image.Write<float>(vp + up::kCameraZ, z);
            }
            next();
            out.answers.push_back(
                test_support::car_scene::RunAt(image, cs::update_fn::kUpdate, scene.Scenery(), 0, 0, 0, kReturn).r3);
            if (later) archive.DeliverAll(image);
            out.listed.push_back(image.Read<uint32_t>(scene.Scenery() + rec::kAreaList + lst::kCount) << 16 |
                                 image.Read<uint32_t>(scene.Scenery() + rec::kObjectList + lst::kCount));
        }
        archive.on_request = nullptr;
        out.requests = archive.Requests();
        flag.set(before);
        return out;
    }

    UpdateScene scene;
    SceneryArchive archive{scene.data.s.fakes,
                           {},
                           std::get<1>(GetParam()) ? SceneryArchive::Delivery::kHeld : SceneryArchive::Delivery::kAtOnce};
};

TEST_P(WholeUpdate, FlippedOnAScheduleLeavesTheWordsOfAnAllTranslatedRun) {
    const GuestImage translated = scene.data.s.image.Clone();
    const uint64_t unloads_before = scene.data.s.fakes.CallCount(cfn::kModelUnload);
    const Outcome want = Run(translated, "");
    // The course moved: objects were requested, and in the streamed mode
    // released again as the views left them.
    EXPECT_GT(want.requests.size(), 12u);
    EXPECT_GE(std::set<uint32_t>(want.listed.begin(), want.listed.end()).size(), 4u) << "the lists never changed";
    if (std::get<0>(GetParam()) != 0) {
        EXPECT_GT(scene.data.s.fakes.CallCount(cfn::kModelUnload), unloads_before) << "no area model was released";
    }
    for (const std::string schedule : {"1", "10", "0110", "1101001", "001"}) {
        SCOPED_TRACE("schedule " + schedule);
        const GuestImage mixed = scene.data.s.image.Clone();
        const Outcome got = Run(mixed, schedule);
        EXPECT_EQ(got.answers, want.answers);
        EXPECT_EQ(got.listed, want.listed);
        ASSERT_EQ(got.requests.size(), want.requests.size());
        for (size_t n = 0; n < got.requests.size(); ++n) {
            EXPECT_EQ(got.requests[n].id, want.requests[n].id) << "read " << n;
            EXPECT_EQ(got.requests[n].buffer, want.requests[n].buffer) << "read " << n;
            EXPECT_EQ(got.requests[n].argument, want.requests[n].argument) << "read " << n;
        }
        // The guest stack below the frames' r1 is the functions' scratch.
        const uint32_t below = test_support::MakeContext().r1;
        const auto changed = test_support::ChangedAddresses(translated, mixed, 16, [&](uint32_t address) {
            return !(address < below && address >= test_support::kStackTop - test_support::kStackSize);
        });
        for (const uint32_t address : changed) {
            ADD_FAILURE() << "guest 0x" << std::hex << address << ": translated " << int(translated.Read<uint8_t>(address))
                          << ", mixed " << int(mixed.Read<uint8_t>(address));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WholeUpdate,
    testing::Combine(testing::Values(0u, 1u), testing::Bool(),
                     testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == 0 ? "Resident" : "Streamed") +
               (std::get<1>(info.param) ? "LandingNextFrame" : "LandingAtOnce") +
               tcs::SetName(std::get<2>(info.param));
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
