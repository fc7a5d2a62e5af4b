// The drawer executors in both forms: DrawerShaders notes the primitive type
// and shaders and hands the shaders to the drawer; the drawer draws use what
// the drawer state holds, do nothing for a vertex count of 0, and switch the
// viewport off around a draw whose vertex shader selector is 1.
#include <string>
#include <vector>

#include "command_list/render_commands.h"
#include "replay_fixture.h"

namespace command_replay_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;

constexpr uint64_t D = kDevice;
constexpr uint32_t kDrawer = test_support::kScratch + 0x6200u;
// The drawer's functions are found through this table, at byte offsets 8, 12 and 16.
constexpr uint32_t kDrawerTable = test_support::kScratch + 0x6300u;
constexpr uint32_t kSetShaders = 0x82FE0500u;
constexpr uint32_t kDraw = 0x82FE0510u;
constexpr uint32_t kDrawIndexed = 0x82FE0520u;
constexpr uint32_t kGetViewportEnable = 0x822A2470u;
constexpr uint32_t kSetViewportEnable = 0x822A2430u;

// Builds a drawer that the executors can find only by following pointers: kReplayDrawer holds its
// address, its first word holds the table, and the table holds the three recorded functions. Tests
// fill the drawer state block, run an executor and compare the call log, which also holds the
// viewport-enable reads and writes.
class DrawerFixture : public ReplayFixture {
protected:
    DrawerFixture() {
        image_.Write<uint32_t>(cr::kReplayDrawer, kDrawer);
        image_.Write<uint32_t>(kDrawer, kDrawerTable);
        image_.Write<uint32_t>(kDrawerTable + 8, kSetShaders);
        image_.Write<uint32_t>(kDrawerTable + 12, kDraw);
        image_.Write<uint32_t>(kDrawerTable + 16, kDrawIndexed);
        fakes_.Bind(kSetShaders, log_.Recording(kSetShaders, 4));
        fakes_.Bind(kDraw, log_.Recording(kDraw, 5));
        fakes_.Bind(kDrawIndexed, log_.Recording(kDrawIndexed, 8));
        // Capturing this lets a test change the answer after construction. The setter spy does not
        // update viewport_enable_, so each read in a test answers the same found value, whatever
        // was set before.
        Spy(kGetViewportEnable, 1, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = viewport_enable_; });
        Spy(kSetViewportEnable, 2);
    }
    // Writes one word of the drawer state block, standing in for what an earlier command would
    // have noted.
    void State(uint32_t offset, uint32_t value) { image_.Write<uint32_t>(kDrawerStateBlock + offset, value); }
    uint32_t viewport_enable_ = 1;
};

class DrawerShaders : public DrawerFixture {};

// An item is primitive type, vertex shader selector, pixel shader and an unused word. Both items
// reach the drawer in order, but the state keeps only the last one: 5, 2 and 9.
TEST_F(DrawerShaders, ListFormNotesEachItemAndSetsItsShaders) {
    const uint32_t items[] = {4, 1, 7, 0, 5, 2, 9, 0};
    for (uint32_t i = 0; i < 8; ++i) image_.Write<uint32_t>(kCommands + 16 + 4 * i, items[i]);
    // A marker that must survive, since noting shaders may not disturb the vertices already noted.
    State(cr::kStateVertices, 0x1234u);
    EXPECT_EQ(Run(&sub_8258EA58, kCommands + 16, 2).r3, 2u);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{{kSetShaders, {kDrawer, D, 1, 7}}, {kSetShaders, {kDrawer, D, 2, 9}}}));
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStatePrimitive), 5u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateVertexShader), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStatePixelShader), 9u);
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStateVertices), 0x1234u);
}

// Here the three values sit in header words 1 to 3, after the id, and r3 comes back 0 because no
// slots follow the header.
TEST_F(DrawerShaders, SlotFormTakesTheHeadersWordsAndReportsNoSlots) {
    const uint32_t header[] = {13, 6, 1, 3};
    for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(kCommands + 4 * i, header[i]);
    EXPECT_EQ(Run(&sub_8258E958, kCommands).r3, 0u);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{{kSetShaders, {kDrawer, D, 1, 3}}}));
    EXPECT_EQ(image_.Read<uint32_t>(kDrawerStateBlock + cr::kStatePrimitive), 6u);
}

constexpr uint32_t kType = 4, kVertices = 0x45000000u, kIndices = 0x45100000u;

// One run of a drawer draw. The primitive type, addresses, index count and index word are the same
// for all rows; only the fields here vary.
struct DrawerDrawCase {
    const char* name;
    PPCFunc* executor;
    bool slot_form;
    uint32_t n;
    // Zero suppresses everything, including the viewport-enable read, even for the indexed form
    // with its 30 indices. The list form still reports its n slots.
    uint32_t vertex_count;
    // Only 1 turns the viewport off for the draw; the rows with 0, 2 and 3 expect it on.
    uint32_t selector;
    uint32_t found;  // the viewport-enable state the device answers
    std::vector<PlatformCall> expected;
    uint32_t slots;
};

void PrintTo(const DrawerDrawCase& c, std::ostream* out) { *out << c.name; }

class DrawerDraw : public DrawerFixture, public testing::WithParamInterface<DrawerDrawCase> {};

