// The scenery's per-frame update, translated, on a course loaded by the real
// data load with the real lists, pools and pool objects (the loads are the
// fixture's fakes): the edge cases as a table, each checked for its own
// point and against the host model written from the update's rules; the
// ground distance's fused step; the entries' walk stopping at the first far
// item; the camera passes taken from their viewports; a course without an
// area table; an area table ending at 2^32; a seeded run of moving views.
#include <bit>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "records/camera_pass.h"
#include "update_host_model.h"
#include "update_scene.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
namespace cs = ::course_scenery;
namespace up = cs::update;
namespace rec = cs::record;
namespace po = cs::pool_object;
using test_support::physics::TitleK;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The update's lists and entries against the host model's.
void ExpectHostModel(const UpdateScene& scene, ConstantSet set, const std::set<uint32_t>& held = {}) {
    const HostUpdate want = HostRun(scene.layout, set, scene.Field(rec::kAreasKept), scene.Field(rec::kModelsKept),
                                    [&](uint16_t high, uint16_t low) { return !held.count(uint32_t{high} << 16 | low); });
    auto compare = [](const std::vector<Item>& got, const HostList& list, const char* name) {
        ASSERT_EQ(got.size(), list.size()) << name;
        for (size_t i = 0; i < got.size(); ++i) {
            const HostItem& w = list.At(i);
            EXPECT_EQ(Bits(got[i].distance), Bits(w.distance)) << name << " item " << i << ": " << got[i].distance
                                                               << " against " << w.distance;
            EXPECT_EQ(got[i].flags, w.flags) << name << " item " << i;
            EXPECT_EQ(got[i].high, w.high) << name << " item " << i;
            EXPECT_EQ(got[i].low, w.low) << name << " item " << i;
            EXPECT_NE(got[i].object, 0u) << name << " item " << i << " is bound";
        }
    };
    compare(scene.AreaItems(), want.areas, "area list");
    compare(scene.ObjectItems(), want.objects, "object list");
    EXPECT_EQ(scene.Entries(), want.entries);
}

// The lights object bound to area a's item (0 when none).
uint32_t LightsOf(const UpdateScene& scene, uint16_t a) {
    for (const Item& item : scene.AreaItems())
        if (item.high == a) return item.object;
    return 0;
}
uint32_t ObjectOf(const UpdateScene& scene, uint16_t a, uint16_t id) {
    for (const Item& item : scene.ObjectItems())
        if (item.high == a && item.low == id) return item.object;
    return 0;
}

struct EdgeCase {
    const char* name;
    std::function<Layout(ConstantSet)> layout;
    std::vector<std::pair<uint16_t, uint16_t>> held;  // keys whose objects stay not loaded
    std::function<void(const UpdateScene&, ConstantSet)> check;
};

