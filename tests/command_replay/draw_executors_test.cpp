// The draw executors (17 to 19) and the object calls (28) in both forms: the
// device calls with the element counts the title's table gives, the vertex
// copy only when the device hands out an area, and the slots reported.
#include <string>
#include <vector>

#include "graphics/flags.h"
#include "replay_fixture.h"
#include "support/scoped_switch.h"

namespace command_replay_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint64_t D = kDevice;
constexpr uint32_t kPrimitiveCounts = 0x82000950u;
constexpr uint32_t kDrawVertices = 0x825BE300u;
constexpr uint32_t kDrawIndexedVertices = 0x825BE708u;
constexpr uint32_t kBeginVertices = 0x825BD8F0u;
constexpr uint32_t kEndVertices = 0x825BDDA0u;
constexpr uint32_t kCopy = 0x825A7410u;
// This address is never passed to Run: the executor has to reach it through an object's table, so
// a recorded call proves that the lookup was made.
constexpr uint32_t kObjectSlot0 = 0x82FE0400u;
constexpr uint32_t kObjectA = test_support::kScratch + 0x6000u;
constexpr uint32_t kObjectB = test_support::kScratch + 0x6040u;
constexpr uint32_t kObjectTable = test_support::kScratch + 0x6100u;
constexpr uint32_t kArea = 0x48000000u;
constexpr uint32_t kSource = 0x48100000u;
// A zero answer from BeginVertices stands for no memory handed out; the copy and EndVertices must
// then both be left out.
constexpr uint64_t kNoArea = 0;

// One run of one executor: the command words it reads, the device's answer, and the calls and
// return value it must produce.
struct DrawCase {
    const char* name;
    PPCFunc* executor;
    bool slot_form;  // r3 = the header, else r3 = the slot after it and r4 = n
    // Passed as r4 in the list form only; slot-form rows leave it 0 because the executor is run
    // without it.
    uint32_t n;
    // The header fills four words. List items of 17 and 28 take four words each, while those of 18
    // and 19 take three and follow each other without padding.
    std::vector<uint32_t> words;  // from the header on
    uint64_t area;                // what BeginVertices answers
    std::vector<PlatformCall> expected;
    // The value expected in r3: n for the list rows, 0 for the slot rows.
    uint32_t slots;
};

void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }

// Each test builds the count table, two objects and recording fakes in the guest image, then runs
// one executor over the row's words. The fakes log their address and leading arguments, so the
// comparison covers which calls were made, in what order and with what values.
class DrawExecutor : public ReplayFixture, public testing::WithParamInterface<DrawCase> {
protected:
    // The renderer's indexed draw stands in the library's place; with the
    // library's packets asked for it runs the library routine, faked here.
    test_support::ScopedSwitch library_packets_{FLAGS_native_renderer_library_packets_storage_(), true};

    DrawExecutor() {
        // {a, b} per type: type 2 is c x 2 + 1, type 5 is c + 2.
        image_.Write<uint32_t>(kPrimitiveCounts + 8 * 2, 2);
        image_.Write<uint32_t>(kPrimitiveCounts + 8 * 2 + 4, 1);
        image_.Write<uint32_t>(kPrimitiveCounts + 8 * 5, 1);
        image_.Write<uint32_t>(kPrimitiveCounts + 8 * 5 + 4, 2);
        fakes_.BindBody(kDrawVertices, log_.Recording(kDrawVertices, 4));
        fakes_.BindBody(kDrawIndexedVertices, log_.Recording(kDrawIndexedVertices, 5));
        // The hook reads the row's area when the call happens and leaves it in r3, so one fake
        // serves rows with and without an area.
        fakes_.BindBody(kBeginVertices,
                    log_.Recording(kBeginVertices, 4, 0, [](PPCContext& ctx, uint8_t*) { ctx.r3 = GetParam().area; }));
        fakes_.BindBody(kCopy, log_.Recording(kCopy, 3));
        fakes_.BindBody(kEndVertices, log_.Recording(kEndVertices, 1));
        fakes_.Bind(kObjectSlot0, log_.Recording(kObjectSlot0, 2));
        // An object's first word points to its table, and the table's first word is the function
        // to call. Both objects share the table, so only the first argument tells their calls
        // apart.
        image_.Write<uint32_t>(kObjectTable, kObjectSlot0);
        image_.Write<uint32_t>(kObjectA, kObjectTable);
        image_.Write<uint32_t>(kObjectB, kObjectTable);
    }
};