// The draws take their arguments from the state block, so the command itself supplies nothing but
// the repeat count, and that only in the list form.
TEST_P(DrawerDraw, DrawsFromTheStateAndRestoresTheViewportEnable) {
    const DrawerDrawCase& c = GetParam();
    viewport_enable_ = c.found;
    State(cr::kStatePrimitive, kType);
    State(cr::kStateVertexShader, c.selector);
    State(cr::kStateVertices, kVertices);
    State(cr::kStateVertexCount, c.vertex_count);
    State(cr::kStateIndices, kIndices);
    State(cr::kStateIndexCount, 30);
    State(cr::kStateIndexWord, 1);
    image_.Write<uint32_t>(kCommands + 4, 0x99u);  // a slot-form w1 is not a repeat count
    const PPCContext ctx = c.slot_form ? Run(c.executor, kCommands) : Run(c.executor, kCommands + 16, c.n);
    EXPECT_EQ(ctx.r3, c.slots);
    EXPECT_EQ(log_.Calls(), c.expected);
}

// The table below copies these calls while it is being initialized, so they must stay defined
// above it.
const PlatformCall kGet{kGetViewportEnable, {D}};
PlatformCall Set(uint64_t value) { return {kSetViewportEnable, {D, value}}; }
const PlatformCall kDrawCall{kDraw, {kDrawer, D, kType, kVertices, 12}};
const PlatformCall kDrawIndexedCall{kDrawIndexed, {kDrawer, D, kType, kVertices, 12, kIndices, 30, 1}};
// The slot form makes this call and the next one after the draw and before putting the viewport
// enable back; the list form makes neither.
const PlatformCall kUnbindStream{kSetStreamSource, {D, 0, 0, 0, 0, 0x1000}};
// Stage 0 gets a null texture. The last argument is bit 43, where native_setters_test.cpp expects
// bit 40 for stage 3.
const PlatformCall kUnbindTexture{kSetTexture, {D, 0, 0, 0x80000000000ull}};

// With selector 1 and a found state of 1, the calls are read, set 0, draw, set 1. The closing set
// always carries the found value, even when the draw used the same one, and each list repeat reads
// and restores for itself.
const DrawerDrawCase kDrawerDrawCases[] = {
    {"ANotedVertexCountOfZeroChangesNothing", &sub_82590108, false, 1, 0, 1, 1, {}, 1},
    {"SelectorOneDrawsWithTheViewportOff", &sub_82590108, false, 1, 12, 1, 1,
     {kGet, Set(0), kDrawCall, Set(1)}, 1},
    {"AnotherSelectorDrawsWithTheViewportOn", &sub_82590108, false, 1, 12, 2, 0,
     {kGet, Set(1), kDrawCall, Set(0)}, 1},
    {"TheListFormRepeatsNTimes", &sub_82590108, false, 2, 12, 0, 1,
     {kGet, Set(1), kDrawCall, Set(1), kGet, Set(1), kDrawCall, Set(1)}, 2},
    {"IndexedHandsTheDrawerTheIndicesAndTheirWord", &sub_825901B0, false, 1, 12, 1, 0,
     {kGet, Set(0), kDrawIndexedCall, Set(0)}, 1},
    {"IndexedWithNoVerticesChangesNothing", &sub_825901B0, false, 3, 0, 0, 0, {}, 3},
    {"TheSlotFormDrawsOnceAndUnbindsStreamAndTexture", &sub_8258F5C0, true, 0, 12, 1, 1,
     {kGet, Set(0), kDrawCall, kUnbindStream, kUnbindTexture, Set(1)}, 0},
    {"TheIndexedSlotFormUnbindsToo", &sub_8258F6A0, true, 0, 12, 3, 0,
     {kGet, Set(1), kDrawIndexedCall, kUnbindStream, kUnbindTexture, Set(0)}, 0},
    {"TheSlotFormWithNoVerticesChangesNothing", &sub_8258F5C0, true, 0, 0, 1, 1, {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Draws, DrawerDraw, testing::ValuesIn(kDrawerDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Through the walk: the drawer draw uses what the shaders and vertex commands
// noted, in the same node or an earlier one.
TEST_F(DrawerShaders, ADrawInALaterNodeUsesWhatEarlierCommandsNoted) {
    const struct {
        cl::CommandId id;
        uint32_t address;
        PPCFunc* host;
    } entries[] = {{cl::CommandId::kDrawerShaders, 0x8258EA58u, &sub_8258EA58},
                   {cl::CommandId::kVertexData, 0x8258E9F8u, &sub_8258E9F8},
                   {cl::CommandId::kDrawerDraw, 0x82590108u, &sub_82590108}};
    // The walk picks an executor by command id from a table of guest addresses, and the call then
    // needs that address to resolve to a host function, so both entries are required for each
    // command.
    for (const auto& e : entries) {
        image_.Write<uint32_t>(cl::kListFormExecutors + 4 * static_cast<uint32_t>(e.id), e.address);
        image_.PlaceInLookupTable(e.address, e.host);
    }
    test_support::SlotWriter writer(image_, test_support::kListStorage);
    const uint32_t first = writer.Node(cl::NodeKind::kInline);
    writer.ListCommand(cl::CommandId::kDrawerShaders, 1, 0, {{kType, 1, 5, 0}});
    // Two vertices in a command that spans three slots. The returned address is that of the
    // header, so the vertex data starts 16 bytes further on.
    const uint32_t vertices = writer.ListCommandSpanning(5, 2, 0, 3);
    writer.End();
    writer.Draw([](auto& w) { w.ListCommand(cl::CommandId::kDrawerDraw, 1); });
    Run(&sub_8258EE98, 0, first);
    // The draw must point at the vertices where they lie in the first node, with the count 2 noted
    // there. Selector 1 turns the viewport off, and the closing 1 is the fixture's default found
    // state.
    const std::vector<PlatformCall> expected{{kSetShaders, {kDrawer, D, 1, 5}}, kGet, Set(0),
                                             {kDraw, {kDrawer, D, kType, vertices + 16, 2}}, Set(1)};
    EXPECT_EQ(log_.Calls(), expected);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_replay_test