const EdgeCase kEdgeCases[] = {
    {"CameraInsideAnAreaGivesTheInsideDistance",
     [](ConstantSet) {
         return Layout{.areas = {{Box(-10, -10, 10, 10), {{0, Box(-1, -1, 1, 1)}}}, {Box(30, 0, 40, 5), {}}},
                       .views = {{100, 0, 0}}};
     },
     {},
     [](const UpdateScene& s, ConstantSet set) {
         const auto areas = s.AreaItems();
         ASSERT_EQ(areas.size(), 2u);
         EXPECT_EQ(areas[0].high, 0u);
         EXPECT_EQ(Bits(areas[0].distance), Bits(TitleK(up::kInsideWord, set)));
         ASSERT_EQ(s.ObjectItems().size(), 1u);
         EXPECT_EQ(Bits(s.ObjectItems()[0].distance), Bits(TitleK(up::kInsideWord, set)));
     }},
    // Probe corner 2 (x - m, z + m) falls inside; corner 1 of the area,
    // measured before it, is nearer than m, and still the distance is m.
    {"WithinTheProbeOutsideTheFirstProbeInsideWins",
     [](ConstantSet) { return Layout{.areas = {{Box(-5.5f, 1, -1, 5.5f), {}}}, .views = {{10, 0, 0}}}; },
     {},
     [](const UpdateScene& s, ConstantSet set) {
         const auto areas = s.AreaItems();
         ASSERT_EQ(areas.size(), 1u);
         const float m = 10.0f * TitleK(up::kProbeWord, set);
         EXPECT_EQ(Bits(areas[0].distance), Bits(m));
         EXPECT_LT(HostGround(0, 0, -1, 1), m) << "the nearer corner the probe overrides";
     }},
    // View 0 is 20 from area 0, view 1 is 5 from it; area 1 only view 1 sees.
    {"TwoViewsMergeTheNearerDistanceAndBothViewsBits",
     [](ConstantSet) {
         return Layout{.areas = {{Box(0, 20, 10, 30), {{0, Box(0, 20, 1, 21)}}}, {Box(500, 0, 510, 10), {}}},
                       .views = {{100, 5, 0}, {100, 0, 15}}};
     },
     {},
     [](const UpdateScene& s, ConstantSet) {
         const auto areas = s.AreaItems();
         ASSERT_EQ(areas.size(), 1u) << "area 1 is beyond both views' reach";
         EXPECT_EQ(areas[0].flags, 0xFu);
         EXPECT_EQ(areas[0].distance, 5.0f);
         ASSERT_EQ(s.ObjectItems().size(), 1u);
         EXPECT_EQ(s.ObjectItems()[0].flags, 0xFu);
     }},
    {"AOneItemListIsNeitherSortedNorCut",
     [](ConstantSet) {
         return Layout{.areas = {{Box(0, 0, 10, 10), {{0, Box(1, 1, 2, 2)}}}},
                       .views = {{100, 5, 5}},
                       .areas_kept = 0,
                       .models_kept = 0};
     },
     {},
     [](const UpdateScene& s, ConstantSet) {
         EXPECT_EQ(s.AreaItems().size(), 1u);
         EXPECT_EQ(s.ObjectItems().size(), 1u);
         ASSERT_EQ(s.Entries().size(), 1u);
         EXPECT_EQ(s.Entries()[0].models.size(), 1u);
     }},
    // Area 0's objects: one between the view distance and the object reach,
    // one not loaded. Area 1 has a loaded, near object. (Resident: the
    // streamed mode's release would hide the visible objects again.)
    {"AnAreaWhoseObjectsAreFarOrNotLoadedHasNoEntry",
     [](ConstantSet) {
         return Layout{.mode = 0,
                       .areas = {{Box(0, 0, 100, 100), {{0, Dot(25, 0)}, {1, Dot(3, 0)}}},
                                 {Box(-10, -10, 0, 0), {{0, Dot(-1, 0)}}}},
                       .views = {{20, 0, 0}}};
     },
     {{0, 1}},
     [](const UpdateScene& s, ConstantSet) {
         const auto entries = s.Entries();
         ASSERT_EQ(entries.size(), 1u);
         EXPECT_EQ(entries[0].lights_area, 1u);
         EXPECT_EQ(s.Flags(LightsOf(s, 0)) & po::kVisible, 0u) << "area 0's lights are not made visible";
         EXPECT_NE(s.Flags(LightsOf(s, 1)) & po::kVisible, 0u);
         EXPECT_NE(ObjectOf(s, 0, 0), 0u) << "the far object is kept and bound ahead of need";
         EXPECT_EQ(s.Flags(ObjectOf(s, 0, 0)) & po::kVisible, 0u);
         EXPECT_EQ(s.Flags(ObjectOf(s, 0, 1)) & po::kLoaded, 0u);
     }},
    {"AnObjectFarAtEveryCornerIsSkippedWithTheCameraInside",
     [](ConstantSet) {
         return Layout{.areas = {{Box(-1000, -1000, 1000, 1000),
                                  {{0, Box(-1000, -1000, 1000, 1000)}, {1, Box(-2, -2, 2, 2)}}}},
                       .views = {{10, 0, 0}}};
     },
     {},
     [](const UpdateScene& s, ConstantSet set) {
         const auto objects = s.ObjectItems();
         ASSERT_EQ(objects.size(), 1u);
         EXPECT_EQ(objects[0].low, 1u);
         EXPECT_EQ(Bits(objects[0].distance), Bits(TitleK(up::kInsideWord, set)));
     }},
    {"AViewWhosePassesAreAllDisabledAddsAreasWithoutFlagsAndNoObjects",
     [](ConstantSet) {
         return Layout{.areas = {{Box(0, 0, 10, 10), {{0, Box(1, 1, 2, 2)}}}, {Box(20, 0, 30, 10), {}}},
                       .views = {{100, 5, 5}},
                       .enabled_passes = {}};
     },
     {},
     [](const UpdateScene& s, ConstantSet) {
         const auto areas = s.AreaItems();
         ASSERT_EQ(areas.size(), 2u);
         for (const Item& a : areas) EXPECT_EQ(a.flags, 0u);
         EXPECT_TRUE(s.ObjectItems().empty());
         EXPECT_TRUE(s.Entries().empty());
         EXPECT_TRUE(s.data.s.log.CallsTo(cs::update_fn::kFromViewport).empty());
     }},
    // The second view's passes are disabled: its areas carry no bits, and
    // only view 0's objects are added.
    {"OneViewOfTwoWithoutPasses",
     [](ConstantSet) {
         return Layout{.areas = {{Box(0, 0, 10, 10), {{0, Box(1, 1, 2, 2)}}}, {Box(200, 0, 210, 10), {{0, Dot(201, 1)}}}},
                       .views = {{50, 5, 5}, {50, 205, 5}},
                       .enabled_passes = {0, 1}};
     },
     {},
     [](const UpdateScene& s, ConstantSet) {
         ASSERT_EQ(s.AreaItems().size(), 2u);
         EXPECT_EQ(s.ObjectItems().size(), 1u);
         ASSERT_EQ(s.Entries().size(), 1u);
         EXPECT_EQ(s.Entries()[0].lights_area, 0u);
     }},
    {"TheResidentModeBindsAndReleasesNothing",
     [](ConstantSet) {
         return Layout{.mode = 0,
                       .areas = {{Box(0, 0, 10, 10), {{0, Box(1, 1, 2, 2)}, {2, Dot(8, 8)}}}, {Box(12, 0, 20, 10), {{1, Dot(13, 1)}}}},
                       .views = {{100, 5, 5}}};
     },
     {},
     [](const UpdateScene& s, ConstantSet) {
         ASSERT_EQ(s.Entries().size(), 2u);
         EXPECT_EQ(s.Field(rec::kAreaList + cs::list::kBound), 2u) << "BindResident counts its bound items";
     }},
    {"NoViewsLeaveBothListsEmpty",
     [](ConstantSet) { return Layout{.areas = {{Box(0, 0, 10, 10), {{0, Box(1, 1, 2, 2)}}}}, .views = {}}; },
     {},
     [](const UpdateScene& s, ConstantSet) {
         EXPECT_TRUE(s.AreaItems().empty());
         EXPECT_TRUE(s.ObjectItems().empty());
         EXPECT_EQ(s.Field(rec::kFilled), 0u);
     }},
};

class Edge : public testing::TestWithParam<std::tuple<EdgeCase, ConstantSet>> {};

TEST_P(Edge, MatchesTheRulesAndTheHostModel) {
    const auto& [c, set] = GetParam();
    UpdateScene scene(set, c.layout(set));
    std::set<uint32_t> held;
    for (const auto& [high, low] : c.held) {
        scene.HoldBack(high, low);
        held.insert(uint32_t{high} << 16 | low);
    }
    // A stale entry count is reset every frame.
    scene.data.s.Put(scene.Scenery() + rec::kFilled, 7);
    scene.Frame();
    c.check(scene, set);
    ExpectHostModel(scene, set, held);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Edge,
    testing::Combine(testing::ValuesIn(kEdgeCases), testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return CaseOnSet(info.param); });

class Update : public testing::TestWithParam<ConstantSet> {};

// Camera-to-corner offsets whose distance differs when dz² is rounded
// before it is added: the fused step is the one taken.
TEST_P(Update, TheGroundDistanceAddsDzSquaredInOneFusedStep) {
    std::mt19937 random(130);
    std::uniform_real_distribution<float> place(-900.0f, 900.0f);
    Layout layout{.views = {{2000, 0, 0}}};
    std::vector<float> unfused;
    while (layout.areas.size() < 8) {
        const float x = place(random), z = place(random);
        const float dx = x, dz = z;
        volatile float dz2 = dz * dz, dx2 = dx * dx;
        const float plain = std::sqrt(dz2 + dx2);
        if (plain == HostGround(0, 0, x, z)) continue;
        layout.areas.push_back({Dot(x, z), {}});
        unfused.push_back(plain);
    }
    UpdateScene scene(GetParam(), layout);
    scene.Frame();
    const auto items = scene.AreaItems();
    ASSERT_EQ(items.size(), layout.areas.size());
    for (const Item& item : items) {
        const Quad& q = layout.areas[item.high].corners;
        EXPECT_EQ(Bits(item.distance), Bits(HostGround(0, 0, q.x[0], q.z[0]))) << "area " << item.high;
        EXPECT_NE(Bits(item.distance), Bits(unfused[item.high])) << "area " << item.high;
    }
    ExpectHostModel(scene, GetParam());
}

