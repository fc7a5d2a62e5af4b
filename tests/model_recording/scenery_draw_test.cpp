// Scenery::DrawModel: the groups handed to the collector (slots, key words,
// depths, return addresses) and every slot word of the buffer against a
// second world in which the engine's recorders and the host model wrote what
// the draw should, on both title-word sets; the depths and keys spelt out;
// nothing for an unloaded model or an invisible part; the registers the frame
// pacing pairs products by at the Model::RecordTransforms call; a list
// refusing at every slot boundary.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "interpolation/draw_state.h"
#include "scenery_world.h"

// The body behind mdr::fn::kRecordTransforms. The register test binds its own body at that address
// and calls on to this one, so the draw still receives a real transforms chunk to name in its
// groups.
extern "C" void __real___imp__sub_825953D0(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace scenery_test;
namespace gl = mdr::global;
namespace sm = scenery_model;

// A single part and the arguments to draw it with. The arguments go in the order part index, plain
// flag, pixel vector, range and shader offset, and a case that leaves them out draws part 0
// without the plain group.
struct DrawCase {
    std::string name;
    PartPlan part;
    DrawArgs args{};
};
// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// DrawCase. A failing case then prints its name.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

// Builds a part by its two entry counts. The first entry of list 0 gets two stages so that stage
// commands are covered as well, and the guard keeps p.list0[0] from indexing an empty vector:
// Lists(0, 2) has no such entry.
PartPlan Lists(uint32_t list0, uint32_t list1) {
    PartPlan p;
    p.list0.assign(list0, EntryPlan{});
    p.list1.assign(list1, EntryPlan{});
    if (list0 > 0) p.list0[0].stages = 2;
    return p;
}

// The cases cross the three possible groups: either list alone, both with the plain group, and the
// plain group with list 0 empty. The last one adds the optional pixel vector, range and offset 28.
std::vector<DrawCase> Cases() {
    return {
        {"ListZeroOnly", Lists(1, 0)},
        {"ListOneOnly", Lists(0, 1)},
        {"BothListsAndPlain", Lists(2, 1), {0, 1}},
        {"PlainWithoutListZeroEntries", Lists(0, 2), {0, 1}},
        {"RangePixelVectorAndOffset", Lists(1, 1), {0, 1, kPixelVector, kRange, 28}},
    };
}

class SceneryDrawImages : public testing::TestWithParam<std::tuple<DrawCase, ConstantSet>> {};

// The host model writes into the world it is given, so it gets one of its own. The two worlds are
// set up alike and in the same order, which is what lets group addresses, chunk addresses and the
// end pointer be compared directly.
TEST_P(SceneryDrawImages, GroupsAndEverySlotAreTheExpectedWorlds) {
    const auto& [c, set] = GetParam();
    SceneryWorld expected_world(set);
    expected_world.WriteParts({c.part});
    const ExpectedDraw expected = HostDrawModel(expected_world, c.args);
    SceneryWorld world(set);
    world.WriteParts({c.part});
    RunDrawModel(world, c.args);
    EXPECT_EQ(world.handed(), expected.handed);
    EXPECT_EQ(world.WritePointer(), expected.end);
    // A slot is 16 bytes, and the window runs eight slots past the expected end. An expected end
    // 0x140 bytes in gives 20 + 8 = 28 slots, so a write past the end shows up against the
    // pre-filled words.
    ExpectSlots(world, expected.writes, kListStorage, (expected.end - kListStorage) / 16 + 8);
    EXPECT_FALSE(world.ChunkOpen());
    EXPECT_EQ(world.Word(command_list::kOpenChunkCount), 0u);
    ExpectLowMemoryUntouched(world);
}

// Five cases by two constant sets give ten tests. The generator must yield unique names, hence the
// suffix, as in ListZeroOnlyPlausible.
INSTANTIATE_TEST_SUITE_P(Scenery, SceneryDrawImages,
                         testing::Combine(testing::ValuesIn(Cases()),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// The depths, keys and group shapes spelt out once.
TEST(SceneryDraw, ListZeroAndPlainHandMinusDepthListOnePlusDepth) {
    SceneryWorld world;
    world.WriteParts({Lists(1, 1)});
    RunDrawModel(world, {0, 1});
    ASSERT_EQ(world.handed().size(), 3u);
    // The object matrix's translation z is 6 and the camera keeps z.
    EXPECT_EQ(AsFloat(world.handed()[0].depth), -6.0f);
    EXPECT_EQ(AsFloat(world.handed()[1].depth), 6.0f);
    EXPECT_EQ(AsFloat(world.handed()[2].depth), -6.0f);
    EXPECT_EQ(world.handed()[0].key, kKeyList0);
    EXPECT_EQ(world.handed()[1].key, kKeyList1);
    EXPECT_EQ(world.handed()[2].key, kKeyPlain);
    const auto& g1 = world.handed()[0].slots;
    const auto& g2 = world.handed()[1].slots;
    // Each slot is a pair of kind and chunk address. Three slots of 16 bytes make the 48 bytes by
    // which G2 follows G1.
    ASSERT_EQ(g1.size(), 3u);
    EXPECT_EQ(g1[0].first, 3u);
    EXPECT_EQ(g1[1].first, 3u);
    EXPECT_EQ(g1[2].first, 4u);
    EXPECT_EQ(world.handed()[1].group, world.handed()[0].group + 48) << "G2 follows G1 in the same chunk";
    EXPECT_EQ(g2[0].second, g1[0].second) << "both lists name the same transforms chunk";
    EXPECT_EQ(g2[1].second, g1[1].second);
    // The order of recording: groups, transforms, extras, list 0, list 1, the plain group, the plain draw.
    EXPECT_LT(world.handed()[0].group, g1[0].second);
    EXPECT_LT(g1[0].second, g1[1].second);
    EXPECT_LT(g1[1].second, g1[2].second);
    EXPECT_LT(g1[2].second, g2[2].second);
    EXPECT_LT(g2[2].second, world.handed()[2].group);
    EXPECT_LT(world.handed()[2].group, world.handed()[2].slots[1].second);
    EXPECT_EQ(world.Word(g1[0].second + 8), 0x00010009u) << "the transforms chunk";
    EXPECT_EQ(world.Word(g1[2].second), 10u) << "the mesh chunk starts with the device word";
}

TEST(SceneryDraw, ListOneOnlyHandsG2AndLeavesG1Unfilled) {
    SceneryWorld world;
    world.WriteParts({Lists(0, 1)});
    // Taken before the draw, because this is where G1 will start. Room for both groups is reserved
    // even though list 0 is empty, so G2 still lands at groups + 48.
    const uint32_t groups = world.WritePointer();
    RunDrawModel(world, {0, 1});
    ASSERT_EQ(world.handed().size(), 1u);
    EXPECT_EQ(world.handed()[0].group, groups + 48);
    EXPECT_EQ(AsFloat(world.handed()[0].depth), 6.0f);
    ExpectSlots(world, {}, groups, 3);
    EXPECT_EQ(world.Word(groups + 48 + 4), world.handed()[0].slots[0].second)
        << "G2's slots lie after G1's three untouched ones";
}

// Two reasons to draw nothing, one per pass: the model's loaded word is cleared, or the visibility
// call answers no. Neither may move the write pointer or touch a slot, so both checks have to come
// before the groups are reserved.
TEST(SceneryDraw, NothingForAnUnloadedModelOrAnInvisiblePart) {
    for (const bool loaded : {false, true}) {
        SceneryWorld world;
        world.WriteParts({Lists(1, 1)});
        std::vector<std::array<uint32_t, 4>> asked;
        if (loaded) {
            world.fakes().BindBody(mdr::fn::kPartVisible, [&](PPCContext& ctx, uint8_t*) {
                asked.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                 static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6)});
                // The register as a whole is non-zero while its low byte is 0, so a draw that
                // tested the full word would take the part for visible.
                ctx.r3 = 0x100;  // the byte answer is 0
            });
        } else {
            world.SetWord(world.model() + mdr::model::kLoaded, 0);
        }
        const uint32_t start = world.WritePointer();
        RunDrawModel(world, {3, 1, kPixelVector, kRange, 0});
        EXPECT_TRUE(world.handed().empty());
        EXPECT_EQ(world.WritePointer(), start);
        ExpectSlots(world, {}, kListStorage, 16);
        if (loaded) {
            ASSERT_EQ(asked.size(), 1u);
            // Part index 3 is used so that a forgotten or zeroed fourth argument cannot pass.
            EXPECT_EQ(asked[0], (std::array<uint32_t, 4>{world.model(), kCameraMatrix, kObjectMatrix, 3}));
        }
    }
}

