// The part draws (ModelPart::Draw, ModelDraw::RecordNode) with the engine's
// recorders and the scene's mesh recorder as fakes that record a chunk of
// their own in the list (a tag in its first word, the depth at +72 of the
// transforms chunk): the edge cases as a table, the whole recording slot by
// slot over the pre-filled buffer with the groups as the collector saw them,
// the registers the frame pacing pairs by at the transforms call, a list
// running out at every slot boundary, and records at the top of the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "interpolation/draw_state.h"
#include "qel_pch.h"
#include "records/model_draw.h"
#include "support/model_recording_image.h"
#include "support/render_recording.h"

namespace {

using namespace test_support::model_recording;
namespace mdr = model_draw;
namespace node = model_draw_parts::node;
namespace cl = command_list;
using test_support::kListStorage;

constexpr float kDepth = -2.75f;
constexpr uint32_t kPartIndex = 1;

// The chunk sizes of the fakes, in slots, and their tags.
constexpr uint32_t kTransformsSlots = 6, kExtrasSlots = 2, kMeshSlots = 3, kPlainSlots = 2;
constexpr uint32_t kTagT = 0x7A900001u, kTagX = 0x7A900002u, kTagM0 = 0x7A900003u, kTagM1 = 0x7A900004u,
                   kTagP = 0x7A900005u;

// A chunk of `slots` slots in the current list with `tag` in its first word:
// r3 = its first slot, 0 when the list refused.
uint32_t FakeChunk(PPCContext& ctx, uint8_t* base, uint32_t slots, uint32_t tag, uint32_t depth_bits = 0) {
    const uint32_t list = guest::load_be<uint32_t>(base, mdr::global::kCurrentList);
    const uint64_t lr = ctx.lr;
    ctx.r3 = list;
    sub_8258C9D0(ctx, base);
    const uint32_t at = cl::ReserveSlots(ctx, base, list, slots, 0x82590000u);
    if (at != 0) {
        guest::store_be<uint32_t>(base, at, tag);
        if (depth_bits != 0) guest::store_be<uint32_t>(base, at + mdr::group::kDepth, depth_bits);
    }
    ctx.r3 = list;
    sub_8258CA50(ctx, base);
    ctx.lr = lr;
    ctx.r3 = at;
    return at;
}

struct PartSetup {
    std::vector<EntryPlan> list0{EntryPlan{}}, list1{EntryPlan{}};
    bool visible = true;
    uint32_t loaded = 1;
};

class PartWorld : public World {
public:
    explicit PartWorld(ConstantSet set, const PartSetup& s = {}, const Layout& layout = {}) : World(set, layout) {
        WriteParts({PartPlan{}, PartPlan{.list0 = s.list0, .list1 = s.list1}, PartPlan{}});
        WriteModelPart(kPartIndex);
        if (s.loaded == 0) SetWord(model() + mdr::model::kLoaded, 0);
        fakes().BindBody(mdr::fn::kPartVisible, [v = s.visible](PPCContext& ctx, uint8_t*) { ctx.r3 = v ? 0x101u : 0x100u; });
        fakes().BindBody(mdr::fn::kRecordTransforms, [this](PPCContext& ctx, uint8_t* base) {
            regs.push_back(interpolation::TheCallerRegs());
            FakeChunk(ctx, base, kTransformsSlots, kTagT, F(kDepth));
        });
        fakes().BindBody(mdr::fn::kRecordPartExtras,
                         [](PPCContext& ctx, uint8_t* base) { FakeChunk(ctx, base, kExtrasSlots, kTagX); });
        fakes().BindBody(mdr::fn::kRecordSkinned, [](PPCContext& ctx, uint8_t* base) {
            FakeChunk(ctx, base, kMeshSlots, ctx.r5 == 0 ? kTagM0 : kTagM1);
        });
        fakes().BindBody(mdr::fn::kRecordPartSimple,
                         [](PPCContext& ctx, uint8_t* base) { FakeChunk(ctx, base, kPlainSlots, kTagP); });
        fakes().BindBody(mdr::fn::kRecordSimple);
    }
    PPCContext Draw(uint32_t plain_too, uint32_t simple) {
        return Run(&sub_820D06F0, {layout().model_part, kCameraMatrix, kObjectMatrix, plain_too, simple});
    }
    std::vector<interpolation::CallerRegs> regs;
};

// What a recording leaves, from the recording's rules: the groups' chunk,
// then T, X, the list chunks, the plain group's chunk and P.
struct Recording {
    std::map<uint32_t, uint32_t> writes;
    std::vector<HandedGroup> handed;
    uint32_t end = 0;
};
Recording Expect(const PartWorld& world, const PartSetup& s, uint32_t plain_too) {
    Recording r;
    HostSlots host(world, kListStorage);
    const uint32_t g1 = host.next(), g2 = g1 + 48;
    host.Skip(6);
    const auto chunk = [&](uint32_t slots, uint32_t tag) {
        const uint32_t at = host.next();
        host.Word(at, tag);
        host.Skip(slots);
        return at;
    };
    const uint32_t t = chunk(kTransformsSlots, kTagT);
    host.Word(t + mdr::group::kDepth, F(kDepth));
    const uint32_t x = chunk(kExtrasSlots, kTagX);
    const auto mesh = [&](uint32_t g, uint32_t tag, uint32_t key, uint32_t lr) {
        const uint32_t m = chunk(kMeshSlots, tag);
        host.Reference(g, 3, t);
        host.Reference(g + 16, 3, x);
        host.Reference(g + 32, 4, m);
        r.handed.push_back({g, key, F(kDepth), {{3, t}, {3, x}, {4, m}}, lr});
    };
    if (!s.list0.empty()) mesh(g1, kTagM0, kKeyList0, node::kHandG1);
    if (!s.list1.empty()) mesh(g2, kTagM1, kKeyList1, node::kHandG2);
    if (plain_too != 0) {
        const uint32_t g3 = host.next();
        host.Skip(2);
        if (!s.list0.empty()) {
            const uint32_t p = chunk(kPlainSlots, kTagP);
            host.Reference(g3, 3, t);
            host.Reference(g3 + 16, 4, p);
            r.handed.push_back({g3, kKeyPlain, F(kDepth), {{3, t}, {4, p}}, node::kHandG3});
        }
    }
    r.writes = host.writes;
    r.end = host.next();
    return r;
}

class PartDraw : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(PartDraw, BothListsAndThePlainGroupInTheirOrder) {
    const PartSetup s;
    PartWorld world(GetParam(), s);
    const Recording want = Expect(world, s, 1);
    world.Draw(1, 0);
    EXPECT_EQ(world.handed(), want.handed);
    ExpectSlots(world, want.writes, kListStorage, 64);
    EXPECT_EQ(world.WritePointer(), want.end);
    EXPECT_FALSE(world.ChunkOpen());
    // The callees in the recording's order, with their arguments.
    std::vector<uint32_t> order;
    for (const auto& call : world.fakes().Calls()) order.push_back(call.address);
    const std::vector<uint32_t> want_order = {mdr::fn::kPartVisible, mdr::fn::kRecordTransforms,
                                              mdr::fn::kRecordPartExtras, mdr::fn::kRecordSkinned, kCollectorAdd,
                                              mdr::fn::kRecordSkinned, kCollectorAdd, mdr::fn::kRecordPartSimple,
                                              kCollectorAdd};
    EXPECT_EQ(order, want_order);
    const auto visible = world.fakes().CallsTo(mdr::fn::kPartVisible).at(0).at_entry;
    EXPECT_EQ(visible.r3, world.model());
    EXPECT_EQ(visible.r4, kCameraMatrix);
    EXPECT_EQ(visible.r5, kObjectMatrix);
    EXPECT_EQ(visible.r6, kPartIndex);
    const auto extras = world.fakes().CallsTo(mdr::fn::kRecordPartExtras).at(0).at_entry;
    EXPECT_EQ(extras.r3, world.model());
    EXPECT_EQ(extras.r4, kObjectMatrix);
    const auto lists = world.fakes().CallsTo(mdr::fn::kRecordSkinned);
    for (uint32_t list = 0; list < 2; ++list) {
        EXPECT_EQ(lists.at(list).at_entry.r3, world.model());
        EXPECT_EQ(lists.at(list).at_entry.r4, kPartIndex);
        EXPECT_EQ(lists.at(list).at_entry.r5, list);
        EXPECT_EQ(lists.at(list).at_entry.r6, 1u);
    }
    const auto plain = world.fakes().CallsTo(mdr::fn::kRecordPartSimple).at(0).at_entry;
    EXPECT_EQ((std::vector<uint64_t>{plain.r3, plain.r4, plain.r5, plain.r6, plain.r7, plain.r8}),
              (std::vector<uint64_t>{world.model(), kPartIndex, 0, 1, 0, 0}));
    for (const auto& add : world.fakes().CallsTo(kCollectorAdd)) EXPECT_EQ(add.at_entry.r3, kCollectorObject);
}

struct EdgeCase {
    std::string name;
    PartSetup setup;
    uint32_t plain_too = 0, simple = 0;
    int32_t part_index = kPartIndex;  // of the ModelPart record
    bool unbound = false;
    bool records = true;              // RecordNode records the groups
};

TEST_P(PartDraw, EdgeCases) {
    const std::vector<EdgeCase> cases = {
        {"unbound", {}, 0, 0, kPartIndex, true, false},
        {"unbound, simple", {}, 1, 1, kPartIndex, true, false},
        {"bound by bone name", {}, 1, 0, -1, false, false},
        {"bound by bone name, simple", {}, 0, 1, -1, false, false},
        {"index at the part count", {}, 1, 0, 3, false, false},
        {"model not loaded", {.loaded = 0}, 1, 0, kPartIndex, false, false},
        {"part not visible", {.visible = false}, 1, 0, kPartIndex, false, false},
        {"list 0 only", {.list1 = {}}, 0, 0},
        {"list 1 only", {.list0 = {}}, 0, 0},
        {"list 1 only, plainToo", {.list0 = {}}, 1, 0},
        {"no entries, plainToo", {.list0 = {}, .list1 = {}}, 1, 0},
        {"list 0 only, plainToo", {.list1 = {}}, 1, 0},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartWorld world(GetParam(), c.setup);
        world.WriteModelPart(c.part_index);
        if (c.unbound) world.SetWord(world.layout().model_part + 4, 0);
        const Recording want = c.records ? Expect(world, c.setup, c.plain_too) : Recording{{}, {}, kListStorage};
        world.Draw(c.plain_too, 0);
        EXPECT_EQ(world.handed(), want.handed);
        ExpectSlots(world, want.writes, kListStorage, 64);
        EXPECT_EQ(world.WritePointer(), want.end);
        EXPECT_EQ(world.fakes().CallCount(mdr::fn::kRecordSimple), 0u);
        if (!c.records) {
            const bool asked = !c.unbound && c.part_index >= 0 && c.part_index < 3 && c.setup.loaded != 0;
            EXPECT_EQ(world.fakes().CallCount(mdr::fn::kPartVisible), asked ? 1u : 0u);
            EXPECT_EQ(world.fakes().CallCount(mdr::fn::kRecordTransforms), 0u);
        }
    }
}

TEST_P(PartDraw, SimpleHandsThePartToTheReducedRecorderOnly) {
    PartWorld world(GetParam());
    world.Draw(1, 1);
    ASSERT_EQ(world.fakes().Calls().size(), 1u);
    const auto call = world.fakes().CallsTo(mdr::fn::kRecordSimple).at(0).at_entry;
    EXPECT_EQ((std::vector<uint64_t>{call.r3, call.r4, call.r5, call.r6, call.r7, call.r8, call.r9}),
              (std::vector<uint64_t>{world.model(), kCameraMatrix, kObjectMatrix, kPartIndex, 0, 0, 0}));
    EXPECT_EQ(call.lr, model_draw_parts::part_draw::kRecordSimple);
    EXPECT_TRUE(world.handed().empty());
    EXPECT_EQ(world.WritePointer(), kListStorage);
}

// The frame pacing pairs the object's products by the transforms call's
// return address and r24 to r31 (by the return address and r31 under
// pair_by_object): the same for the same part in every frame, wherever the
// frame's list stands, and apart for another part.
TEST_P(PartDraw, TheTransformsCallHoldsTheModelAndThePartIndex) {
    PartWorld world(GetParam());
    world.Draw(1, 0);
    world.SetWord(world.list() + cl::kWritePointer, kListStorage + 16 * 200);  // a later frame's list
    world.SetWord(world.list() + cl::kWriteBase, kListStorage + 16 * 200);
    world.Draw(1, 0);
    ASSERT_EQ(world.regs.size(), 2u);
    const interpolation::CallerRegs& regs = world.regs[0];
    EXPECT_EQ(regs[0], node::kRecordTransforms);
    EXPECT_EQ(regs[8], world.model());   // r31
    EXPECT_EQ(regs[7], kPartIndex);      // r30
    EXPECT_EQ(regs[6], kCameraMatrix);   // r29
    EXPECT_EQ(regs[5], kObjectMatrix);   // r28
    EXPECT_EQ(world.regs[1], regs);
    world.WriteModelPart(2);
    world.Draw(1, 0);
    ASSERT_EQ(world.regs.size(), 3u);
    EXPECT_EQ(world.regs[2][7], 2u);
    EXPECT_EQ(world.regs[2][8], world.model());
}

// A list whose capacity runs out at every slot boundary of the recording:
// nothing is written at guest 0 or past the capacity, every chunk opened is
// closed, and a group is handed over only when every chunk it names was
// recorded, as in the whole recording.
TEST_P(PartDraw, AFullListAtEverySlotBoundary) {
    const PartSetup s;
    uint32_t whole = 0;
    Recording full;
    {
        PartWorld world(GetParam(), s);
        full = Expect(world, s, 1);
        whole = (full.end - kListStorage) / 16;
    }
    for (uint32_t room = 0; room <= whole; ++room) {
        SCOPED_TRACE(room);
        cl::ResetRecorderReportsForTest();
        PartWorld world(GetParam(), s);
        world.SetCapacity(room + 1);
        world.Draw(1, 0);
        EXPECT_FALSE(world.ChunkOpen());
        EXPECT_EQ(world.Word(cl::kOpenChunkCount), 0u);
        EXPECT_EQ(world.Word(0), Pattern(0));
        EXPECT_LE(world.WritePointer(), kListStorage + 16 * room);
        for (uint32_t at = kListStorage + 16 * room; at < kListStorage + 16 * (whole + 4); at += 4)
            ASSERT_EQ(world.Word(at), Pattern(at)) << std::hex << at;
        // The groups handed over are the whole recording's first ones.
        ASSERT_LE(world.handed().size(), full.handed.size());
        for (size_t k = 0; k < world.handed().size(); ++k) EXPECT_EQ(world.handed()[k], full.handed[k]);
        if (room == whole) {
            EXPECT_EQ(world.handed().size(), full.handed.size());
        }
        for (const HandedGroup& g : world.handed())
            for (const auto& [kind, chunk] : g.slots) EXPECT_LT(chunk, kListStorage + 16 * room);
    }
}

TEST_P(PartDraw, RecordsEndingAtTheTopOfTheWindow) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "model part" : "model");
        Layout layout;
        if (which == 0) layout.model_part = 0xFFFFFF10u;  // 240 bytes
        else layout.model = 0xFFFFFE30u;                   // 464 bytes
        const PartSetup s;
        PartWorld world(GetParam(), s, layout);
        const Recording want = Expect(world, s, 1);
        world.Draw(1, 0);
        EXPECT_EQ(world.handed(), want.handed);
        ExpectSlots(world, want.writes, kListStorage, 64);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, PartDraw, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace
