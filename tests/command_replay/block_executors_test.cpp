// The resolve, clear, inline indexed draw and tiling executors: each device
// call with its integer arguments, its float in f1, the words past the eighth
// argument in the caller's argument area, and the records it passes by
// address as they stand at the call; and the slots each reports.
#include <bit>
#include <string>
#include <vector>

#include "command_list/render_commands.h"
#include "replay_fixture.h"

namespace command_replay_test {
namespace {
namespace QEL_TEST_UNIT {

// Widened to 64 bits because the log records arguments as whole registers.
constexpr uint64_t D = kDevice;
// Guest addresses of the device calls. The fakes are bound to them, and a logged call is told
// apart by its address.
constexpr uint32_t kResolve = 0x822AFA58u;
constexpr uint32_t kClear = 0x822A04F8u;
constexpr uint32_t kBeginIndexedVertices = 0x825BDDC0u;
constexpr uint32_t kEndVertices = 0x825BDDA0u;
constexpr uint32_t kCopy = 0x825A7410u;
constexpr uint32_t kBeginTiling = 0x825BED08u;
constexpr uint32_t kEndTiling = 0x825BF200u;

// The title's constants, with values no usual copy of them would have.
constexpr uint32_t kColourScale = 0x82002200u;
// Turns the colour bytes 0, 1, 0x80 and 0xFF into 0.0, 0.5, 64.0 and 127.5, so an executor with a
// scale of its own built in would be caught.
constexpr float kScale = 0.5f;
constexpr uint32_t kTilingDepth = 0x82000A34u;
constexpr float kDepth = 0.75f;

// The areas the fake begin call hands out. They differ from the source addresses in the items, so
// a copy with its ends swapped is noticed.
constexpr uint32_t kIndexArea = 0x49000000u;
constexpr uint32_t kVertexArea = 0x49100000u;

// A guest float register holds a double, so a float argument is logged as the bits of its value
// widened to double; Bits gives the 32-bit form that lies in memory.
uint64_t F(float value) { return std::bit_cast<uint64_t>(static_cast<double>(value)); }
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

class BlockExecutors : public ReplayFixture {
protected:
    BlockExecutors() {
        image_.Write<float>(kColourScale, kScale);
        image_.Write<float>(kTilingDepth, kDepth);
        // Resolve: r3 .. r10, f1, then the ninth and tenth words; the colour
        // vector at r10 as it stands.
        fakes_.BindBody(kResolve, [this](PPCContext& ctx, uint8_t*) {
            // The words past the eighth argument lie in the caller's frame, 8 bytes apart, and
            // must be read during the call while that frame still stands.
            const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
            log_.Append(kResolve, {ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10,
                                   std::bit_cast<uint64_t>(ctx.f1), image_.Read<uint32_t>(r1 + 0x54),
                                   image_.Read<uint32_t>(r1 + 0x5C)});
            // Without a colour vector r10 is 0 and there is nothing to read, so records_ grows
            // only for a resolve that passes one.
            if (static_cast<uint32_t>(ctx.r10) != 0) NoteRecord(ctx.r10, 4);
        });
        // Seven integer arguments, then one float.
        fakes_.BindBody(kClear, log_.Recording(kClear, 7, 1));
        fakes_.BindBody(kBeginIndexedVertices, [this](PPCContext& ctx, uint8_t*) {
            // The ninth argument: the address where the vertex area is to be returned. The index
            // area goes to the address in r10.
            const uint32_t vertex_out = image_.Read<uint32_t>(static_cast<uint32_t>(ctx.r1) + 0x54);
            log_.Append(kBeginIndexedVertices,
                        {ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10, vertex_out});
            // The out-words are 0 when the device is called.
            NoteRecord(ctx.r10, 1);
            NoteRecord(vertex_out, 1);
            // Written only after both words were noted; the other way round the records would show
            // the areas and not the zeros the executor put there.
            image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r10), kIndexArea);
            image_.Write<uint32_t>(vertex_out, kVertexArea);
            // 0 means the areas were handed out; any other value makes the executor stop after
            // this call.
            ctx.r3 = begin_result_;
        });
        fakes_.BindBody(kEndVertices, log_.Recording(kEndVertices, 1));
        fakes_.BindBody(kCopy, log_.Recording(kCopy, 3));
        // The fifth argument, in r7, points at four floats in the executor's frame, so they are
        // copied out during the call.
        fakes_.BindBody(kBeginTiling, log_.Recording(kBeginTiling, 6, 1, [this](PPCContext& ctx, uint8_t*) {
            NoteRecord(ctx.r7, 4);
        }));
        fakes_.BindBody(kEndTiling, log_.Recording(kEndTiling, 7, 1, [this](PPCContext& ctx, uint8_t*) {
            NoteRecord(ctx.r7, 4);
        }));
    }

