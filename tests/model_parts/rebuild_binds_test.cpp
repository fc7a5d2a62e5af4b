// The block binder: each slot model handed to its set's bind calls in the
// layout of the scene's mode (the table written from the title's layout, in
// mode 0, mode 1 and another mode, with empty slots and a mode that changes
// between slots), the link words it writes in each mode and nothing else of
// the block; and a rebuild after which the sets of an emptied slot are reset
// again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model_parts/rebuild_world.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_parts_test;

constexpr uint32_t kBindToNode = 0x820CEB30u;
constexpr uint32_t kBindSlot10Set = 0x820DF7F0u;
constexpr uint32_t kBindSlot15Set = 0x820E0080u;
constexpr uint32_t kBindSlot5Set = 0x820DE5B0u;

// The bind calls of a slot: callee and B offset of the set, in mode 0 and in
// the other modes.
struct BindCall {
    uint32_t callee, set;
};
struct SlotBinds {
    std::vector<BindCall> mode0, other;
};
const SlotBinds kSlotBinds[kSlots] = {
    /* 0 */ {{{0x820DE140u, 0}}, {{0x820DE140u, 0}}},
    /* 1 */ {{{kBindToNode, 2656}}, {{kBindToNode, 2656}}},
    /* 2 */ {{{0x820DE328u, 2896}}, {{0x820DE328u, 2896}}},
    /* 3 */ {{{kBindToNode, 4592}}, {{kBindToNode, 4592}}},
    /* 4 */ {{{0x820DE4E8u, 4832}}, {{0x820DE4E8u, 4832}}},
    /* 5 */ {{{kBindSlot5Set, 5552}}, {{kBindSlot5Set, 5552}}},
    /* 6 */ {{{0x820DE668u, 6032}}, {{0x820DEA20u, 18224}}},
    /* 7 */ {{{0x820DE878u, 12128}}, {}},
    /* 8 */ {{{kBindToNode, 23760}}, {{kBindToNode, 24240}}},
    /* 9 */ {{{kBindToNode, 24000}}, {}},
    /* 10 */ {{{kBindSlot10Set, 24480}}, {{kBindSlot10Set, 24480}}},
    /* 11 */ {{{0x820DEC58u, 27680}}, {{0x820DEC58u, 27680}}},
    /* 12 */ {{{0x820DED20u, 31280}}, {{0x820DED20u, 31280}}},
    /* 13 */ {{{0x820DEED8u, 32960}}, {{0x820DEED8u, 32960}}},
    /* 14 */ {{{kBindToNode, 34160}, {kBindToNode, 34400}}, {{kBindToNode, 34160}, {kBindToNode, 34400}}},
    /* 15 */ {{{kBindSlot15Set, 34640}}, {{kBindSlot15Set, 34640}}},
    /* 16 */ {{}, {{kBindToNode, 36096}, {kBindToNode, 36336}, {kBindToNode, 36576}, {kBindToNode, 36816}}},
};

void FakeEveryBinder(RebuildWorld& world) {
    world.FakeSetRoutines();
    for (uint32_t a : {kBindToNode, kBindSlot10Set, kBindSlot15Set}) world.fakes.BindBody(a);
}

// The block's tail words as the rebuild leaves them before binding.
constexpr uint32_t kObject32 = 0x71000020u, kParamsAddress = 0x7200006Cu, kObject3760 = 0x73000EB0u;
void WriteTail(RebuildWorld& world) {
    world.image.Write<uint32_t>(world.B() + 37076, kObject32);
    world.image.Write<uint32_t>(world.B() + 37080, kParamsAddress);
    world.image.Write<uint32_t>(world.B() + 37084, kBodyAt);
    world.image.Write<uint32_t>(world.B() + 37088, kSceneAt);
    world.image.Write<uint32_t>(world.B() + 37092, kObject3760);
}

struct LayoutCase {
    const char* what;
    uint32_t mode;
    std::vector<uint32_t> empty_slots;
    int mode_changes_after_slot;  // -1: never; else the slot-5 binder switches the scene to mode 1
};
const LayoutCase kLayoutCases[] = {
    {"front end, every slot", 0, {}, -1},
    {"race, every slot", 1, {}, -1},
    {"mode 2, every slot", 2, {}, -1},
    {"front end, slots 0, 9, 14 and 16 empty", 0, {0, 9, 14, 16}, -1},
    {"race, slots 6, 8 and 15 empty", 1, {6, 8, 15}, -1},
    {"front end turning race at slot 5", 0, {}, 5},
};

TEST(ModelPartsBindParts, HandsEachSlotModelToItsSetsInTheLayoutOfTheSceneMode) {
    for (const LayoutCase& c : kLayoutCases) {
        RebuildWorld world;
        FakeEveryBinder(world);
        WriteTail(world);
        world.SetMode(c.mode);
        if (c.mode_changes_after_slot >= 0)
            world.fakes.BindBody(kBindSlot5Set, [&world](PPCContext&, uint8_t*) { world.SetMode(1); });
        const uint32_t models = world.record + 32;
        std::vector<ScriptedCall> expected;
        uint32_t mode = c.mode;
        for (uint32_t slot = 0; slot < kSlots; ++slot) {
            bool empty = false;
            for (uint32_t e : c.empty_slots) empty = empty || e == slot;
            world.image.Write<uint32_t>(models + 4 * slot, empty ? 0u : world.SlotModel(slot));
            if (empty) continue;
            for (const BindCall& b : mode == 0 ? kSlotBinds[slot].mode0 : kSlotBinds[slot].other)
                expected.push_back({b.callee, {world.B() + b.set, world.SlotModel(slot)}});
            if (static_cast<int>(slot) == c.mode_changes_after_slot) mode = 1;
        }
        world.Call(&sub_820E0258, {world.B(), models});
        EXPECT_EQ(FirstDifferingCall(world.fakes.Calls(), expected), "") << c.what;
    }
}

