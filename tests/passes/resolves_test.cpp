// Resolves over recording fakes and on their own: what a resolve record
// hands on (presence bits, colour byte order, destination level or slice),
// where a copy lands (clamping, points, two resolution scales), the exponent
// bias and the destination's physical address, and the clears a resolve
// asks for, which come whether or not the copy took place and, in a tiling,
// only after its last tile.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "graphics/passes/resolve_copy.h"
#include "graphics/passes/resolve_record.h"
#include "passes/target_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::kColorSurface;
using passes_test::kDepthSurface;
using passes_test::TargetFixture;
using Strings = std::vector<std::string>;
using Rect = std::array<int32_t, 4>;

constexpr uint32_t kRecords = test_support::kScratch + 0x30000u;
// Stands 0x8000 beyond the records, clear of them and of the tile arrays that start at 0x31000.
constexpr uint32_t kTexture = test_support::kScratch + 0x38000u;

// One resolve record's words as a test writes them; the unread tail and any
// field whose presence bit is clear hold values that would show if read.
struct RecordWords {
    // The bits are 0x1 for the rectangle, 0x2 for the destination, 0x4 for the point and 0x8 for
    // the colour. Flags, level, slice, depth and stencil have none and are read whatever this word
    // holds.
    uint32_t presence = 0;
    uint32_t flags = 0;
    Rect rect{-7, -7, -7, -7};
    uint32_t destination = 0xBADBAD00u;
    std::array<int32_t, 2> point{-9, -9};
    uint32_t level = 0, slice = 0;
    uint32_t color = 0x336699FFu;  // bytes 0x33, 0x66, 0x99, 0xFF in record order
    float depth = 0.5f;
    uint32_t stencil = 0x1234;
};