    void Words(uint32_t at, std::initializer_list<uint32_t> words) {
        for (uint32_t w : words) {
            image_.Write<uint32_t>(at, w);
            at += 4;
        }
    }

    // A resolve block at `at` with the given presence flags; every field
    // tells its block apart by `tag`.
    void ResolveBlock(uint32_t at, uint32_t presence, uint32_t tag) {
        // A block is 68 bytes. The tag goes into the words passed by value, so a call made from
        // the wrong block does not match.
        Words(at, {presence, 0x100 + tag});
        Words(at + 8, {1, 2, 3, 4});  // the source rectangle
        // From +24: the texture, the pair of words passed by address as block + 28, and the two
        // words passed in r8 and r9.
        Words(at + 24, {0x4E000000u + tag, 5, 6, 0x24 + tag, 0x40 + tag});
        // Four colour bytes, with both ends of the range and 0x80, which would turn negative if
        // the byte were read as signed.
        image_.Write<uint8_t>(at + 44, 0);
        image_.Write<uint8_t>(at + 45, 1);
        image_.Write<uint8_t>(at + 46, 0x80);
        image_.Write<uint8_t>(at + 47, 0xFF);
        image_.Write<float>(at + 48, 0.25f);
        // The rest of the block, from +56, is not written: the device only gets its address, and
        // only when flag 0x10 is set.
        Words(at + 52, {0x7700 + tag});
    }

    // Each presence bit decides one argument, which is 0 when the bit is clear: 1 the rectangle, 2
    // the texture, 4 the pair at +28, 8 the colour vector, 0x10 the address of +56. The vector is
    // in the executor's frame, so its address is taken from the logged call.
    PlatformCall ResolveCall(uint32_t block, uint32_t presence, uint32_t tag, uint64_t vector) {
        return {kResolve,
                {D, 0x100 + tag, presence & 1 ? block + 8 : 0u, presence & 2 ? 0x4E000000u + tag : 0u,
                 presence & 4 ? block + 28 : 0u, 0x24 + tag, 0x40 + tag, presence & 8 ? vector : 0u, F(0.25f),
                 0x7700 + tag, presence & 0x10 ? block + 56 : 0u}};
    }

    // By default the begin call succeeds.
    uint32_t begin_result_ = 0;
};

const std::vector<uint32_t> kScaledColour{Bits(0.0f), Bits(0.5f), Bits(64.0f), Bits(127.5f)};

TEST_F(BlockExecutors, AListResolvePassesThePartsItsFlagsNameAndTheScaledColour) {
    const uint32_t first = kCommands + 16, second = first + 68;
    ResolveBlock(first, 0x1F, 1);
    // 0x15 is 0x10 + 4 + 1, so this block passes neither its texture nor the colour vector.
    ResolveBlock(second, 0x15, 2);
    const PPCContext ctx = Run(&sub_825904C8, first, 2);
    // Bytes are rounded up to 16-byte slots: 136 + 15 = 151, which makes 9.
    EXPECT_EQ(ctx.r3, (68u * 2 + 15) >> 4);
    const auto calls = log_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    const uint64_t vector = calls[0].arguments[7];
    EXPECT_NE(vector, 0u);
    EXPECT_EQ(calls[0], ResolveCall(first, 0x1F, 1, vector));
    EXPECT_EQ(calls[1], ResolveCall(second, 0x15, 2, vector));
    // Only the first block passes a vector, so a single record was noted.
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0], kScaledColour);
}

TEST_F(BlockExecutors, OneResolveBlockTakesFiveSlots) {
    ResolveBlock(kCommands + 16, 0x00, 3);
    // 68 + 15 = 83, which makes 5 slots. A count of 0 below gives 0 slots and adds no call to the
    // log.
    EXPECT_EQ(Run(&sub_825904C8, kCommands + 16, 1).r3, 5u);
    EXPECT_EQ(Run(&sub_825904C8, kCommands + 16, 0).r3, 0u);
    EXPECT_EQ(log_.Calls().size(), 1u);
}

