// The slots a begin leaves, pass class by pass class, in both forms: the
// words of the table below at the write base, every word the table marks
// kept (and the slots after the recording) as the buffer held them, the list
// advanced and closed, and the units handed to the queue with their layers.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "begin_fixture.h"
#include "command_list/list_record.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace begin_test;
namespace cl = command_list;
using test_support::camera::ConstantSet;
using test_support::camera::ListWordPattern;

// Which row groups a begin leaves. A screen pass records one unit: targets, clear and end. An
// off-screen pass adds a constants unit of four slots, and the uncleared shape drops the clear.
// That gives 28, 32 and 13 slots.
enum class Shape { kScreen, kOffScreenCleared, kOffScreenUncleared };

struct SlotCase {
    const char* name;
    uint32_t pass;
    bool pass10_enabled;
    Shape shape;
    bool colour;    // the target items carry the colour surface
    // Expected clear flags: 0x31 where a colour surface is bound and 0x30 where none is. The
    // uncleared shape has no clear rows, so its 0 is not compared.
    uint32_t flags;
    // One layer per submitted unit. Screen passes submit a single unit, so their second entry is a
    // filler that the test does not read.
    uint32_t layers[2];
};

const SlotCase kSlotCases[] = {
    {"Pass3BindsItsColourAndClearsWithItsOwnWords", 3, false, Shape::kScreen, true, 0x31, {49, 0}},
    {"Pass4BindsItsColourAndClearsWithItsOwnWords", 4, false, Shape::kScreen, true, 0x31, {55, 0}},
    {"Pass19BindsItsColourAndClearsWithItsOwnWords", 19, false, Shape::kScreen, true, 0x31, {103, 0}},
    {"Pass10BindsNoColourAndSetsTheConstant", 10, false, Shape::kOffScreenCleared, false, 0x30, {16, 161}},
    {"Pass13RecordsAsPass10", 13, false, Shape::kOffScreenCleared, false, 0x30, {16, 161}},
    {"Pass11BindsItsColour", 11, false, Shape::kOffScreenCleared, true, 0x31, {4, 161}},
    {"Pass14RecordsAsPass11", 14, false, Shape::kOffScreenCleared, true, 0x31, {4, 161}},
    {"Pass12BindsItsColour", 12, false, Shape::kOffScreenCleared, true, 0x31, {13, 161}},
    {"Pass15RecordsAsPass12", 15, false, Shape::kOffScreenCleared, true, 0x31, {13, 161}},
    {"Pass16BindsNoColourAtTheUpperLayer", 16, false, Shape::kOffScreenCleared, false, 0x30, {41, 382}},
    {"Pass17BindsItsColourAtTheUpperLayer", 17, false, Shape::kOffScreenCleared, true, 0x31, {29, 382}},
    {"Pass18BindsItsColourAtTheUpperLayer", 18, false, Shape::kOffScreenCleared, true, 0x31, {38, 382}},
    {"Pass20ClearsWhilePass10IsOff", 20, false, Shape::kOffScreenCleared, false, 0x30, {22, 161}},
    {"Pass20SkipsTheClearWhilePass10IsOn", 20, true, Shape::kOffScreenUncleared, false, 0, {22, 161}},
};

// Builds the rows from literal words and markers. Markers such as kColour stay symbolic here,
// since their values depend on the pass or the image; the test resolves them. Screen passes clear
// with their own colour and depth, off-screen ones with colour 0 and the near depth.
std::vector<Row> ExpectedRows(const SlotCase& c) {
    const uint64_t surface = c.colour ? kColour : 0;
    switch (c.shape) {
    case Shape::kScreen:
        return Join({TargetsRows(surface), ClearRows(c.flags, kClearColour, kClearDepth), {kEnd}});
    case Shape::kOffScreenCleared:
        return Join({TargetsRows(surface), ClearRows(c.flags, 0, kNearDepth), {kEnd}, ConstantsRows()});
    case Shape::kOffScreenUncleared:
        return Join({TargetsRows(surface), {kEnd}, ConstantsRows()});
    }
    return {};
}

class BeginSlots : public ::testing::TestWithParam<std::tuple<SlotCase, bool, ConstantSet>> {};