TEST_P(DrawExecutor, MakesItsDeviceCallsAndReportsItsSlots) {
    const DrawCase& c = GetParam();
    for (size_t i = 0; i < c.words.size(); ++i) image_.Write<uint32_t>(kCommands + 4 * static_cast<uint32_t>(i), c.words[i]);
    // The header is 16 bytes long, so the list form starts at kCommands + 16 and gets its count
    // from r4, not from the header.
    const PPCContext ctx = c.slot_form ? Run(c.executor, kCommands) : Run(c.executor, kCommands + 16, c.n);
    EXPECT_EQ(ctx.r3, c.slots);
    EXPECT_EQ(log_.Calls(), c.expected);
}

// The base is the signed upper half of a packed word, widened to 64 bits: 0xFFFE0005 gives base -2
// and start 5. The start stays unsigned, as 0xFFFF in the slot-form row shows.
constexpr uint64_t kMinusTwo = 0xFFFFFFFFFFFFFFFEull;

// Counts for 17 and 18 go through the table: type 2 with count 4 draws 4 x 2 + 1 = 9 elements,
// type 5 with count 0 still draws 2. Command 19 passes its vertex count unchanged and copies count
// x stride bytes, so (3 << 16) | 24 copies 72. Filler such as 0xAAAA, or kObjectA in the later
// header words, would show up in the log if an executor read the wrong word. The last row has a
// drawable item behind n = 0, so only the count can stop it.
const DrawCase kDrawCases[] = {
    {"ListDrawVerticesCountElementsByType", &sub_82590268, false, 2,
     {17, 2, 0, 0, 2, 10, 4, 0, 5, 0, 7, 0}, kNoArea,
     {{kDrawVertices, {D, 2, 10, 9}}, {kDrawVertices, {D, 5, 0, 9}}}, 2},
    {"SlotDrawVerticesTakeTheHeadersWords", &sub_8258F770, true, 0, {17, 2, 10, 4}, kNoArea,
     {{kDrawVertices, {D, 2, 10, 9}}}, 0},
    {"ListDrawIndexedSplitsBaseAndStartFromPackedItems", &sub_825902E0, false, 2,
     {18, 2, 0, 0, 2, 0xFFFE0005u, 3, 5, 0x00010002u, 1}, kNoArea,
     {{kDrawIndexedVertices, {D, 2, kMinusTwo, 5, 7}}, {kDrawIndexedVertices, {D, 5, 1, 2, 3}}}, 2},
    {"SlotDrawIndexed", &sub_8258F7C8, true, 0, {18, 5, 0x8000FFFFu, 0}, kNoArea,
     {{kDrawIndexedVertices, {D, 5, 0xFFFFFFFFFFFF8000ull, 0xFFFF, 2}}}, 0},
    {"ListDrawInlineCopiesIntoTheAreaAndEnds", &sub_82590360, false, 1,
     {19, 1, 0, 0, 2, (3u << 16) | 24u, kSource}, kArea,
     {{kBeginVertices, {D, 2, 3, 24}}, {kCopy, {kArea, kSource, 72}}, {kEndVertices, {D}}}, 1},
    {"ListDrawInlineWithoutAnAreaNeitherCopiesNorEnds", &sub_82590360, false, 2,
     {19, 2, 0, 0, 2, (3u << 16) | 24u, kSource, 5, (1u << 16) | 16u, kSource + 0x100}, kNoArea,
     {{kBeginVertices, {D, 2, 3, 24}}, {kBeginVertices, {D, 5, 1, 16}}}, 2},
    {"SlotDrawInlineTakesCountAndStrideFromTheHeader", &sub_8258F828, true, 0,
     {19, 5, (4u << 16) | 12u, kSource}, kArea,
     {{kBeginVertices, {D, 5, 4, 12}}, {kCopy, {kArea, kSource, 48}}, {kEndVertices, {D}}}, 0},
    {"ListObjectCallsCallSlotZeroWithTheDevice", &sub_8258EAE0, false, 2,
     {28, 2, 0, 0, 0xAAAA, kObjectA, 0, 0, 0xBBBB, kObjectB, 0, 0}, kNoArea,
     {{kObjectSlot0, {kObjectA, D}}, {kObjectSlot0, {kObjectB, D}}}, 2},
    {"SlotObjectCallTakesW1", &sub_8258E9B8, true, 0, {28, kObjectB, kObjectA, kObjectA}, kNoArea,
     {{kObjectSlot0, {kObjectB, D}}}, 0},
    {"NoItemsDrawNothing", &sub_82590268, false, 0, {17, 0, 0, 0, 2, 1, 1, 0}, kNoArea, {}, 0},
};

// GoogleTest needs unique names of letters, digits and underscores here, so the row names must
// keep to that.
INSTANTIATE_TEST_SUITE_P(Draws, DrawExecutor, testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_replay_test