TEST_F(BlockExecutors, ASlotResolveTakesTheBlockAfterItsHeaderAndReportsW1) {
    Words(kCommands, {25, 5, 0, 0});
    // 0x0A is 8 + 2: the texture and the colour vector, with no rectangle, pair or trailing
    // address.
    ResolveBlock(kCommands + 16, 0x0A, 4);
    const PPCContext ctx = Run(&sub_8258F9A0, kCommands);
    EXPECT_EQ(ctx.r3, 5u);
    const auto calls = log_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], ResolveCall(kCommands + 16, 0x0A, 4, calls[0].arguments[7]));
    EXPECT_EQ(records_, (std::vector<std::vector<uint32_t>>{kScaledColour}));
}

TEST_F(BlockExecutors, ListClearsPassTheirRectanglesOnlyWhenTheyCountSome) {
    const uint32_t first = kCommands + 16, second = first + 280;
    // A list clear is 280 bytes: the rectangle count at +4, the flags at +8, the rectangles from
    // +12, and the last three values from +268. The first word is not passed on.
    Words(first, {0xEEEE, 2, 0x30});
    Words(first + 268, {0xFF102030u, Bits(1.0f), 0x11});
    Words(second, {0xEEEE, 0, 0x31});
    Words(second + 268, {0xFF405060u, Bits(-2.5f), 0x22});
    const PPCContext ctx = Run(&sub_82590620, first, 2);
    // 560 + 15 = 575 makes 35 slots for two clears; the single one further down gives 295 and so
    // 18.
    EXPECT_EQ(ctx.r3, (280u * 2 + 15) >> 4);
    const std::vector<PlatformCall> expected{
        {kClear, {D, 2, first + 12, 0x30, 0xFF102030u, 0x11, 0, F(1.0f)}},
        {kClear, {D, 0, 0, 0x31, 0xFF405060u, 0x22, 0, F(-2.5f)}}};
    EXPECT_EQ(log_.Calls(), expected);
    EXPECT_EQ(Run(&sub_82590620, first, 1).r3, 18u);
}

TEST_F(BlockExecutors, ASlotClearReadsItsCompactLayoutAndPassesNoRectangles) {
    // The three filler words must not turn up in the call; a reader using the list layout would
    // pick them up.
    Words(kCommands, {26, 3, 0xAAAA, 0xBBBB, 0xCCCC, 0x32});  // flags at +20
    Words(kCommands + 40, {0xFF708090u, Bits(0.125f), 0x33});
    const PPCContext ctx = Run(&sub_8258FAC8, kCommands);
    EXPECT_EQ(ctx.r3, 3u);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{{kClear, {D, 0, 0, 0x32, 0xFF708090u, 0x33, 0, F(0.125f)}}}));
}

struct InlineIndexedCase {
    const char* name;
    // Format 1 means 2 bytes for an index; the other formats tested, 0 and 2, mean 4.
    uint32_t format;
    uint32_t begin_result;
    uint32_t index_bytes;  // copied, when the device hands out the areas
};

// GoogleTest finds this by name and prints the case name in place of the struct's raw bytes.
void PrintTo(const InlineIndexedCase& c, std::ostream* out) { *out << c.name; }

class InlineIndexed : public BlockExecutors, public testing::WithParamInterface<InlineIndexedCase> {};

