// The race frame's draw (Race::Draw) reaching the scene's draw step through
// its entry sub_820C5DE8, with the step's own parts as built (the cars'
// auxiliary passes recording into the world's command list, the light
// slots) and the built list lookup, light basis, vector transforms, scene
// vectors and matrix calls; the frame's other callees, the car model's
// draw, the scene camera and the pattern answers of car_parts_world.h are
// recording fakes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "car_parts_world.h"
#include "race_scene_views.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/race_scene.h"
#include "records/scene.h"

namespace scene_parts_test {
namespace {

namespace sc = scene_core;
namespace sd = scene_core::scene_draw;

constexpr uint32_t kRaceSceneData = 0x44000000u;  // Race::Draw's r3: no scenery, no screen objects
constexpr uint32_t kFrameCallees[] = {0x820A0958u, 0x820AA1A8u, 0x8209F8A0u, 0x8209F900u,
                                      0x820C9608u, 0x820F6068u, 0x82133960u};
constexpr uint32_t kCarDraw = 0x820DAC68u, kSceneRelease = 0x820C9608u, kSceneryDraw = 0x820F6068u;

struct Seen {
    uint32_t car;
    std::array<uint32_t, 3> keys;
    uint32_t flags;
    uint32_t second_colour_slot2;  // the light slots' first word of slot 2's second colour
};

struct FrameWorld {
    explicit FrameWorld(ConstantSet set) : w(set) {
        SetUpRaceViews(w, 3);
        for (uint32_t word = 0; word < race_scene::data::kSize; word += 4) w.SetWord(kRaceSceneData + word, 0);
        auto& f = w.fakes();
        for (uint32_t callee : kFrameCallees) f.BindBody(callee);
        f.BindBody(kCarDraw, [this](PPCContext& ctx, uint8_t*) {
            seen.push_back({static_cast<uint32_t>(ctx.r3),
                            {w.Word(sd::global::kKeyA), w.Word(sd::global::kKeyB), w.Word(sd::global::kKeyC)},
                            w.Word(w.scene() + sd::kViewFlagsWord),
                            w.Word(sc::light_slots::Slot(sc::light_slots::kSecondColours, 2))});
        });
    }
    void Run() {
        PPCContext ctx = w.Context(kRaceSceneData, 0, 0);
        ctx.lr = 0x82100004u;
        __imp__sub_8215B4F8(ctx, w.base());  // Race::Draw
    }
    PartsWorld w;
    std::vector<Seen> seen;
};

TEST(RaceFrameSceneDraw, TheFrameDrawsEveryCarPerViewAfterTheCarPasses) {
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        FrameWorld f(set);
        const std::array<uint32_t, 16> pass0_before = [&] {
            std::array<uint32_t, 16> m{};
            for (uint32_t k = 0; k < 16; ++k) m[k] = f.w.Word(sd::global::kCameraPass0View + 4 * k);
            return m;
        }();
        f.Run();

        // Three cars in each of the four views, with the view's keys; the
        // keys and the flag word put back after each.
        ASSERT_EQ(f.seen.size(), 12u);
        for (uint32_t k = 0; k < 4; ++k)
            for (uint32_t i = 0; i < 3; ++i) {
                const Seen& s = f.seen[3 * k + i];
                EXPECT_EQ(s.car, f.w.CarAt(i));
                EXPECT_EQ(s.keys[0], RaceViewWord(k, 5));
                EXPECT_EQ(s.keys[1], RaceViewWord(k, 6));
                EXPECT_EQ(s.keys[2], RaceViewWord(k, 7));
            }
        // The player's car (0) without bit 0x4 in the views of kinds 0 and 1,
        // car 1 in the view of kind 2, none in kind 3.
        EXPECT_EQ(f.seen[0].flags, 0xFBu);
        EXPECT_EQ(f.seen[1].flags, 0xFFu);
        EXPECT_EQ(f.seen[3].flags, 0xFBu);
        EXPECT_EQ(f.seen[7].flags, 0xFBu);
        EXPECT_EQ(f.seen[6].flags, 0xFFu);
        EXPECT_EQ(f.seen[9].flags, 0xFFu);
        // The light slots filled for the car drawn: its neighbours in slots
        // 2 and 3, so slot 2's second colour is no longer the step's zero.
        const uint32_t z = f.w.Word(sd::k::kZero);
        for (const Seen& s : f.seen) EXPECT_NE(s.second_colour_slot2, z);
        EXPECT_EQ(f.w.Word(sc::light_slots::Slot(sc::light_slots::kSecondColours, 4)), z);

        // Five groups for each of the three entries, handed on before the
        // first car is drawn.
        const auto submits = f.w.rec.SubmitsSince(0);
        ASSERT_EQ(submits.size(), 15u);
        for (uint32_t e = 0; e < 3; ++e)
            for (uint32_t g = 0; g < 5; ++g) EXPECT_EQ(submits[5 * e + g].layer, 0x100u * (e + 1) + 7 * g);

        // The frame's order: its release pass, then the scene (the car
        // passes' scene texture and groups, the cars), then the scenery.
        std::vector<uint32_t> order;
        for (const auto& c : f.w.fakes().Calls())
            if (c.address == kSceneRelease || c.address == kCarDraw || c.address == kSceneryDraw)
                if (order.empty() || order.back() != c.address) order.push_back(c.address);
        EXPECT_EQ(order, (std::vector<uint32_t>{kSceneRelease, kCarDraw, kSceneryDraw}));
        EXPECT_EQ(f.w.Word(sd::global::kSceneTexture), RenderTargetOf(1));
        for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(f.w.Word(sd::global::kCameraPass0View + 4 * k), pass0_before[k]);
    }
}

}  // namespace
}  // namespace scene_parts_test
