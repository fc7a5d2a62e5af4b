// The node walk: each command goes to the executor its table names for its
// id, with the arguments of its form, and takes the slots the executor
// reports; bad kinds and ids end the walk, an empty table entry skips the
// command.
#include <string>
#include <vector>

#include "command_list/render_commands.h"
#include "replay_fixture.h"

namespace command_replay_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
using cl::CommandId;
using cl::NodeKind;

// The device address that the setter calls are expected to carry as their first argument.
constexpr uint64_t D = kDevice;
constexpr uint32_t kBuckets = test_support::kScratch + 0x7000u;
constexpr uint32_t kNodes = test_support::kListStorage;
// Far enough past kNodes that commands reached through an indirect node never overlap the nodes
// the writer lays down there.
constexpr uint32_t kElsewhere = test_support::kListStorage + 0x8000u;

// Fake executors: a list-form one for id 14 that answers two slots, and a
// slot-form one for id 17 that answers none.
constexpr uint32_t kFakeListExecutor = 0x82FE0200u;
constexpr uint32_t kFakeSlotExecutor = 0x82FE0300u;

// Each test writes nodes with writer_, walks them with WalkFrom and compares log_.Calls(), which
// keeps the calls in order.
class Walk : public ReplayFixture {
protected:
    // Entries 14 and 17 are written straight into the tables because their fakes are bound by
    // address below, not placed in the lookup table.
    Walk() {
        ListEntry(CommandId::kRenderStates, 0x8258FBD0u, &sub_8258FBD0);
        ListEntry(CommandId::kBlendControl, 0x8258FC90u, &sub_8258FC90);
        ListEntry(CommandId::kPixelShader, 0x8258FFA0u, &sub_8258FFA0);
        image_.Write<uint32_t>(cl::kListFormExecutors + 4 * 14, kFakeListExecutor);
        SlotEntry(1, 0x8258EF60u, &sub_8258EF60);
        SlotEntry(3, 0x8258F028u, &sub_8258F028);
        image_.Write<uint32_t>(cl::kSlotFormExecutors + 4 * 17, kFakeSlotExecutor);
        // The 3 covers the three arguments the tests expect in the log: data address and two
        // words. The answer of 2 must match the two data slots written after command 14.
        fakes_.Bind(kFakeListExecutor, log_.Recording(kFakeListExecutor, 3, 0, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 2; }));
        // Answering 0 makes the slot right after the header the next command.
        fakes_.Bind(kFakeSlotExecutor, log_.Recording(kFakeSlotExecutor, 1, 0, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }));
    }
    // A table entry naming the executor, found as the title's indirect call finds it.
    void ListEntry(CommandId id, uint32_t executor, PPCFunc* host = nullptr) {
        // The table holds one 4-byte word per id, so id 14 lies 56 bytes in.
        image_.Write<uint32_t>(cl::kListFormExecutors + 4 * static_cast<uint32_t>(id), executor);
        // Without a host function the lookup table is left alone, so a test can change an entry
        // and keep what the constructor placed.
        if (host) image_.PlaceInLookupTable(executor, host);
    }
    void SlotEntry(uint32_t id, uint32_t executor, PPCFunc* host) {
        image_.Write<uint32_t>(cl::kSlotFormExecutors + 4 * id, executor);
        image_.PlaceInLookupTable(executor, host);
    }

    void WalkFrom(uint32_t node) { Run(&sub_8258EE98, kBuckets, node); }
    // The second word depends on the target: Blend(2) is {2, 0xB2, 0, 0} and must come out as
    // BlendCall(2), {D, 2, 0xB2}. A command that is skipped, repeated or out of order therefore
    // shows in the log.
    static test_support::SlotWords Blend(uint32_t target) { return {target, 0xB0 + target, 0, 0}; }
    static PlatformCall BlendCall(uint32_t target) { return {kSetBlendControl, {D, target, 0xB0 + target}}; }

    test_support::SlotWriter writer_{image_, kNodes};
};

TEST_F(Walk, AnInlineNodeWithOnlyAnEndSlotGoesOnThirtyTwoBytesLater) {
    const uint32_t node = writer_.Node(NodeKind::kInline);
    writer_.End();
    EXPECT_EQ(writer_.next(), node + 32);
    // This node starts at node + 32 and no link names it, so BlendCall(2) appears only if the walk
    // steps there by itself.
    writer_.Draw([](auto& w) { w.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(2)}); });
    WalkFrom(node);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{BlendCall(2)}));
}

// The count is in slots, not commands: the first command takes one and the second takes its header
// plus one item, 1 + 2 = 3. Going one slot further would reach the command that logs BlendCall(1).
TEST_F(Walk, ACountedNodeOfThreeSlotsVisitsExactlyItsTwoCommands) {
    const uint32_t node = writer_.Node(NodeKind::kCounted, 0, 3);
    const uint32_t draw = writer_.SlotCommand(17, 4, 5, 6);
    const uint32_t states = writer_.SlotCommand(1, 1, 0, 0, 1);
    image_.Write<uint32_t>(states + 16, kStateA);  // the item in the slot after the header
    image_.Write<uint32_t>(states + 20, 0x5151u);
    writer_.SlotCommand(3, 1);  // past the count: never visited
    writer_.Slot(Blend(1));
    WalkFrom(node);
    // The slot-form fake is handed the address of the command itself, whereas the list-form one
    // gets the address after the header.
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{{kFakeSlotExecutor, {draw}}, {kRenderStateSetterA, {D, 0x5151u}}}));
}