// Area 0's seven large models (ids 24 .. 30, the area's threshold 24) are
// nearest; LimitLargeModels keeps six and moves the seventh back past the
// small models, which lie beyond the view distance: the walk stops at the
// first of them, and the large model behind them, though near, gets no slot.
TEST_P(Update, TheEntriesWalkStopsAtTheFirstFarItem) {
    Layout layout{.areas = {{Box(-100, -100, 100, 100), {}}}, .views = {{20, 0, 0}}};
    for (uint32_t k = 0; k < 7; ++k) layout.areas[0].objects.push_back({24 + k, Dot(1.0f + k, 0)});
    for (uint32_t k = 0; k < 10; ++k) layout.areas[0].objects.push_back({k, Dot(0, -21.0f - 0.5f * k)});
    UpdateScene scene(GetParam(), layout);
    ASSERT_EQ(scene.Field(rec::kModelsKept), 16u);
    scene.Frame();
    const auto objects = scene.ObjectItems();
    ASSERT_EQ(objects.size(), 16u);
    EXPECT_EQ(objects[6].low, 0u);
    EXPECT_GT(objects[6].distance, 20.0f);
    EXPECT_EQ(objects[15].low, 30u);
    EXPECT_EQ(objects[15].distance, 7.0f) << "a near item after the far ones";
    const auto entries = scene.Entries();
    ASSERT_EQ(entries.size(), 1u);
    std::vector<std::pair<uint16_t, uint16_t>> want;
    for (uint16_t id = 24; id < 30; ++id) want.emplace_back(0, id);
    EXPECT_EQ(entries[0].models, want);
    EXPECT_EQ(scene.Flags(objects[15].object) & po::kVisible, 0u);
    ExpectHostModel(scene, GetParam());
}

// Every enabled link's pass, in table order, from its view's viewport entry.
TEST_P(Update, TheEnabledLinksPassesAreTakenFromTheirViewports) {
    Layout layout{.areas = {{Box(0, 0, 10, 10), {}}}, .views = {{100, 5, 5}}, .enabled_passes = {0, 2, 9, 13, 20}};
    layout.links[5] = {1, 7, 20, 0x40};
    UpdateScene scene(GetParam(), layout);
    scene.Frame();
    const auto calls = scene.data.s.log.CallsTo(cs::update_fn::kFromViewport);
    // Links 0 (pass 0), 2 (pass 2), 5 (pass 20), 9 (pass 13); pass 9 has no link.
    const std::vector<std::array<uint32_t, 3>> want = {{camera_pass::Pass(0), 0, 0}, {camera_pass::Pass(2), 1, 0},
                                                       {camera_pass::Pass(20), 1, 7}, {camera_pass::Pass(13), 1, 9}};
    ASSERT_EQ(calls.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(calls[i].r[0], want[i][0]) << "call " << i;
        EXPECT_EQ(calls[i].r[1], want[i][1]) << "call " << i;
        EXPECT_EQ(calls[i].r[2], want[i][2]) << "call " << i;
        EXPECT_EQ(calls[i].lr, cs::update_sites::kFromViewport);
    }
}