// Two draws of different parts must reach the recorder from one call site with the same register
// roles. In the captured array, element 0 is the return address, element 7 is r30 and element 8 is
// r31; moving any of these in the draw breaks the pairing of products between frames.
TEST(SceneryDraw, TheTransformsCallHoldsTheModelInR31AndThePartInR30AtOneReturnAddress) {
    SceneryWorld world;
    world.WriteParts({Lists(1, 0), Lists(1, 1)});
    std::vector<interpolation::CallerRegs> seen;
    world.fakes().BindBody(mdr::fn::kRecordTransforms, [&](PPCContext& ctx, uint8_t* base) {
        seen.push_back(interpolation::TheCallerRegs());
        __real___imp__sub_825953D0(ctx, base);
    });
    RunDrawModel(world, {0, 0});
    RunDrawModel(world, {1, 1});
    ASSERT_EQ(seen.size(), 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(seen[k][0], sm::kTransformsReturn);
        EXPECT_EQ(seen[k][8], world.model()) << "r31";
        EXPECT_EQ(seen[k][7], k) << "r30";
    }
    EXPECT_GT(sm::kTransformsReturn, mdr::fn::kSceneryDrawModel);
    // The handed groups add up over both draws: part 0 has list 0 alone, part 1 has both lists and
    // the plain flag, so 1 + 3 = 4.
    EXPECT_EQ(world.handed().size(), 4u) << "one group of part 0, three of part 1";
}