TEST_P(InlineIndexed, BeginsCopiesBothAreasAndEndsOnlyWhenTheDeviceHandsThemOut) {
    const InlineIndexedCase& c = GetParam();
    begin_result_ = c.begin_result;
    const uint32_t item = kCommands + 16;
    // 9 indices take 18 or 36 bytes, depending on the format, and 10 vertices of 24 bytes take
    // 240. The last two words are the sources of the copies.
    Words(item, {4, 7, 10, 9, c.format, 24, 0x4A000000u, 0x4A100000u});
    const PPCContext ctx = Run(&sub_82590698, item, 1);
    // An item is 32 bytes, 2 slots, and counts in full even when the begin call fails.
    EXPECT_EQ(ctx.r3, 2u);
    const auto calls = log_.Calls();
    ASSERT_FALSE(calls.empty());
    const PlatformCall& begin = calls[0];
    ASSERT_EQ(begin.arguments.size(), 9u);
    EXPECT_EQ(std::vector<uint64_t>(begin.arguments.begin(), begin.arguments.begin() + 7),
              (std::vector<uint64_t>{D, 4, 7, 10, 9, c.format, 24}));
    EXPECT_EQ(begin.arguments[8], begin.arguments[7] + 4);  // two distinct out-words in the frame
    // Both out-words were 0 at the call, so a begin call that writes nothing leaves no stale
    // address behind.
    EXPECT_EQ(records_, (std::vector<std::vector<uint32_t>>{{0}, {0}}));
    std::vector<PlatformCall> expected{begin};
    if (c.begin_result == 0) {
        expected.push_back({kCopy, {kIndexArea, 0x4A000000u, c.index_bytes}});
        expected.push_back({kCopy, {kVertexArea, 0x4A100000u, 240}});
        expected.push_back({kEndVertices, {D}});
    }
    EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, InlineIndexed,
    testing::Values(InlineIndexedCase{"ShortIndicesAreTwoBytesEach", 1, 0, 18},
                    InlineIndexedCase{"AnyOtherFormatIsFourBytesEach", 2, 0, 36},
                    InlineIndexedCase{"FormatZeroIsFourBytesEachToo", 0, 0, 36},
                    InlineIndexedCase{"AFailedBeginNeitherCopiesNorEnds", 1, 0x8007000Eu, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockExecutors, ThreeInlineIndexedItemsTakeSixSlotsAndTheSlotFormOneItem) {
    // The first word differs from item to item, so the 6 in the third call shows that the executor
    // steps 32 bytes each time.
    for (uint32_t i = 0; i < 3; ++i) Words(kCommands + 16 + 32 * i, {4 + i, 0, 1, 1, 1, 4, 0, 0});
    EXPECT_EQ(Run(&sub_82590698, kCommands + 16, 3).r3, 6u);
    EXPECT_EQ(log_.CallsTo(kBeginIndexedVertices).size(), 3u);
    EXPECT_EQ(log_.CallsTo(kBeginIndexedVertices)[2].arguments[1], 6u);

    Words(kCommands, {27, 2, 0, 0});
    Words(kCommands + 16, {9, 0, 1, 1, 1, 4, 0, 0});
    EXPECT_EQ(Run(&sub_8258FB20, kCommands).r3, 2u);
    // The log still holds the first three calls, so the slot form's call is the fourth.
    const auto begins = log_.CallsTo(kBeginIndexedVertices);
    ASSERT_EQ(begins.size(), 4u);
    EXPECT_EQ(begins[3].arguments[1], 9u);
}

TEST_F(BlockExecutors, BeginTilingTwiceUsesTheFirstItemBothTimes) {
    Words(kCommands + 16, {0x3, 4, 0x4B000000u, 0});
    // Differs from the first item in every word that is passed, so any use of it would break the
    // second comparison. It still counts as a slot.
    Words(kCommands + 32, {0x9, 9, 0x4B100000u, 0});
    const PPCContext ctx = Run(&sub_82590968, kCommands + 16, 2);
    EXPECT_EQ(ctx.r3, 2u);
    const auto calls = log_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    const uint64_t vector = calls[0].arguments[4];
    // The depth goes to the device twice: as the float argument and, four times over, in the
    // vector.
    const PlatformCall expected{kBeginTiling, {D, 0x3, 4, 0x4B000000u, vector, 0, F(kDepth)}};
    EXPECT_EQ(calls[0], expected);
    EXPECT_EQ(calls[1], expected);
    const std::vector<uint32_t> depths(4, Bits(kDepth));
    EXPECT_EQ(records_, (std::vector<std::vector<uint32_t>>{depths, depths}));
}

TEST_F(BlockExecutors, EndTilingPassesItsTextureAndTheDepthVector) {
    // The texture is the item's second word but the fourth argument; a 0 goes in between.
    Words(kCommands + 16, {0x5, 0x4C000000u, 0, 0});
    EXPECT_EQ(Run(&sub_825909E8, kCommands + 16, 1).r3, 1u);
    const auto calls = log_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (PlatformCall{kEndTiling, {D, 0x5, 0, 0x4C000000u, calls[0].arguments[4], 0, 0, F(kDepth)}}));
    EXPECT_EQ(records_, (std::vector<std::vector<uint32_t>>{std::vector<uint32_t>(4, Bits(kDepth))}));
    // With a count of 0 no slot is reported and the device is not called again.
    EXPECT_EQ(Run(&sub_825909E8, kCommands + 16, 0).r3, 0u);
    EXPECT_EQ(log_.Calls().size(), 1u);
}

// Through the walk: the slots each executor reports move the run on to the
// next header, in the list form and in a counted node's slot form alike.
TEST_F(BlockExecutors, TheWalkHandsOnPastEachBlockCommandBySlotsItReports) {
    namespace cl = command_list;
    const struct {
        uint32_t table, id, address;
        PPCFunc* host;
    } entries[] = {{cl::kListFormExecutors, 25, 0x825904C8u, &sub_825904C8},
                   {cl::kListFormExecutors, 26, 0x82590620u, &sub_82590620},
                   {cl::kListFormExecutors, 27, 0x82590698u, &sub_82590698},
                   {cl::kListFormExecutors, 32, 0x82590968u, &sub_82590968},
                   {cl::kListFormExecutors, 33, 0x825909E8u, &sub_825909E8},
                   {cl::kListFormExecutors, 3, 0x8258FC90u, &sub_8258FC90},
                   {cl::kSlotFormExecutors, 25, 0x8258F9A0u, &sub_8258F9A0},
                   {cl::kSlotFormExecutors, 26, 0x8258FAC8u, &sub_8258FAC8},
                   {cl::kSlotFormExecutors, 27, 0x8258FB20u, &sub_8258FB20},
                   {cl::kSlotFormExecutors, 3, 0x8258F028u, &sub_8258F028}};
    for (const auto& e : entries) {
        // The walk takes an executor's guest address from the table at 4 bytes for each id, and
        // the lookup table leads from that address to the host function, so both have to be
        // filled.
        image_.Write<uint32_t>(e.table + 4 * e.id, e.address);
        image_.PlaceInLookupTable(e.address, e.host);
    }
    begin_result_ = 1;  // no areas: nothing is copied
    test_support::SlotWriter writer(image_, test_support::kListStorage);
    const uint32_t list = writer.Node(cl::NodeKind::kInline);
    // The last number is the slots the block takes up, which must equal what the executor reports:
    // 5, 18, 3 * 2, 2 and 1. One slot off, and the walk would read its next header from the wrong
    // place.
    writer.ListCommandSpanning(25, 1, 0, 5);
    writer.ListCommandSpanning(26, 1, 0, 18);
    writer.ListCommandSpanning(27, 3, 0, 6);
    writer.ListCommandSpanning(32, 2, 0, 2);
    writer.ListCommandSpanning(33, 1, 0, 1);
    writer.ListCommand(cl::CommandId::kBlendControl, 1, 0, {{1, 0xB1, 0, 0}});
    writer.End();
    // The node counts its slots, headers included: 6 for the resolve, 4 for the clear, 3 for the
    // indexed draw and 2 for the last command make 15.
    writer.Node(cl::NodeKind::kCounted, 0, 15);
    writer.SlotCommand(25, 5, 0, 0, 5);
    writer.SlotCommand(26, 3, 0, 0, 3);
    writer.SlotCommand(27, 2, 0, 0, 2);
    writer.SlotCommand(3, 1);
    writer.Slot({2, 0xB2, 0, 0});
    Run(&sub_8258EE98, 0, list);
    std::vector<uint32_t> order;
    for (const PlatformCall& call : log_.Calls()) order.push_back(call.address);
    // One begin call for each of the three inline items and one for each of the two tiling items,
    // then the second node's commands after the first node's end.
    const std::vector<uint32_t> expected{kResolve, kClear, kBeginIndexedVertices, kBeginIndexedVertices,
                                         kBeginIndexedVertices, kBeginTiling, kBeginTiling, kEndTiling,
                                         kSetBlendControl, kResolve, kClear, kBeginIndexedVertices,
                                         kSetBlendControl};
    EXPECT_EQ(order, expected);
    // The values come from the last slot written, so the walk arrived there in step with the
    // headers.
    EXPECT_EQ(log_.CallsTo(kSetBlendControl).back(), (PlatformCall{kSetBlendControl, {D, 2, 0xB2}}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_replay_test
