// How many slots each render command occupies after its header, in the list
// form from its header words and in the slot form from the words its layout
// names: every id, the sizes that round up to whole slots, and 32-bit
// products that wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "command_list/render_commands.h"
#include "support/guest_image.h"
#include "support/render_recording.h"

namespace render_commands_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
// Two tables of rows drive two parameterized tests, and each row becomes a test of its own, named
// after the row. ListForm passes an id and two header words straight to ListFormSlots, so it needs
// no guest memory. SlotForm first writes a four-word header into a guest image and then gives
// SlotFormSlots its address. Both compare an optional count, where an empty value means the id has
// no layout and 0 means a known command with nothing after its header. The last test repeats the
// slot form at the highest slot address.
constexpr std::optional<uint32_t> kNoLayout = std::nullopt;

struct ListCase {
    const char* name;
    // w1 is an item, vertex, index or repeat count for most ids, but a byte count for id 21. w2
    // changes the expected result just for id 6, as the index width, and id 7, with the stage in
    // its top byte.
    uint32_t id, w1, w2;
    std::optional<uint32_t> slots;  // after the header
};

// The sizes can be checked by hand, with 16 bytes to a slot. Vertices fit 24 bytes each: 3 make 72
// bytes, rounded up to 5 slots, and 0x0AAAAAAB make 2^32 + 8, which wraps to 8 bytes and 1 slot.
// Nine indices take 18 bytes short or 36 long, so 2 or 3 slots. Skipping 0xFFFFFFF1 bytes gives 0,
// because adding 15 to round up wraps to zero. Resolve rows follow 4n + 1, clear rows 17n + 1 and
// inline indexed rows 2n.
const ListCase kListCases[] = {
    {"RenderStatesTakeASlotPerItem", 1, 3, 0xFFFFFFFFu, 3},
    {"SamplerStatesTakeASlotPerItem", 2, 2, 0, 2},
    {"BlendControlTakesASlotPerItem", 3, 1, 0, 1},
    {"TextureTakesASlotPerItem", 4, 4, 0, 4},
    {"ThreeVerticesTakeFiveSlots", 5, 3, 0, 5},
    {"TwoVerticesTakeThreeSlots", 5, 2, 0, 3},
    {"OneVertexTakesTwoSlots", 5, 1, 0, 2},
    {"NoVerticesTakeNoSlot", 5, 0, 0, 0},
    {"VerticesWhoseByteCountWrapsAt32Bits", 5, 0x0AAAAAABu, 0, 1},
    {"NineShortIndicesTakeTwoSlots", 6, 9, 0, 2},
    {"NineLongIndicesTakeThreeSlots", 6, 9, 1, 3},
    {"AnyNonZeroIndexWordMeansLongIndices", 6, 9, 0x80000000u, 3},
    {"EightShortIndicesFillOneSlot", 6, 8, 0, 1},
    {"LongIndicesWhoseByteCountWrapsAt32Bits", 6, 0x40000000u, 1, 0},
    {"VertexShaderConstantsTakeASlotPerRegister", 7, 8, 0x00015601u, 8},
    {"PixelShaderConstantsTakeASlotPerRegister", 7, 8, 0x01014C01u, 8},
    {"ShaderConstantsForStageTwoTakeNoSlot", 7, 8, 0x02010000u, 0},
    {"ShaderConstantsForStageFFTakeNoSlot", 7, 8, 0xFF000000u, 0},
    {"VertexShaderTakesASlotPerItem", 8, 1, 0, 1},
    {"PixelShaderTakesASlotPerItem", 9, 2, 0, 2},
    {"VertexDeclarationTakesASlotPerItem", 10, 1, 0, 1},
    {"StreamSourceTakesASlotPerItem", 11, 3, 0, 3},
    {"IndicesTakeASlotPerItem", 12, 1, 0, 1},
    {"DrawerShadersTakeASlotPerItem", 13, 2, 0, 2},
    {"FourteenHasNoLayout", 14, 5, 0, kNoLayout},
    {"DrawerDrawTakesASlotPerRepeat", 15, 3, 0, 3},
    {"DrawerDrawIndexedTakesASlotPerRepeat", 16, 3, 0, 3},
    {"DrawVerticesTakesASlotPerItem", 17, 2, 0, 2},
    {"FourPackedDrawIndexedItemsStillReserveFourSlots", 18, 4, 0, 4},
    {"PackedDrawInlineItemsReserveASlotEach", 19, 5, 0, 5},
    {"ReleaseResourceTakesASlotPerItem", 20, 6, 0, 6},
    {"SixteenSkippedBytesTakeOneSlot", 21, 16, 0xDEADBEEFu, 1},
    {"SeventeenSkippedBytesTakeTwoSlots", 21, 17, 0, 2},
    {"NoSkippedBytesTakeNoSlot", 21, 0, 0, 0},
    {"SkippedBytesWhoseRoundingWrapsAt32Bits", 21, 0xFFFFFFF1u, 0, 0},
    {"PartDrawTakesASlotPerItem", 22, 2, 0, 2},
    {"RenderTargetTakesASlotPerItem", 23, 4, 0, 4},
    {"DepthStencilTakesASlotPerItem", 24, 1, 0, 1},
    {"OneResolveBlockTakesFiveSlots", 25, 1, 0, 5},
    {"TwoResolveBlocksTakeNineSlots", 25, 2, 0, 9},
    {"OneClearBlockTakesEighteenSlots", 26, 1, 0, 18},
    {"TwoClearBlocksTakeThirtyFiveSlots", 26, 2, 0, 35},
    {"ThreeInlineIndexedItemsTakeSixSlots", 27, 3, 0, 6},
    {"InlineIndexedItemsWhoseSlotCountWrapsAt32Bits", 27, 0x80000000u, 0, 0},
    {"ObjectCallsTakeASlotPerItem", 28, 2, 0, 2},
    {"PackedTargetMasksReserveASlotEach", 29, 3, 0, 3},
    {"ViewportTakesASlotPerItem", 30, 1, 0, 1},
    {"PackedScissorsReserveASlotEach", 31, 2, 0, 2},
    {"BeginTilingTakesASlotPerItem", 32, 2, 0, 2},
    {"EndTilingTakesASlotPerItem", 33, 1, 0, 1},
    {"SaveTargetsTakesASlotPerCount", 34, 1, 0, 1},
    {"RestoreTargetsTakesASlotPerCount", 35, 0, 0, 0},
    {"ZeroIsNoCommand", 0, 1, 0, kNoLayout},
    {"TheEndSlotIsNoCommand", 36, 0, 0, kNoLayout},
    {"ThirtySevenIsNoCommand", 37, 1, 0, kNoLayout},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ListCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class ListForm : public testing::TestWithParam<ListCase> {};

TEST_P(ListForm, Occupies) {
    const ListCase& c = GetParam();
    // An empty optional never equals 0, so a row expecting kNoLayout fails if the function reports
    // zero slots, and the reverse.
    EXPECT_EQ(cl::ListFormSlots(c.id, c.w1, c.w2), c.slots);
}

// The row name becomes part of the test name, so it must be unique within its table and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, ListForm, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

struct SlotCase {
    const char* name;
    // The four 32-bit words of one 16-byte slot, with the command id first.
    test_support::SlotWords header;
    // Slots after the header: 0 when the header itself carries all the command needs, empty when
    // the id has no layout.
    std::optional<uint32_t> following;
};

// Slot-form ShaderConstants: w1 stage, w2 type, byte +12 first register,
// byte +13 register count.
constexpr uint32_t ShaderBytes(uint32_t first, uint32_t count) { return first << 24 | count << 16 | 0xEEEE; }

// Words of 9 or 7 that play no part are filler, so a count taken from the wrong word shows up as a
// wrong result. Ids 21, 25, 26 and 27 state their slots directly in w1: 7 for id 21 means 7 slots
// here, while 7 bytes in the list form would round up to 1. For id 7, ShaderBytes(4, 6) is
// 0x0406EEEE, whose second byte in guest order gives 6 slots, unless the stage is 2, which gives
// 0.
const SlotCase kSlotCases[] = {
    {"RenderStatesItemCount", {1, 3, 9, 9}, 3},
    {"SamplerStatesItemCount", {2, 2, 9, 9}, 2},
    {"BlendControlItemCount", {3, 1, 9, 9}, 1},
    {"TextureItemCount", {4, 4, 9, 9}, 4},
    {"VertexShaderItemCount", {8, 1, 9, 9}, 1},
    {"PixelShaderItemCount", {9, 1, 9, 9}, 1},
    {"VertexDeclarationItemCount", {10, 1, 9, 9}, 1},
    {"StreamSourceItemCount", {11, 2, 9, 9}, 2},
    {"IndicesItemCount", {12, 1, 9, 9}, 1},
    {"ReleaseResourceItemCount", {20, 5, 9, 9}, 5},
    {"PartDrawItemCount", {22, 2, 9, 9}, 2},
    {"RenderTargetItemCount", {23, 4, 9, 9}, 4},
    {"DepthStencilItemCount", {24, 1, 9, 9}, 1},
    {"ThreeVerticesFollowInFiveSlots", {5, 3, 9, 9}, 5},
    {"NineShortIndicesFollowInTwoSlots", {6, 9, 0, 9}, 2},
    {"NineLongIndicesFollowInThreeSlots", {6, 9, 1, 9}, 3},
    {"VertexConstantsFollowByTheCountByte", {7, 0, 1, ShaderBytes(4, 6)}, 6},
    {"PixelBooleanMaskFollowsByTheCountByte", {7, 1, 4, ShaderBytes(0, 1)}, 1},
    {"ShaderConstantsOfStageTwoHaveNothingAfter", {7, 2, 1, ShaderBytes(4, 6)}, 0},
    {"DrawerShadersCarryTheirItemInTheHeader", {13, 4, 1, 2}, 0},
    {"DrawerDrawHasNothingAfter", {15, 7, 7, 7}, 0},
    {"DrawerDrawIndexedHasNothingAfter", {16, 7, 7, 7}, 0},
    {"DrawVerticesCarriesItsItemInTheHeader", {17, 4, 0, 2}, 0},
    {"DrawIndexedCarriesItsItemInTheHeader", {18, 4, 0x00010002u, 2}, 0},
    {"DrawInlineCarriesItsItemInTheHeader", {19, 4, 0x00030018u, 0x40000000u}, 0},
    {"ObjectCallsCarryTheObjectInTheHeader", {28, 0x40000000u, 9, 9}, 0},
    {"ResolveSaysItsFiveSlots", {25, 5, 9, 9}, 5},
    {"ClearSaysItsSlots", {26, 3, 9, 9}, 3},
    {"InlineIndexedSaysItsTwoSlots", {27, 2, 9, 9}, 2},
    {"SkippedBytesSayTheirSlots", {21, 7, 0, 0}, 7},
    {"FourteenHasNoLayout", {14, 1, 0, 0}, kNoLayout},
    {"ZeroHasNoLayout", {0, 1, 0, 0}, kNoLayout},
    {"AnIdPastTheEndHasNoLayout", {40, 1, 0, 0}, kNoLayout},
};

void PrintTo(const SlotCase& c, std::ostream* out) { *out << c.name; }

class SlotForm : public testing::TestWithParam<SlotCase> {
protected:
    // GoogleTest builds a new fixture for every row, so no header written by one row is left for
    // the next.
    test_support::GuestImage image_;
};

TEST_P(SlotForm, HasFollowing) {
    const SlotCase& c = GetParam();
    test_support::SlotWriter writer(image_, test_support::kListStorage);
    // Slot returns the guest address of the header it wrote, which is what SlotFormSlots takes
    // beside the image base.
    const uint32_t header = writer.Slot(c.header);
    EXPECT_EQ(cl::SlotFormSlots(image_.base(), header), c.following);
}

// The prefix and some row names match those of the list form; the differing fixture name keeps the
// full test names apart.
INSTANTIATE_TEST_SUITE_P(Commands, SlotForm, testing::ValuesIn(kSlotCases),
                         [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// A header in the last slot of the address space: its words are read there,
// and nothing past the top is touched.
TEST(SlotFormAtTheTop, ReadsTheHeaderInTheLastSlot) {
    test_support::GuestImage image;
    // 0xFFFFFFF0 plus 16 wraps to 0, so this is the highest address at which a whole slot fits.
    test_support::SlotWriter writer(image, 0xFFFFFFF0u);
    // Id 7 makes the function read as far as the fourth word, at 0xFFFFFFFC, since the register
    // count lies there; the stage is 1 and the count 3.
    writer.Slot({7, 1, 1, ShaderBytes(0, 3)});
    EXPECT_EQ(cl::SlotFormSlots(image.base(), 0xFFFFFFF0u), 3u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_commands_test