TEST_F(Walk, ListRunsFollowLinksAndTheSlotsEachExecutorReports) {
    // Inline-linked node -> an indirect node whose commands lie elsewhere ->
    // the stop node right after it.
    const uint32_t first = writer_.Node(NodeKind::kInlineLinked, kNodes + 0x400);
    writer_.ListCommand(CommandId::kBlendControl, 2, 0, {Blend(0), Blend(1)});
    // If the walk stepped over fewer than the two reported slots, it would take Blend(7) data for
    // the next command's header.
    const uint32_t fourteen = writer_.ListCommand(14, 0x1414u, 0x2424u, {Blend(7), Blend(7)});
    writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(2)});
    writer_.End();
    // The first node already names this address as its link, so the two must be changed together.
    writer_.MoveTo(kNodes + 0x400);
    writer_.Node(NodeKind::kIndirect, kElsewhere);
    writer_.Node(NodeKind::kStop);
    writer_.Node(NodeKind::kInlineLast);  // after the stop: never reached
    writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(5)});
    writer_.End();
    writer_.MoveTo(kElsewhere);
    writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(3)});
    writer_.End();
    WalkFrom(first);
    // fourteen + 16 is the first data slot, just past the 16-byte header.
    const std::vector<PlatformCall> expected{BlendCall(0),
                                             BlendCall(1),
                                             {kFakeListExecutor, {fourteen + 16, 0x1414u, 0x2424u}},
                                             BlendCall(2),
                                             BlendCall(3)};
    EXPECT_EQ(log_.Calls(), expected);
}

// The kind is a signed 16-bit value, so the cases include a negative one and the largest positive
// one.
struct BadKindCase {
    const char* name;
    int16_t kind;
};

class BadKind : public Walk, public testing::WithParamInterface<BadKindCase> {};

TEST_P(BadKind, EndsTheWalkWithAnErrorLine) {
    // A good node comes first: its BlendCall(0) proves that the walk got as far as the bad node,
    // whose own well-formed command must not run.
    const uint32_t first = writer_.Node(NodeKind::kIndirect, kElsewhere);
    writer_.Node(GetParam().kind);
    writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(1)});
    writer_.End();
    writer_.MoveTo(kElsewhere);
    writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(0)});
    writer_.End();
    WalkFrom(first);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{BlendCall(0)}));
    EXPECT_NE(lines_.Text().find("which is no node kind"), std::string::npos) << lines_.Text();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadKind,
                         testing::Values(BadKindCase{"Seven", 7}, BadKindCase{"MinusOne", -1},
                                         BadKindCase{"Largest", 0x7FFF}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadIdCase {
    const char* name;
    uint32_t id;
};

class BadListId : public Walk, public testing::WithParamInterface<BadIdCase> {};

// The bad command has an ordinary argument and data slot, so its id alone ends the walk. Neither
// it nor the valid command after it may reach the log.
TEST_P(BadListId, EndsTheWalkAfterTheCommandsBeforeIt) {
    const uint32_t node = writer_.Draw([&](auto& w) {
        w.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(0)});
        w.ListCommand(GetParam().id, 1, 0, {Blend(9)});
        w.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(1)});
    });
    WalkFrom(node);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{BlendCall(0)}));
    EXPECT_NE(lines_.Text().find("the walk from node"), std::string::npos) << lines_.Text();
}

// The huge id guards the table index: 4 * 0x80000001 wraps to 4 in 32 bits, which would pick the
// entry of id 1 if the id were not checked before scaling.
INSTANTIATE_TEST_SUITE_P(Ids, BadListId,
                         testing::Values(BadIdCase{"Zero", 0}, BadIdCase{"PastTheEndCommand", 37},
                                         BadIdCase{"Huge", 0x80000001u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Walk, ASlotFormIdPastItsTableEndsTheWalk) {
    // Four slots cover the first command with its item, the bad command and the header of the
    // third, so it is not the count that keeps the third from running.
    const uint32_t node = writer_.Node(NodeKind::kCounted, 0, 4);
    writer_.SlotCommand(3, 1);
    writer_.Slot(Blend(0));
    // The table's bound used as an id already counts as past the table.
    writer_.SlotCommand(cl::kSlotFormExecutorsMost, 0);
    writer_.SlotCommand(3, 1);
    writer_.Slot(Blend(1));
    WalkFrom(node);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{BlendCall(0)}));
    EXPECT_NE(lines_.Text().find("executor table"), std::string::npos) << lines_.Text();
}

// No executor runs to report slots here, yet the walk must still pass both data slots to reach the
// blend command.
TEST_F(Walk, AnEmptyTableEntrySkipsTheCommandOverItsSlots) {
    ListEntry(CommandId::kPixelShader, 0);  // the lookup slot stays, the entry is gone
    const uint32_t node = writer_.Draw([&](auto& w) {
        w.ListCommand(CommandId::kPixelShader, 2, 0, {{0xA1, 0, 0, 0}, {0xA2, 0, 0, 0}});
        w.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(3)});
    });
    WalkFrom(node);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{BlendCall(3)}));
    EXPECT_NE(lines_.Text().find("has no entry for command id 9"), std::string::npos) << lines_.Text();
}

// A zero address means there is no node, so no executor is reached.
TEST_F(Walk, AZeroFirstNodeDoesNothing) {
    WalkFrom(0);
    EXPECT_TRUE(log_.Calls().empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_replay_test
