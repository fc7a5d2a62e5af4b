// Scenery::DrawView against the host's set-up: every light-table word, the
// published globals, the projector groups' slots and the collector's calls,
// over a table of car lists, on both title-word sets.
#include <gtest/gtest.h>

#include <bit>

#include "command_list/list_record.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "records/camera_pass.h"
#include "scenery_views/view_world.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace scenery_views_test {
namespace {
namespace QEL_TEST_UNIT {

namespace lt = sv::lights;
namespace tc = test_support::camera;

Car Unlit(uint32_t light_state) { return {true, 3, 0x46300000u, light_state, false}; }

std::vector<Car> LitCars(uint32_t n) {
    std::vector<Car> cars;
    for (uint32_t i = 0; i < n; ++i) cars.push_back(Lit(1 + i % 2, i % 3 == 1));
    return cars;
}

std::vector<ViewCase> Cases() {
    std::vector<ViewCase> cases;
    cases.push_back({"NoVehicleTableOnlySetsTheCameraUp", LitCars(2), 4, false});
    cases.push_back({"NoSceneSkipsTheCarLights", LitCars(2), 4, true, false});
    cases.push_back({"LightStatesZeroAndThreeTakeNoSlot", {Lit(1), Unlit(0), Unlit(3), Lit(2)}});
    cases.push_back({"UnsetCarsAbsentCarsAndCarsWithoutABodyTakeNoSlot",
                     {{false}, {true, 2}, {true, 3, 0}, Lit(2, true), {true, 3, 0x46300000u, 4}}});
    cases.push_back({"PassTwoExchangesTheFirstTwoSlots", LitCars(3), 2});
    cases.push_back({"PassTwoWithOneLitCarPutsItInSlotOne", {Unlit(0), Lit(1)}, 2});
    cases.push_back({"ASixthLitCarFillsItsSlotWithoutAProjector", LitCars(6)});
    cases.push_back({"SixthToEighthLitCarsFillSlotsWithoutProjectors", LitCars(8), 0});
    cases.push_back({"TheWalkStopsAtEightListEntries", LitCars(10)});
    cases.push_back({"SlotsBeyondTheLitCarsKeepTheirWordsWithColoursCleared", LitCars(2), 7});
    cases.push_back({"TheLightBitPicksTheSecondVectorOfEachPair", {Lit(1, true), Lit(2, true)}});
    cases.push_back({"AnEmptyListClearsTheColoursOnly", {}});
    ViewCase negative{"ANegativeCountWalksNothing", LitCars(3)};
    negative.count = 0xFFFFFFFEu;
    cases.push_back(negative);
    ViewCase shorter{"TheCountBoundsTheWalk", LitCars(5)};
    shorter.count = 3;
    cases.push_back(shorter);
    ViewCase top_view{"AViewRecordEndingAtTheTopOfTheWindow", LitCars(2), 2};
    top_view.view_at = 0x100000000ull - sv::view::kSize;
    cases.push_back(top_view);
    ViewCase top_scene{"ASceneRecordEndingAtTheTopOfTheWindow", LitCars(3)};
    top_scene.scene_at = 0x100000000ull - 5536;  // the scene record's size
    cases.push_back(top_scene);
    return cases;
}

using Param = std::tuple<ViewCase, ConstantSet>;

class ViewSetUp : public ::testing::TestWithParam<Param> {};

TEST_P(ViewSetUp, MatchesTheHostWordForWord) {
    const auto& [c, set] = GetParam();
    ViewWorld world(set);
    world.Build(c);
    const HostViewResult host = HostView(world, c);
    const uint32_t first_slot = world.recording().SlotAt(0);
    const size_t calls_before = world.recording().CallsSoFar();
    world.Run();

    for (const auto& [address, value] : host.words)
        EXPECT_EQ(world.image().Read<uint32_t>(address), value) << std::hex << "word 0x" << address;

    ASSERT_EQ(world.from_viewports().size(), 1u);
    EXPECT_EQ(world.from_viewports()[0],
              (std::array<uint32_t, 3>{camera_pass::Pass(c.pass_index), kViewport, kViewportEntry}));

    const int32_t count = static_cast<int32_t>(c.Count());
    const uint32_t walked =
        !c.vehicle_table || !c.scene || count <= 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(count), 8);
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < walked; ++i) indices.push_back(i);
    EXPECT_EQ(world.list_indices(), indices);

    ASSERT_EQ(world.look_ats().size(), host.groups.size());
    for (size_t g = 0; g < host.groups.size(); ++g) {
        const LookAtCall& got = world.look_ats()[g];
        const LookAtCall& want = host.groups[g].look_at;
        EXPECT_EQ(got.eye, want.eye) << "group " << g;
        EXPECT_EQ(got.target, want.target) << "group " << g;
        EXPECT_EQ(got.up, want.up) << "group " << g;
        EXPECT_EQ(got.f, want.f) << "group " << g;
    }
    const auto submits = world.recording().SubmitsSince(calls_before);
    ASSERT_EQ(submits.size(), host.groups.size());
    for (size_t g = 0; g < submits.size(); ++g) {
        EXPECT_EQ(submits[g].queue, tc::kLayerQueue);
        EXPECT_EQ(submits[g].unit, first_slot + 112 * static_cast<uint32_t>(g)) << "group " << g;
        EXPECT_EQ(submits[g].layer, host.groups[g].key) << "group " << g;
        EXPECT_EQ(submits[g].f1_bits, std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(
                                          test_support::physics::TitleWordValue(sv::k::kZero, set)))));
    }
    for (const auto& [address, value] : HostListWords(world, first_slot, host.groups))
        EXPECT_EQ(world.image().Read<uint32_t>(address), value) << std::hex << "list word 0x" << address;
    EXPECT_TRUE(world.recording().ZeroPageUntouched(world.image()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewSetUp,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// A list that cannot hold a whole group (seven slots: header, upload, four
// of matrix, end; the list keeps its last slot back) drops the group: nothing is handed to the collector, the
// chunk is closed, no word lands in page 0, and the light tables are filled
// as ever. The groups before the refusal are handed over whole.
struct Refusal {
    uint32_t cars;
    uint32_t free_slots;
};

class ProjectorRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ProjectorRefusal, DropsTheGroupThatDoesNotFit) {
    const Refusal& r = GetParam();
    ViewWorld world(ConstantSet::kScrambled);
    const ViewCase c{"refused", LitCars(r.cars)};
    world.Build(c);
    const HostViewResult host = HostView(world, c);
    world.recording().SetFreeSlots(r.free_slots);
    const uint32_t first_slot = world.recording().SlotAt(0);
    const size_t calls_before = world.recording().CallsSoFar();
    world.Run();

    for (const auto& [address, value] : host.words)
        EXPECT_EQ(world.image().Read<uint32_t>(address), value) << std::hex << "word 0x" << address;
    // The list hands out at most free - 1 of its free slots (a reservation
    // that would fill it is refused).
    const uint32_t whole = r.free_slots == 0 ? 0 : (r.free_slots - 1) / 7;
    const auto submits = world.recording().SubmitsSince(calls_before);
    ASSERT_EQ(submits.size(), std::min<size_t>(whole, host.groups.size()));
    for (size_t g = 0; g < submits.size(); ++g) EXPECT_EQ(submits[g].unit, first_slot + 112 * static_cast<uint32_t>(g));
    const std::vector<HostGroup> had(host.groups.begin(), host.groups.begin() + static_cast<long>(submits.size()));
    auto words = HostListWords(world, first_slot, had);
    if (submits.size() == host.groups.size()) {
        for (const auto& [address, value] : words)
            EXPECT_EQ(world.image().Read<uint32_t>(address), value) << std::hex << "list word 0x" << address;
    } else {
        // The whole groups' words, then the refused group's header slot
        // holding its header when it was had.
        words.erase(std::prev(words.end(), 4), words.end());
        for (const auto& [address, value] : words)
            EXPECT_EQ(world.image().Read<uint32_t>(address), value) << std::hex << "list word 0x" << address;
    }
    EXPECT_EQ(world.image().Read<uint8_t>(tc::kRecordingList + command_list::kOpenFlag), 0) << "the chunk is closed";
    EXPECT_EQ(world.image().Read<uint32_t>(command_list::kOpenChunkCount), 0u);
    EXPECT_TRUE(world.recording().ZeroPageUntouched(world.image()));
}

INSTANTIATE_TEST_SUITE_P(EachSlot, ProjectorRefusal,
                         ::testing::Values(Refusal{1, 0}, Refusal{1, 1}, Refusal{1, 2}, Refusal{1, 3}, Refusal{1, 5},
                                           Refusal{1, 6}, Refusal{1, 7}, Refusal{1, 8}, Refusal{2, 8}, Refusal{2, 9},
                                           Refusal{2, 14}, Refusal{2, 15}, Refusal{6, 35}, Refusal{6, 36}),
                         [](const auto& info) {
                             return std::to_string(info.param.cars) + "Cars" + std::to_string(info.param.free_slots) +
                                    "FreeSlots";
                         });

// Vec4::Transform is a draw step at each of its call sites: hidden, it does
// not run, so the light's position and the up axis are what the set-up's
// frame held, and the other steps still run.
TEST(ViewSetUpHiddenStep, AHiddenTransformLeavesTheFramesWords) {
    ViewWorld world(ConstantSet::kPlausible);
    const ViewCase c{"one", {Lit(1)}};
    world.Build(c);
    const uint32_t frame = test_support::kStackTop - 0x100 - sv::view_frame::kSize;
    for (uint32_t a = frame; a < frame + sv::view_frame::kSize - 8; a += 4)
        world.image().Write<uint32_t>(a, 0x3F000000u | (a & 0xFFFCu));  // finite floats of their address
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
    debug::ResetDrawStepsForTesting();
    world.Run();
    debug::ResetDrawStepsForTesting();
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t p = world.image().Read<uint32_t>(frame + sv::view_frame::kP + 4 * k);
        EXPECT_EQ(p, 0x3F000000u | ((frame + sv::view_frame::kP + 4 * k) & 0xFFFCu)) << k;
        EXPECT_EQ(world.image().Read<uint32_t>(lt::Slot(lt::kPosition, 0) + 4 * k), p) << k;
    }
    ASSERT_EQ(world.look_ats().size(), 1u);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(world.look_ats()[0].up[k], 0x3F000000u | ((frame + sv::view_frame::kU + 4 * k) & 0xFFFCu)) << k;
}

// The projector's camera on the plausible set, by meaning: the eye is the
// light, the target lies one unit along the car's light direction from it
// and the up axis is the car's own.
TEST(ViewSetUpProjector, LooksFromTheLightAlongItsDirectionWithTheCarsUp) {
    ViewWorld world(ConstantSet::kPlausible);
    const ViewCase c{"one", {Lit(1)}};
    world.Build(c);
    world.Run();
    ASSERT_EQ(world.look_ats().size(), 1u);
    const LookAtCall& call = world.look_ats()[0];
    auto f = [](uint32_t w) { return std::bit_cast<float>(w); };
    const float dx = f(call.target[0]) - f(call.eye[0]), dy = f(call.target[1]) - f(call.eye[1]),
                dz = f(call.target[2]) - f(call.eye[2]);
    EXPECT_NEAR(dx * dx + dy * dy + dz * dz, 1.0f, 1e-4f);
    const uint32_t car = world.Car(0);
    // The up axis is the car's second row (its turn without translation).
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(call.up[k], world.image().Read<uint32_t>(car + sv::car::kWorld + 16 + 4 * k)) << k;
    EXPECT_EQ(std::bit_cast<double>(call.f[1]), 1.0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scenery_views_test