// The block's words BindParts writes with every slot empty, by mode; every
// other word of the block keeps its canary.
struct LinkCase {
    uint32_t mode;
    std::vector<std::pair<uint32_t, uint32_t>> words;  // B offset, value
};
const LinkCase kLinkCases[] = {
    {0,
     {{2648, kObject32}, {2644, kBodyWord6700}, {4580, kBodyWord6708}, {12112, kObject32}, {18208, kObject32},
      {12116, kParamsAddress}, {18212, kParamsAddress}, {12032, kObject3760}, {18128, kObject3760}}},
    {1, {{2648, kObject32}, {2644, kBodyWord6700}, {4580, kBodyWord6708}, {23744, kParamsAddress}, {37056, kParamsAddress}}},
    {7, {{2648, kObject32}, {2644, kBodyWord6700}, {4580, kBodyWord6708}, {23744, kParamsAddress}, {37056, kParamsAddress}}},
};

TEST(ModelPartsBindParts, WritesTheLinkWordsOfTheSceneModeAndNothingElse) {
    for (const LinkCase& c : kLinkCases) {
        RebuildWorld world;
        FakeEveryBinder(world);
        world.SetMode(c.mode);
        for (uint32_t at = 0; at < 37076; at += 4) world.image.Write<uint32_t>(world.B() + at, 0xA5A5A5A5u);
        WriteTail(world);
        const uint32_t models = world.record + 32;
        for (uint32_t slot = 0; slot < kSlots; ++slot) world.image.Write<uint32_t>(models + 4 * slot, 0);

        world.Call(&sub_820E0258, {world.B(), models});

        EXPECT_TRUE(world.fakes.Calls().empty()) << "mode " << c.mode;
        for (uint32_t at = 0; at < 37076; at += 4) {
            uint32_t want = 0xA5A5A5A5u;
            for (const auto& [offset, value] : c.words)
                if (offset == at) want = value;
            EXPECT_EQ(world.image.Read<uint32_t>(world.B() + at), want) << "mode " << c.mode << ", B+" << at;
        }
        EXPECT_EQ(Words(world.image, world.B() + 37076, 5),
                  (std::vector<uint32_t>{kObject32, kParamsAddress, kBodyAt, kSceneAt, kObject3760}));
    }
}

// A rebuild after one that bound everything, with slots 1, 10, 14 and 15
// now empty: their sets are reset, named and unbound again.
TEST(ModelPartsRebuild, AnEmptiedSlotLeavesItsSetsResetAndUnbound) {
    RebuildWorld world(ConstantSet::kScrambled);
    world.BindModelSetFakes();
    world.Call(&sub_820E05E0, {world.record});
    struct Part {
        uint32_t at;  // B offset
        const char* name;
    };
    const Part parts[] = {{2656, "slot1_0"},         {24480, ""},           {24480 + 240 * 7, "slot10_7"},
                          {24480 + 240 * 12, "slot10_12"}, {34160, "slot14_0"},   {34400, "slot14_1"},
                          {34640 + 256, ""},             {34640 + 256 + 240 * 4, "slot15_4"}};
    ASSERT_EQ(world.image.Read<uint32_t>(world.B() + 2656 + 4), world.SlotModel(1));
    ASSERT_EQ(world.image.Read<uint32_t>(world.B() + 24480 + 4), world.SlotModel(10));
    ASSERT_EQ(world.image.Read<uint32_t>(world.B() + 34640 + 256 + 4), world.SlotModel(15));
    world.ScriptSlotModels([&world](uint32_t slot, uint32_t, uint32_t) {
        return slot == 1 || slot == 10 || slot == 14 || slot == 15 ? 0u : world.SlotModel(slot);
    });

    world.Call(&sub_820E05E0, {world.record});

    for (const Part& p : parts) {
        const uint32_t part = world.B() + p.at;
        EXPECT_EQ(world.image.Read<uint32_t>(part + 4), 0u) << "B+" << p.at;
        EXPECT_EQ(world.image.Read<uint32_t>(part + 8), 0u) << "B+" << p.at;
        EXPECT_EQ(world.image.Read<uint32_t>(part + 224), 0xFFFFFFFFu) << "B+" << p.at;
        EXPECT_EQ(world.image.Read<uint32_t>(part + 228), 0xFFFFFFFFu) << "B+" << p.at;
        if (*p.name != 0) {
            EXPECT_EQ(Text(world.image, part + 192), p.name) << "B+" << p.at;
        }
    }
    EXPECT_EQ(world.image.Read<uint32_t>(world.B() + 4592 + 4), world.SlotModel(3)) << "slot 3 stays bound";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