// Runs one begin, then checks the slots word by word, the list's counters and the submissions.
TEST_P(BeginSlots, LeaveTheTableOfSlots) {
    const auto& [c, native, constants] = GetParam();
    tc::RecordingWorld world(constants);
    SetUpPasses(world);
    // Written for the off state too, so that the route of pass 20 depends on the case and not on
    // what the image held.
    world.image().Write<uint32_t>(camera_recording::kPass10Enabled, c.pass10_enabled ? 1 : 0);
    // The start slot and the used count must be read before the run, because the begin advances
    // both.
    const uint32_t first = world.SlotAt(0);
    const uint32_t used = world.image().Read<uint32_t>(tc::kRecordingList + cl::kUsed);
    const uint32_t near = world.image().Read<uint32_t>(camera_recording::kNearDepthWord);
    const size_t calls = world.CallsSoFar();

    RunBegin(world, native, world.Context(cp::Pass(c.pass)));

    const std::vector<Row> rows = ExpectedRows(c);
    const uint32_t slots = static_cast<uint32_t>(rows.size());
    // Goes eight slots past the recording, where each word must still hold its pattern, so a write
    // beyond the end shows up.
    for (uint32_t s = 0; s < slots + 8; ++s) {
        const Row row = s < slots ? rows[s] : kUntouched;
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t at = first + 16 * s + 4 * w;
            const uint32_t pattern = ListWordPattern(at);
            uint32_t want = static_cast<uint32_t>(row[w]);
            // The upper 32 bits of a row word select a marker; with them zero, the lower 32 bits
            // are the expected word itself.
            switch (row[w] & ~0xFFFFFFFFull) {
            case kKept: want = pattern; break;
            // Only the low halfword of this word is written: a pattern of 0xABCD1234 must become
            // 0xABCD0005.
            case kHeaderWord: want = (pattern & 0xFFFF0000u) | 5u; break;
            case kColour: want = ColourSurfaceOf(c.pass); break;
            case kDepth: want = DepthSurfaceOf(c.pass); break;
            case kClearColour: want = ClearColourOf(c.pass); break;
            case kClearDepth: want = kClearDepthBits; break;
            case kNearDepth: want = near; break;
            default: break;
            }
            EXPECT_EQ(world.image().Read<uint32_t>(at), want) << "slot " << s << " word " << w;
        }
    }
    EXPECT_EQ(world.image().Read<uint32_t>(tc::kRecordingList + cl::kUsed), used + slots);
    // Pointer and base meet after the last slot once the chunk is closed. For pass 10, 32 slots
    // put both at first + 512.
    EXPECT_EQ(world.image().Read<uint32_t>(tc::kRecordingList + cl::kWritePointer), first + 16 * slots);
    EXPECT_EQ(world.image().Read<uint32_t>(tc::kRecordingList + cl::kWriteBase), first + 16 * slots);
    EXPECT_EQ(world.image().Read<uint8_t>(tc::kRecordingList + cl::kOpenFlag), 0);
    EXPECT_EQ(world.image().Read<uint32_t>(cl::kOpenChunkCount), 0u);

    const auto submits = world.SubmitsSince(calls);
    const uint32_t units = c.shape == Shape::kScreen ? 1 : 2;
    // An assert, because the checks below index the submissions.
    ASSERT_EQ(submits.size(), units);
    EXPECT_EQ(submits[0].unit, first);
    EXPECT_EQ(submits[0].layer, c.layers[0]);
    EXPECT_EQ(submits[0].queue, tc::kLayerQueue);
    // The near depth reaches Submit in f1 as a single widened to double. Comparing bits makes the
    // match exact, even for a signed zero.
    EXPECT_EQ(submits[0].f1_bits, std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(near))));
    if (units == 2) {
        // The constants unit is the last four slots, so its header is at slot 28 after a clear and
        // at slot 9 without one.
        EXPECT_EQ(submits[1].unit, first + 16 * (slots - 4));
        EXPECT_EQ(submits[1].layer, c.layers[1]);
    }
    EXPECT_TRUE(world.ZeroPageUntouched(world.image()));
}

// 14 cases, two forms and two constant sets make 56 tests; the suffixes keep their names unique.
INSTANTIATE_TEST_SUITE_P(
    Classes, BeginSlots,
    ::testing::Combine(::testing::ValuesIn(kSlotCases), ::testing::Bool(),
                       ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Native" : "_Translated") +
               (std::get<2>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
    });

// The integer clear depth of a screen pass becomes the nearest single: exact
// for 1, rounded up to 2^32 for 0xFFFFFFFF, to even for 2^24 + 1.
struct DepthCase {
    const char* name;
    uint32_t integer;
    uint32_t bits;
};

// Singles just below 2^32 lie 256 apart, so 0xFFFFFFFF rounds up; a signed conversion would give
// -1 instead. 2^24 + 1 is midway between 2^24 and 2^24 + 2, and the tie goes to the even
// significand, 2^24.
const DepthCase kDepthCases[] = {
    {"OneIsExact", 1, 0x3F800000u},
    {"TheLargestWordRoundsUpToTwoToThe32", 0xFFFFFFFFu, 0x4F800000u},
    {"TwoToThe24PlusOneRoundsToEven", 0x01000001u, 0x4B800000u},
    {"ZeroIsPositiveZero", 0, 0},
};

class BeginDepth : public ::testing::TestWithParam<std::tuple<DepthCase, bool>> {};

// Uses pass 3 because a screen pass clears to its own depth word, while off-screen passes clear to
// the near depth and would not show the conversion.
TEST_P(BeginDepth, IsTheNearestSingle) {
    const auto& [c, native] = GetParam();
    tc::RecordingWorld world;
    SetUpPasses(world);
    world.SetPassWord(3, cp::kClearDepth, c.integer);
    // Taken before the run, which moves the list's write position. Slots 0 to 7 hold the targets
    // and slot 8 the clear command, so the value read below lies in slot 26, just before the end.
    const uint32_t first = world.SlotAt(0);
    RunBegin(world, native, world.Context(cp::Pass(3)));
    // The clear block starts at slot 9; +272 is its slot 17, word 0.
    EXPECT_EQ(world.image().Read<uint32_t>(first + 16 * 9 + camera_recording::kClearDepthValue), c.bits);
}

INSTANTIATE_TEST_SUITE_P(Depths, BeginDepth, ::testing::Combine(::testing::ValuesIn(kDepthCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Native" : "_Translated");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