void WriteRecord(const test_support::GuestImage& image, uint32_t at, const RecordWords& w) {
    // Byte stores, so that a record may straddle the top of guest memory.
    const auto word = [&](uint32_t offset, uint32_t value) {
        // Stores the highest byte first, the guest's order: 0x336699FF is laid down as 0x33, 0x66,
        // 0x99, 0xFF.
        for (uint32_t i = 0; i < 4; ++i) {
            // The cast keeps the sum to 32 bits, so that offset 0x20 from 0xFFFFFFE0 lands on
            // address 0 and not past the end of the image.
            image.base()[static_cast<uint32_t>(at + offset + i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
        }
    };
    word(native::kResolvePresence, w.presence);
    word(native::kResolveFlags, w.flags);
    for (uint32_t i = 0; i < 4; ++i) word(native::kResolveRect + 4 * i, static_cast<uint32_t>(w.rect[i]));
    word(native::kResolveDestination, w.destination);
    word(native::kResolvePoint, static_cast<uint32_t>(w.point[0]));
    word(native::kResolvePoint + 4, static_cast<uint32_t>(w.point[1]));
    word(native::kResolveLevel, w.level);
    word(native::kResolveSlice, w.slice);
    word(native::kResolveColor, w.color);
    word(native::kResolveDepth, std::bit_cast<uint32_t>(w.depth));
    word(native::kResolveStencil, w.stencil);
    for (uint32_t i = 0; i < 3; ++i) word(native::kResolveUnread + 4 * i, 0xFFFFFFFFu);
}

// ---- The record -----------------------------------------------------------

struct RecordCase {
    const char* name;
    RecordWords words;
    // Here and in the point, an empty optional means that the presence bit was clear; the filler
    // values of RecordWords must then not come through. An absent destination is expected as 0.
    std::optional<Rect> rect;
    uint32_t destination;
    std::optional<std::array<int32_t, 2>> point;
    bool level_or_slice;
    std::array<float, 4> color;
};

class ResolveRecordTest : public testing::TestWithParam<RecordCase> {
protected:
    // Each test has its own guest image, so no record is left over from another case.
    test_support::GuestImage image_;
};

TEST_P(ResolveRecordTest, HandsOnWhatItsPresenceBitsGive) {
    const RecordCase& c = GetParam();
    // The second record of the array, so that the record size counts.
    WriteRecord(image_, kRecords + native::kResolveRecordSize, c.words);
    // Index 1 makes the reader step over one record; a wrong record size would read from the wrong
    // place and miss the fields written above.
    const native::ResolveRequest r = native::ReadResolveRecord(image_.base(), kRecords, 1);
    EXPECT_EQ(r.flags, c.words.flags);
    EXPECT_EQ(r.rect, c.rect);
    EXPECT_EQ(r.destination, c.destination);
    EXPECT_EQ(r.point, c.point);
    EXPECT_EQ(r.level_or_slice, c.level_or_slice);
    EXPECT_EQ(r.color, c.color);
    // Depth and stencil are expected just as written in every case, even with no presence bit set.
    // Bringing them into the device's range is left to the clear itself.
    EXPECT_EQ(r.clear_depth, c.words.depth);
    EXPECT_EQ(r.clear_stencil, c.words.stencil);
}

// Written as a byte over 255.0f, so that they compare equal to the decoded channels without a
// tolerance. They come to about 0.2, 0.4 and 0.6.
constexpr float k33 = 0x33 / 255.0f, k66 = 0x66 / 255.0f, k99 = 0x99 / 255.0f;

// Each case sets only the bits it is about; 0x6, for instance, is a destination and a point
// together. The last has no presence bit at all and still expects the mark, because a level or
// slice other than 0 counts by itself.
INSTANTIATE_TEST_SUITE_P(
    Records, ResolveRecordTest,
    testing::Values(
        RecordCase{"NothingPresentGivesNoRectangleDestinationOrPointAndAZeroColour",
                   {.flags = 0x100},
                   std::nullopt,
                   0,
                   std::nullopt,
                   false,
                   {0, 0, 0, 0}},
        RecordCase{"ASourceRectangleAlone",
                   {.presence = 0x1, .rect = {-4, 8, 1300, 730}},
                   Rect{-4, 8, 1300, 730},
                   0,
                   std::nullopt,
                   false,
                   {0, 0, 0, 0}},
        RecordCase{"ADestinationAndAPoint",
                   {.presence = 0x6, .destination = 0x8A001000u, .point = {16, -2}},
                   std::nullopt,
                   0x8A001000u,
                   std::array<int32_t, 2>{16, -2},
                   false,
                   {0, 0, 0, 0}},
        RecordCase{"AClearColourIsItsBytesOver255InRecordOrder",
                   {.presence = 0x8},
                   std::nullopt,
                   0,
                   std::nullopt,
                   false,
                   {k33, k66, k99, 1.0f}},
        RecordCase{"ADestinationLevelOf1MarksTheLevelOrSlice",
                   {.presence = 0x2, .destination = 0x8A000000u, .level = 1},
                   std::nullopt,
                   0x8A000000u,
                   std::nullopt,
                   true,
                   {0, 0, 0, 0}},
        RecordCase{"ASliceOf2MarksTheLevelOrSlice", {.slice = 2}, std::nullopt, 0, std::nullopt, true, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

TEST(ResolveRecordWrap, ARecordRunningPastTheTopOfMemoryContinuesAtAddressZero) {
    test_support::GuestImage image;
    constexpr uint32_t kNearTop = 0xFFFFFFE0u;  // the colour and the rest lie at guest 0 on
    // Presence 0x9 gives a rectangle and a colour, one field on each side of the wrap. The stencil
    // lies past it as well, so a reader that did not wrap its addresses would miss both colour and
    // stencil.
    WriteRecord(image, kNearTop, {.presence = 0x9, .rect = {1, 2, 3, 4}, .color = 0xFF000080u, .stencil = 7});
    const native::ResolveRequest r = native::ReadResolveRecord(image.base(), kNearTop, 0);
    EXPECT_EQ(r.rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(r.color, (std::array<float, 4>{1.0f, 0.0f, 0.0f, 0x80 / 255.0f}));
    EXPECT_EQ(r.clear_stencil, 7u);
}

// ---- Where a copy lands ---------------------------------------------------

struct CopyCase {
    const char* name;
    std::optional<Rect> rect;
    std::array<int32_t, 2> point;
    // Each size is width, height, host width, host height and scale. The first two are in the
    // guest's texels, the next two in the host image's.
    native::ResolveSurfaceSize source, destination;
    // The rectangle after clamping, still in the guest's texels and not yet moved by the point.
    Rect clamped;
    // The expected copy is the destination's x and y, the source's x and y, then width and height,
    // all in host texels. Empty means that nothing is to be copied.
    std::optional<native::ResolveCopy> copy;
};

class ResolveCopyTest : public testing::TestWithParam<CopyCase> {};

TEST_P(ResolveCopyTest, ClampsThenPlacesBothHostRectangles) {
    const CopyCase& c = GetParam();
    // Clamping knows nothing of the point. Its result is handed on to the placing step, so each
    // case checks both steps and the way they fit together.
    const Rect clamped = native::ClampResolveRect(c.rect, c.source, c.destination);
    EXPECT_EQ(clamped, c.clamped);
    EXPECT_EQ(native::PlaceResolveCopy(clamped, c.point, c.source, c.destination), c.copy);
}

// At scale 1 the guest's and the host's sizes agree, so in the cases built from these two any
// difference comes from clamping or from the point alone.
constexpr native::ResolveSurfaceSize kTarget{1280, 720, 1280, 720, 1.0f};
constexpr native::ResolveSurfaceSize kHalf{640, 360, 640, 360, 1.0f};
// The ends of the signed range, as a record may hold any 32-bit word; subtracting or scaling them
// carelessly would overflow.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();

// The point uses up part of the destination: from 600,350 in 640 x 360 only 40 x 10 are left. A
// rectangle of 1300 to 1400 in a source 1280 wide keeps its left edge and becomes 1300 to 1280, a
// width of -20, which the placing step must refuse. With a source at scale 2, origin 10 becomes 20
// and the width of 64 becomes 128, cut to the destination's 64. At 1.5 the extent of 4 becomes 6,
// well inside the 24 - 5 = 19 remaining.
INSTANTIATE_TEST_SUITE_P(
    Copies, ResolveCopyTest,
    testing::Values(
        CopyCase{"NoRectangleTakesTheWholeDestination",
                 std::nullopt,
                 {0, 0},
                 kTarget,
                 kHalf,
                 {0, 0, 640, 360},
                 native::ResolveCopy{0, 0, 0, 0, 640, 360}},
        CopyCase{"ARectangleBeyondTheSourceIsClampedToIt",
                 Rect{-20, -5, 1500, 900},
                 {0, 0},
                 kHalf,
                 kTarget,
                 {0, 0, 640, 360},
                 native::ResolveCopy{0, 0, 0, 0, 640, 360}},
        CopyCase{"AnOffsetRectangleCopiesFromItsOwnOrigin",
                 Rect{100, 50, 164, 82},
                 {8, 4},
                 kTarget,
                 kHalf,
                 {100, 50, 164, 82},
                 native::ResolveCopy{8, 4, 100, 50, 64, 32}},
        CopyCase{"TheDestinationsRemainderLimitsTheExtent",
                 Rect{0, 0, 1280, 720},
                 {600, 350},
                 kTarget,
                 kHalf,
                 {0, 0, 1280, 720},
                 native::ResolveCopy{600, 350, 0, 0, 40, 10}},
        CopyCase{"AClampedWidthOf0IsSkipped",
                 Rect{1300, 0, 1400, 10},
                 {0, 0},
                 kTarget,
                 kHalf,
                 {1300, 0, 1280, 10},
                 std::nullopt},
        CopyCase{"APointBeyondTheDestinationIsSkipped",
                 std::nullopt,
                 {640, 0},
                 kTarget,
                 kHalf,
                 {0, 0, 640, 360},
                 std::nullopt},
        CopyCase{"ANegativePointIsSkipped", std::nullopt, {-1, 0}, kTarget, kHalf, {0, 0, 640, 360}, std::nullopt},
        CopyCase{"ExtremeWordsNeitherOverflowNorCopy",
                 Rect{kMin, kMin, kMax, kMax},
                 {kMin, 0},
                 kTarget,
                 kHalf,
                 {0, 0, 1280, 720},
                 std::nullopt},
        // A source at scale 2 and a destination at 1: texel for texel, the
        // smaller scaled rectangle (the destination's) is what is copied.
        CopyCase{"TwoScalesCopyTheSmallerRectangleUnstretched",
                 Rect{10, 10, 74, 42},
                 {0, 0},
                 {1280, 720, 2560, 1440, 2.0f},
                 {64, 32, 64, 32, 1.0f},
                 {10, 10, 74, 42},
                 native::ResolveCopy{0, 0, 20, 20, 64, 32}},
        // lroundf of 1.5 x 3 = 4.5 gives 5: the destination origin.
        CopyCase{"AFractionalScaleRoundsItsOrigins",
                 Rect{0, 0, 4, 4},
                 {3, 3},
                 {64, 64, 96, 96, 1.5f},
                 {16, 16, 24, 24, 1.5f},
                 {0, 0, 4, 4},
                 native::ResolveCopy{5, 5, 0, 0, 6, 6}}),
    [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

// ---- The exponent bias and the destination's address ----------------------

struct BiasCase {
    const char* name;
    // Only the six bits themselves; the test shifts them into place.
    uint32_t bias_bits;
    float scale;
};

class ResolveBiasTest : public testing::TestWithParam<BiasCase> {};

TEST_P(ResolveBiasTest, IsTwoToTheSignedSixBitPower) {
    // The other flag bits do not take part.
    EXPECT_EQ(native::ResolveBiasScale(GetParam().bias_bits << 26 | 0x3FFFFFFu), GetParam().scale);
}

// Read as signed, 0x3F is -1, 0x20 is -32 and 0x1F is 31. A reading without sign would make 0x3F a
// power of 63. Powers of two are exact in a float, hence the plain equality.
INSTANTIATE_TEST_SUITE_P(Biases, ResolveBiasTest,
                         testing::Values(BiasCase{"NoBiasIs1", 0, 1.0f}, BiasCase{"AllOnesIsAHalf", 0x3F, 0.5f},
                                         BiasCase{"OneIs2", 0x01, 2.0f},
                                         BiasCase{"TheLowestIs2ToTheMinus32", 0x20, std::ldexp(1.0f, -32)},
                                         BiasCase{"TheHighestIs2ToThe31", 0x1F, std::ldexp(1.0f, 31)}),
                         [](const testing::TestParamInfo<BiasCase>& info) { return info.param.name; });

struct AddressCase {
    const char* name;
    uint32_t word, physical;
};

class PhysicalFetchWordTest : public testing::TestWithParam<AddressCase> {};

TEST_P(PhysicalFetchWordTest, KeepsTheFormatAndThePhysicalPage) {
    // The low bits of the word carry the format and must pass through unchanged while the address
    // above them is converted.
    EXPECT_EQ(native::PhysicalFetchWord(GetParam().word), GetParam().physical);
}

// The physical address is the low 29 bits, so 0xAABCD006 becomes 0x0ABCD006. From 0xE0000000 up, a
// page of 0x1000 is added as well: 0xE0001006 gives 0x00001006 and then 0x00002006. The last case,
// 0xDFFFF03F, pins the edge, where the top bits go but nothing is added.
INSTANTIATE_TEST_SUITE_P(Words, PhysicalFetchWordTest,
                         testing::Values(AddressCase{"APhysicalWordStays", 0x0ABCD006u, 0x0ABCD006u},
                                         AddressCase{"TheA0000000ViewLosesItsTopBits", 0xAABCD006u, 0x0ABCD006u},
                                         AddressCase{"TheE0000000ViewIsOnePageFurther", 0xE0001006u, 0x00002006u},
                                         AddressCase{"JustBelowTheE0000000ViewIsNot", 0xDFFFF03Fu, 0x1FFFF03Fu}),
                         [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

TEST(DestinationFetch, ReadsSixWordsAtOffset28WithWords1And5Physical) {
    test_support::GuestImage image;
    // Words 1 and 5 take different views: 0xEA000006 gains the extra page and becomes 0x0A001006,
    // while 0xAB001200 becomes 0x0B001200. Word 0 has its top bit set and must keep it, which
    // shows that it is not treated as an address.
    const std::array<uint32_t, 6> words = {0x80000002u, 0xEA000006u, 0x0011C03Fu, 0x00000004u, 0x5u, 0xAB001200u};
    for (uint32_t i = 0; i < 6; ++i) image.Write<uint32_t>(kTexture + 28 + 4 * i, words[i]);
    EXPECT_EQ(native::ReadDestinationFetch(image.base(), kTexture),
              (native::TextureFetch{0x80000002u, 0x0A001006u, 0x0011C03Fu, 0x00000004u, 0x5u, 0x0B001200u}));
}

// ---- Counting and the clears ----------------------------------------------

// The standard surfaces' targets exist and were last read by shaders, so
// each clear shows its own barrier: colour is image 1, depth image 2.
class ResolveFixture : public TargetFixture {
protected:
    ResolveFixture() {
        BindStandardSurfaces();
        // Colour is fetched before depth, and the expected texts depend on that order for their
        // image numbers 1 and 2.
        color_ = state_.GetTarget(cmd_, image_.base(), kColorSurface, false);
        depth_ = state_.GetTarget(cmd_, image_.base(), kDepthSurface, true);
        // The layouts are set by hand, with no command recorded, to stand for a target that a
        // shader has read since it was last drawn to.
        color_->layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        depth_->layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        // Drops what creating the targets recorded, so that the texts hold only the commands of
        // the resolve under test.
        vk_.ClearCommands();
    }
    void Resolve(const RecordWords& words) {
        WriteRecord(image_, kRecords, words);
        passes_.AfterResolve(cmd_, image_.base(), kRecords, 1);
    }
    // The state belongs to the fixture, so the counters start at 0 for each test and can be
    // compared with plain numbers.
    const native::ResolveCounters& counters() const { return state_.stats.resolves; }
    native::Target* color_ = nullptr;
    native::Target* depth_ = nullptr;
};

// The default colour word 0x336699FF as floats: 0x33 is 51, and 51 / 255 = 0.2.
constexpr const char* kColorClear = "clear color 1 (0.2,0.4,0.6,1)";
// The default stencil 0x1234 is cut to its low eight bits, 0x34, which is 52.
constexpr const char* kDepthClear = "clear depth+stencil 2 (0.5,52)";

struct SkipCase {
    const char* name;
    RecordWords words;
};

class SkippedResolveTest : public ResolveFixture, public testing::WithParamInterface<SkipCase> {};

TEST_P(SkippedResolveTest, CountsOneSkipAndStillClearsColourThenDepth) {
    RecordWords words = GetParam().words;
    // 0x100 asks for the colour clear and 0x200 for the depth and stencil clear, so each case asks
    // for both.
    words.flags |= 0x300;
    Resolve(words);
    EXPECT_EQ(counters().skipped, 1u);
    EXPECT_EQ(counters().done, 0u);
    // Each clear must follow its own barrier out of the shader-read layout, and colour comes
    // before depth.
    EXPECT_EQ(vk_.Texts(), (Strings{"barrier 1 SHADER_READ->TRANSFER_DST color", kColorClear,
                                    "barrier 2 SHADER_READ->TRANSFER_DST depth+stencil", kDepthClear}));
    EXPECT_EQ(Lines("native renderer: resolve from"), 0u);
}

// All three give a colour by bit 0x8, so the clear is the same throughout. The first lacks bit 0x2
// and its destination word must be ignored; the other two name a texture but ask for a level or
// slice that is not copied.
INSTANTIATE_TEST_SUITE_P(
    Skips, SkippedResolveTest,
    testing::Values(SkipCase{"NoDestinationTexture", {.presence = 0x8}},
                    SkipCase{"ADestinationLevelOf1", {.presence = 0xA, .destination = kTexture, .level = 1}},
                    SkipCase{"ADestinationFace", {.presence = 0xA, .destination = kTexture, .slice = 3}}),
    [](const testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

TEST_F(ResolveFixture, AMissingColourSourceSkipsAndClearsOnlyWhatIsBound) {
    // Render target 2 is not bound: the copy has no source, and the colour
    // clear, of that same surface, has nothing to clear.
    Resolve({.presence = 0xA, .flags = 0x302, .destination = kTexture});
    EXPECT_EQ(counters().skipped, 1u);
    EXPECT_EQ(vk_.Texts(), (Strings{"barrier 2 SHADER_READ->TRANSFER_DST depth+stencil", kDepthClear}));
}

TEST_F(ResolveFixture, AnUnknownFlagBitIsCountedKeptAsTheExampleAndOtherwiseIgnored) {
    // 0x8 is the unknown bit and 0x100 the colour clear. The example keeps the whole flag word,
    // not just the odd bit.
    Resolve({.presence = 0x8, .flags = 0x108});
    EXPECT_EQ(counters().unknown_flags, 1u);
    EXPECT_EQ(counters().unknown_flags_example, 0x108u);
    EXPECT_EQ(counters().skipped, 1u);
    EXPECT_EQ(vk_.Texts(), (Strings{"barrier 1 SHADER_READ->TRANSFER_DST color", kColorClear}));
    // The count stays at 1 from the resolve before, which shows that none of these bits is taken
    // for unknown.
    Resolve({.flags = 0x3 | 0x4 | 0x300 | 0xFC000000u});  // every known bit
    EXPECT_EQ(counters().unknown_flags, 1u);
}

TEST_F(ResolveFixture, TheClearDepthIsKeptWithinWhatTheDeviceTakes) {
    // A depth of 3.0 is limited to 1, and of the stencil 0x1FF only the low eight bits remain,
    // 255.
    Resolve({.flags = 0x204, .depth = 3.0f, .stencil = 0x1FF});
    EXPECT_EQ(vk_.Texts(),
              (Strings{"barrier 2 SHADER_READ->TRANSFER_DST depth+stencil", "clear depth+stencil 2 (1,255)"}));
}

TEST_F(ResolveFixture, EveryRecordOfTheCommandIsOneResolve) {
    WriteRecord(image_, kRecords, {.flags = 0x100, .color = 0xFF000000u});
    // Bit 0x8 lets this record's colour through: 0x00FF00FF becomes 0, 1, 0, 1. The record before
    // it also holds a colour word, but without the bit.
    WriteRecord(image_, kRecords + native::kResolveRecordSize, {.presence = 0x8, .flags = 0x100, .color = 0x00FF00FFu});
    // An empty record asks for no clear, yet it still counts as one skipped resolve, which makes
    // three.
    WriteRecord(image_, kRecords + 2 * native::kResolveRecordSize, {});
    passes_.AfterResolve(cmd_, image_.base(), kRecords, 3);
    EXPECT_EQ(counters().skipped, 3u);
    // The first record gives no colour: it clears to zero.
    // The second clear waits for the first's write.
    EXPECT_EQ(vk_.Texts(), (Strings{"barrier 1 SHADER_READ->TRANSFER_DST color", "clear color 1 (0,0,0,0)",
                                    "barrier 1 TRANSFER_DST->TRANSFER_DST color", "clear color 1 (0,1,0,1)"}));
}

// ---- Tiled resolves -------------------------------------------------------

constexpr uint32_t kTileRects = test_support::kScratch + 0x31000u;
constexpr uint32_t kTilePoint = test_support::kScratch + 0x31100u;
constexpr uint32_t kTileColor = test_support::kScratch + 0x31200u;

TEST_F(ResolveFixture, InATilingOfThreeTilesTheClearsComeOnlyAfterTheThird) {
    const std::array<float, 4> colour = {0.25f, 0.5f, 0.75f, 1.0f};
    // The tiled call takes its clear colour as four big-endian floats, unlike a record's packed
    // bytes. These values are exact in binary and print without rounding.
    for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(kTileColor + 4 * i, std::bit_cast<uint32_t>(colour[i]));
    for (uint32_t tile = 0; tile < 3; ++tile) {
        // The rectangle, texture and point addresses are 0, so no tile has a destination and each
        // copy is skipped. The clears must come all the same, after the last tile. The call has no
        // stencil argument, and the expected clear uses 0.
        passes_.TiledResolve(cmd_, image_.base(), passes_test::kDevice, 0x300, 0, 0, 0, kTileColor, 0.75f, tile, 3);
        if (tile < 2) {
            // Clearing any earlier would wipe the picture that the tiles still to come have to
            // copy.
            EXPECT_TRUE(vk_.Texts().empty()) << "after tile " << tile;
        }
    }
    EXPECT_EQ(vk_.Texts(),
              (Strings{"barrier 1 SHADER_READ->TRANSFER_DST color", "clear color 1 (0.25,0.5,0.75,1)",
                       "barrier 2 SHADER_READ->TRANSFER_DST depth+stencil", "clear depth+stencil 2 (0.75,0)"}));
    // Each of the three calls counts both as a tiled resolve and as a skipped one.
    EXPECT_EQ(counters().tiled, 3u);
    EXPECT_EQ(counters().skipped, 3u);
}

TEST_F(ResolveFixture, ATiledResolveLogsEachDestinationAndTileOnceWithMissingValuesAsAllOnes) {
    // The lower of two tiles: its rectangle starts at row 360, and the point of -360 below it is
    // logged as a signed number.
    const std::array<int32_t, 4> rect = {0, 360, 1280, 720};
    for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(kTileRects + 4 * i, static_cast<uint32_t>(rect[i]));
    image_.Write<uint32_t>(kTilePoint, 0);
    image_.Write<uint32_t>(kTilePoint + 4, static_cast<uint32_t>(-360));
    passes_.TiledResolve(cmd_, image_.base(), passes_test::kDevice, 0x1, kTileRects, 0, kTilePoint, 0, 1.0f, 1, 2);
    // The same destination and tile again, so the line must not be logged a second time.
    passes_.TiledResolve(cmd_, image_.base(), passes_test::kDevice, 0x1, kTileRects, 0, kTilePoint, 0, 1.0f, 1, 2);
    // With the rectangle and point addresses 0 there is nothing to read, and the log shows
    // 4294967295, all bits set, in their place. Tile 0 is logged as 1 of 2, as the text counts
    // from one.
    passes_.TiledResolve(cmd_, image_.base(), passes_test::kDevice, 0x100, 0, 0, 0, 0, 1.0f, 0, 2);
    EXPECT_EQ(Lines("native renderer: tiled resolve 2 of 2: flags 00000001, rect 0,360-1280,720, to 00000000 at "
                    "0,-360\n"),
              1u);
    EXPECT_EQ(Lines("native renderer: tiled resolve 1 of 2: flags 00000100, rect 4294967295,4294967295-4294967295,"
                    "4294967295, to 00000000 at 4294967295,4294967295\n"),
              1u);
    // The counter takes in every call, including the one whose line was not repeated.
    EXPECT_EQ(counters().tiled, 3u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