// No course area model yet, or one whose area table was refused at load:
// no areas, and no read of the count at guest address 0.
TEST_P(Update, WithoutAnAreaTableNothingIsAdded) {
    const Layout layout{.areas = {{Box(-10, -10, 10, 10), {{0, Box(-1, -1, 1, 1)}}}}, .views = {{100, 0, 0}}};
    for (const bool model : {false, true}) {
        SCOPED_TRACE(model ? "an area model without its table" : "no area model");
        UpdateScene scene(GetParam(), layout);
        // A count and an offset at address 0 that the title would have read.
        scene.data.s.Put(0, __builtin_bswap32(1));
        scene.data.s.Put(4, __builtin_bswap32(8));
        if (model) {
            scene.data.s.Put(UpdateScene::kCourseModel + cs::classes::kAreaTable, 0);
        } else {
            scene.data.s.Put(scene.Scenery() + rec::kAreaModel, 0);
        }
        scene.Frame();
        EXPECT_TRUE(scene.AreaItems().empty());
        EXPECT_TRUE(scene.ObjectItems().empty());
        EXPECT_EQ(scene.Field(rec::kFilled), 0u);
    }
}

TEST_P(Update, AnAreaTableEndingAtTheTopOfTheWindow) {
    const Layout layout{.areas = {{Box(0, 0, 10, 10), {{0, Box(1, 1, 2, 2)}, {1, Dot(3, 3)}}},
                                  {Box(10, 0, 20, 10), {{0, Box(11, 1, 12, 2)}, {3, Box(15, 5, 19, 9)}}}},
                        .views = {{100, 5, 5}, {60, 15, 5}},
                        .area_table_at_top = true};
    UpdateScene scene(GetParam(), layout);
    ASSERT_EQ(uint64_t{scene.AreaAt(1)} + up::kAreaObjects + 2 * up::kObjectSize, uint64_t{1} << 32);
    scene.Frame();
    ASSERT_EQ(scene.Entries().size(), 2u);
    ExpectHostModel(scene, GetParam());
}

// Random courses in both modes, one and two views moving over 12 frames,
// some objects held back: every frame as the host model has it.
TEST_P(Update, SeededCoursesFollowTheHostModelFrameByFrame) {
    std::mt19937 random(0x5CE7u);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto count = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(random); };
    for (uint32_t round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Layout layout{.mode = round % 3 == 0 ? 0u : 1u};
        const uint32_t areas = count(1, 8);
        uint32_t assets = 0;
        for (uint32_t a = 0; a < areas; ++a) {
            const float x = uniform(-300, 300), z = uniform(-300, 300);
            CourseArea area{Box(x, z, x + uniform(0, 120), z + uniform(0, 120)), {}};
            // At most 16 model assets in all, so that the streamed pool
            // holds every object the lists can name.
            const uint32_t objects = std::min(count(0, 5), 16 - assets);
            for (uint32_t i = 0; i < objects; ++i) {
                const float ox = uniform(x - 10, x + 120), oz = uniform(z - 10, z + 120);
                area.objects.push_back({i, Box(ox, oz, ox + uniform(0, 40), oz + uniform(0, 40))});
            }
            assets += objects;
            layout.areas.push_back(area);
        }
        const uint32_t views = count(1, 2);
        for (uint32_t v = 0; v < views; ++v) layout.views.push_back({uniform(20, 200), uniform(-300, 300), uniform(-300, 300)});
        if (round % 4 == 1) layout.enabled_passes = {0, 3, 8};
        if (round % 5 == 2) layout.areas_kept = count(1, areas);
        UpdateScene scene(GetParam(), layout);
        std::set<uint32_t> held;
        if (round % 2 == 1 && !layout.areas[0].objects.empty()) {
            scene.HoldBack(0, static_cast<uint16_t>(layout.areas[0].objects[0].id));
            held.insert(layout.areas[0].objects[0].id);
        }
        if (round % 4 == 3) {
            scene.HoldBack(static_cast<uint16_t>(areas - 1), 0);
            held.insert(uint32_t{areas - 1} << 16);
        }
        for (uint32_t frame = 0; frame < 12; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            for (uint32_t v = 0; v < views; ++v) {
                View& view = scene.layout.views[v];
                view.x += uniform(-40, 40);
                view.z += uniform(-40, 40);
                scene.MoveView(v, view.x, view.z);
            }
            scene.Frame();
            ExpectHostModel(scene, GetParam(), held);
            if (testing::Test::HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Update, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