TEST(SceneryDraw, AListRefusingAtEverySlotBoundaryHandsOnlyCompleteChunks) {
    PartPlan part = Lists(2, 1);
    part.list0[1].flags = 6;
    const DrawArgs args{0, 1, kPixelVector, kRange, 0};
    uint32_t slots = 0;
    {
        SceneryWorld world;
        world.WriteParts({part});
        // The host model measures the full draw on an unlimited list. The lower bound keeps the
        // loop below from passing over a draw that recorded next to nothing.
        slots = (HostDrawModel(world, args).end - kListStorage) / 16;
        ASSERT_GT(slots, 100u);
    }
    command_list::ResetRecorderReportsForTest();
    // The loop goes one past slots because a list of exactly the needed size still refuses. With
    // slots at 120, capacities 1 to 120 must hand fewer than three groups and 121 must hand all
    // three.
    for (uint32_t capacity = 1; capacity <= slots + 1; ++capacity) {
        SceneryWorld world;
        world.WriteParts({part});
        world.SetCapacity(capacity);
        RunDrawModel(world, args);
        const std::string at = "capacity " + std::to_string(capacity);
        EXPECT_EQ(world.handed().size(), capacity > slots ? 3u : world.handed().size()) << at;
        if (capacity <= slots) {
            EXPECT_LT(world.handed().size(), 3u) << at;
        }
        // A group may be missing, but one that was handed must name real, finished chunks: no zero
        // address, and each chunk parses to its end before the write pointer.
        for (const HandedGroup& g : world.handed())
            for (const auto& [kind, chunk] : g.slots) {
                EXPECT_NE(chunk, 0u) << at;
                EXPECT_TRUE(ReadBack(world, chunk, world.WritePointer()).complete) << at << ": chunk 0x" << std::hex
                                                                                   << chunk;
            }
        EXPECT_FALSE(world.ChunkOpen()) << at;
        EXPECT_EQ(world.Word(command_list::kOpenChunkCount), 0u) << at;
        ExpectLowMemoryUntouched(world);
        // Stops at the first failing capacity, which is the boundary to look at, instead of
        // repeating the failure for every later one.
        if (HasFailure()) break;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
