// ModelPart::Draw reached through a built caller, the model parts' single
// part draw that repeats in the scene's second view (here with that view's
// pass disabled, so it draws once), with the engine's own neighbours: the
// part's visibility, the object transforms through the frame pacing's
// override, the extras and the plain draw run as built; only the scene's
// mesh recorder is a recording fake. The groups handed over name the
// engine's chunks, carry the object's depth and the key words, and the
// frame pacing sees the model and the part index at the transforms call.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "interpolation/draw_state.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/model_draw.h"
#include "records/race_scene.h"
#include "support/model_recording_image.h"
#include "support/render_recording.h"

// The object transforms' translated body (the suite's body stand-in).
extern "C" void __real___imp__sub_825953D0(PPCContext& __restrict ctx, uint8_t* base);

namespace through_caller_test {

using namespace test_support::model_recording;
namespace mdr = model_draw;
using test_support::kListStorage;

constexpr uint32_t kScene = test_support::kScratch + 0x00200000u;
constexpr uint32_t kSceneGlobal = 0x826C2E44u;
constexpr uint32_t kDrawPass = 3, kSecondPass = 5;
constexpr uint32_t kPartIndex = 1;
constexpr uint32_t kMeshChunk = 0x4A5E0000u;  // what the fake mesh recorder answers, per list

class ThroughCaller : public ::testing::TestWithParam<ConstantSet> {};

// The world of these tests: part 1 with one list-0 and two list-1 entries
// in view, the camera pass's view, a scene whose second-view pass is off,
// and the mesh recorder's fake (kMeshChunk + list).
void Prepare(World& world) {
    world.WriteParts({PartPlan{}, PartPlan{.list0 = {EntryPlan{}}, .list1 = {EntryPlan{}, EntryPlan{}}}});
    world.WriteModelPart(kPartIndex);
    // A box about the origin, well inside the view.
    const uint32_t part = world.Part(kPartIndex);
    for (uint32_t c = 0; c < 8; ++c) {
        const float corner[4] = {c & 1 ? 0.25f : -0.25f, c & 2 ? 0.25f : -0.25f, c & 4 ? 0.5f : -0.5f, 1.0f};
        for (uint32_t i = 0; i < 4; ++i) world.SetWord(part + 96 + 16 * c + 4 * i, F(corner[i]));
    }
    // The camera pass's view, and a scene whose second-view pass is off.
    const uint32_t pass = camera_pass::Pass(kDrawPass);
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 1};
    for (uint32_t i = 0; i < 16; ++i) world.SetWord(pass + camera_pass::kViewProjection + 4 * i, F(view[i]));
    world.SetWord(kSceneGlobal, kScene);
    world.SetWord(kScene + scene_record::kSecondViewPass, kSecondPass);
    world.SetWord(camera_pass::Pass(kSecondPass) + camera_pass::kEnabled, 0);
    world.fakes().BindBody(mdr::fn::kRecordSkinned, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = kMeshChunk + static_cast<uint32_t>(ctx.r5);
    });
}

void Draw(World& world) {
    world.Run(&sub_820E1138, {world.layout().model_part, 0, camera_pass::Pass(kDrawPass), kObjectMatrix});
}

TEST_P(ThroughCaller, TheModelPartsDrawHandsTheEnginesChunksOver) {
    World world(GetParam());
    Prepare(world);
    std::vector<interpolation::CallerRegs> regs;
    world.fakes().BindBody(mdr::fn::kRecordTransforms, [&regs](PPCContext& ctx, uint8_t* base) {
        regs.push_back(interpolation::TheCallerRegs());
        __real___imp__sub_825953D0(ctx, base);
    });

    Draw(world);

    ASSERT_EQ(world.handed().size(), 2u);
    const HandedGroup& g1 = world.handed()[0];
    ASSERT_EQ(g1.slots.size(), 3u);
    const uint32_t t = g1.slots[0].second, x = g1.slots[1].second;
    // The engine's chunks: the object block {7, 9, 0x00010009} and the
    // lighting block {7, 63, 0x0101003F}, both in the list after the groups.
    EXPECT_EQ(world.Word(t), 7u);
    EXPECT_EQ(world.Word(t + 4), 9u);
    EXPECT_EQ(world.Word(t + 8), 0x00010009u);
    EXPECT_EQ(world.Word(x), 7u);
    EXPECT_EQ(world.Word(x + 4), 63u);
    EXPECT_EQ(world.Word(x + 8), 0x0101003Fu);
    EXPECT_EQ(g1.group, kListStorage);
    EXPECT_EQ(t, kListStorage + 16 * 6);
    EXPECT_GT(x, t);
    // The depth: the product's translation z, object (6) + view (2).
    EXPECT_EQ(world.Word(t + mdr::group::kDepth), F(8.0f));
    const std::vector<HandedGroup> want = {
        {kListStorage, kKeyList0, F(8.0f), {{3, t}, {3, x}, {4, kMeshChunk}}, model_draw_parts::node::kHandG1},
        {kListStorage + 48, kKeyList1, F(8.0f), {{3, t}, {3, x}, {4, kMeshChunk + 1}},
         model_draw_parts::node::kHandG2},
    };
    EXPECT_EQ(world.handed()[0], want[0]);
    EXPECT_EQ(world.handed()[1], want[1]);
    // The caller passes plainToo = 0: no plain group.
    ASSERT_EQ(regs.size(), 1u);
    EXPECT_EQ(regs[0][0], model_draw_parts::node::kRecordTransforms);
    EXPECT_EQ(regs[0][8], world.model());
    EXPECT_EQ(regs[0][7], kPartIndex);
    EXPECT_FALSE(world.ChunkOpen());
}

// The engine's recorders and the part draw on a list whose capacity runs
// out at every slot boundary: nothing at guest 0 or past the room, every
// chunk closed, and the groups handed over are the whole draw's first ones,
// each naming chunks that were recorded.
TEST_P(ThroughCaller, AFullListAtEverySlotBoundary) {
    std::vector<HandedGroup> full;
    uint32_t whole = 0;
    {
        World world(GetParam());
        Prepare(world);
        Draw(world);
        full = world.handed();
        whole = (world.WritePointer() - kListStorage) / 16;
    }
    ASSERT_EQ(full.size(), 2u);
    for (uint32_t room = 0; room <= whole; ++room) {
        SCOPED_TRACE(room);
        command_list::ResetRecorderReportsForTest();
        World world(GetParam());
        Prepare(world);
        world.SetCapacity(room + 1);
        Draw(world);
        EXPECT_FALSE(world.ChunkOpen());
        EXPECT_EQ(world.Word(command_list::kOpenChunkCount), 0u);
        EXPECT_EQ(world.Word(0), Pattern(0));
        EXPECT_LE(world.WritePointer(), kListStorage + 16 * room);
        for (uint32_t at = kListStorage + 16 * room; at < kListStorage + 16 * (whole + 4); at += 4)
            ASSERT_EQ(world.Word(at), Pattern(at)) << std::hex << at;
        ASSERT_LE(world.handed().size(), full.size());
        for (size_t k = 0; k < world.handed().size(); ++k) EXPECT_EQ(world.handed()[k], full[k]);
        if (room == whole) {
            EXPECT_EQ(world.handed().size(), full.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ThroughCaller, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace through_caller_test
