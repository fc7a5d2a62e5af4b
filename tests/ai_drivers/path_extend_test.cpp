// The extension in both forms: an empty path started where the car is (in
// the driver's lane in plan mode 1), the fill target's three limits, the
// previous slice's centre across a new section, the section list held to its
// eight slots, a foreign normalizer called on the extension's frame, the
// corner flag of the target entry; and the start of an empty path beside the
// car on its own.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/path.h"
#include "path_fixture.h"
#include "support/fake_callees.h"

namespace ai_drivers_path_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pf = ai_drivers::path_frames;
namespace course = test_support::course;
using test_support::physics::ConstantSet;

// Guest address of the float that the extension divides by the route's step to get its look-ahead
// in entries.
constexpr uint32_t kLookAhead = 0x820027A4u;
// Guest address of the set's zero constant. Frame shifts are compared with the word stored here,
// since a set need not hold 0 in it.
constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kRouteStepOffset = 8;
constexpr uint32_t kForeignNormalizer = 0x8213D000u;  // neither of the two natives
// The extension's own stack frame lies 208 bytes below the r1 it is entered with. Arguments passed
// by address to a normalizer are checked against this base.
constexpr uint32_t kExtendFrame = kEntryR1 - 208u;

// Reinterprets a guest word as the float with the same bits; no numeric conversion takes place.
float Bits(uint32_t word) { return std::bit_cast<float>(word); }

// The look-ahead: K(0x820027A4) / route step entries.
void SetLookAhead(const PathWorld& world, float entries) {
    // Multiplying by the route's own step cancels the later division, so a test states its
    // look-ahead directly in entries. NaN and infinities pass through the product.
    const uint32_t route = world.Word(ai_drivers::kRouteWord);
    world.image().Write<float>(kLookAhead, entries * world.image().Read<float>(route + kRouteStepOffset));
}

// The driver's car stands at section 0, slice 1, so the route offers sections * slices - 1 entries
// from there: 35 with the defaults. Tests that grow a long path must ask for enough sections.
PathWorld StraightWorld(ConstantSet set = ConstantSet::kScrambled, int sections = 3, int slices = 12) {
    return PathWorld(course::StraightChain(sections, slices), {{0, 0, 3, 0.5f, 0.25f}, {kSlot, 0, 1, 0.25f, -0.5f}},
                     set);
}

PPCContext ExtendContext(const PathWorld& world) { return world.Context(world.path(), world.point()); }

// Mode and normalizer are set together: the cases pair mode 0 with the branch normalizer and mode
// 1 with the lane normalizer.
struct ModeCase {
    const char* name;
    uint32_t mode;
    uint32_t normalizer;
    ConstantSet set;
};

class ExtendEmpty : public testing::TestWithParam<ModeCase> {};

TEST_P(ExtendEmpty, StartsWhereTheCarIsAndAgreesInBothForms) {
    const ModeCase& c = GetParam();
    PathWorld world = StraightWorld(c.set);
    world.SetPlanMode(c.mode, c.normalizer);
    // The start at the car is taken for a path without entries, so the world must begin with none.
    ASSERT_EQ(world.Half(world.path() + pa::kEntryCount), 0);
    // Thirty is well above ten, which leaves the per-tick limit to decide: min(30, 80, 0 + 10) =
    // 10.
    SetLookAhead(world, 30.0f);
    const PPCContext ctx = ExtendContext(world);
    const PPCContext left = ExpectSameForms(Call::kExtend, world.image(), ctx);
    EXPECT_EQ(left.r3, world.driver()) << "r3 = the owner";

    // The comparison above leaves the world as it was. This run changes the world's image, and the
    // checks below read the path from there.
    const auto after = RunNativeOn(Call::kExtend, world.image(), ctx);
    (void)after;
    EXPECT_EQ(world.Half(world.path() + pa::kEntryCount), 10) << "ten at most a tick";
    const uint32_t first = world.Entry(0);
    EXPECT_EQ(world.Half(first + en::kSection), 0);
    EXPECT_EQ(world.Half(first + en::kSlice), 1) << "the car's slice";
    EXPECT_EQ(world.Word(first + en::kSliceRecord), world.Slice(0, 1));
    // Ten entries from slice 1 are slices 1 to 10 of a twelve-slice section, so no second section
    // is listed.
    EXPECT_EQ(world.Half(world.path() + pa::kSectionCount), 1);
    EXPECT_EQ(world.Half(world.path() + pa::kSections), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ExtendEmpty,
    testing::Values(ModeCase{"ByBranchScrambled", 0, ai_drivers::kNormalizeByBranch, ConstantSet::kScrambled},
                    ModeCase{"ByBranchPlausible", 0, ai_drivers::kNormalizeByBranch, ConstantSet::kPlausible},
                    ModeCase{"ByLaneScrambled", 1, ai_drivers::kNormalizeByLane, ConstantSet::kScrambled},
                    ModeCase{"ByLanePlausible", 1, ai_drivers::kNormalizeByLane, ConstantSet::kPlausible}),
    [](const auto& info) { return std::string(info.param.name); });

// The fill target is the smallest of the look-ahead, 80 and entryCount + 10.
struct FillCase {
    const char* name;
    int before;         // entries held (after an extension from empty)
    float look_ahead;   // in entries; NaN and infinities as they convert
    int expected;
};

class ExtendFill : public testing::TestWithParam<FillCase> {};

TEST_P(ExtendFill, AppendsUpToTheFillTarget) {
    const FillCase& c = GetParam();
    // Eight sections of twelve slices leave 95 entries from the car's slice, so the route's end
    // cannot cut a path short before the limit of 80.
    PathWorld world = StraightWorld(ConstantSet::kScrambled, 8, 12);
    world.SetPlanMode(0, ai_drivers::kNormalizeByBranch);
    // Grow the path to `before` entries, ten a tick.
    SetLookAhead(world, static_cast<float>(c.before));
    // With the look-ahead equal to `before`, the last tick may be a short one: 75 is reached as
    // 10, 20, ... 70, 75, not 80.
    while (world.Half(world.path() + pa::kEntryCount) < c.before) {
        const int held = world.Half(world.path() + pa::kEntryCount);
        RunNativeOn(Call::kExtend, world.image(), ExtendContext(world));
        // A tick that appends nothing ends the test here; otherwise the loop would never finish.
        ASSERT_GT(world.Half(world.path() + pa::kEntryCount), held);
    }
    ASSERT_EQ(world.Half(world.path() + pa::kEntryCount), c.before);
    SetLookAhead(world, c.look_ahead);
    const PPCContext ctx = ExtendContext(world);
    ExpectSameForms(Call::kExtend, world.image(), ctx);
    // One tick is applied to the world, not two: the case holding 20 entries expects 30 although
    // the comparison has run the extension before.
    RunNativeOn(Call::kExtend, world.image(), ctx);
    EXPECT_EQ(world.Half(world.path() + pa::kEntryCount), c.expected);
}

// Worked targets: 75 held with 200 ahead gives min(200, 80, 85) = 80, and 20 held with 60 ahead
// gives min(60, 80, 30) = 30. A target below the held count, such as 12 against 30, removes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Targets, ExtendFill,
    testing::Values(FillCase{"SeventyFiveWithTwoHundredAheadAppendsFive", 75, 200.0f, 80},
                    FillCase{"TenAtMostATick", 20, 60.0f, 30},
                    FillCase{"TheLookAheadBelowTheHeld", 30, 12.0f, 30},
                    FillCase{"ANaNLookAheadAppendsNothing", 20, std::numeric_limits<float>::quiet_NaN(), 20},
                    FillCase{"AnInfiniteLookAheadLeavesTheOtherLimits", 75,
                             std::numeric_limits<float>::infinity(), 80},
                    FillCase{"ANegativeInfiniteLookAheadAppendsNothing", 20,
                             -std::numeric_limits<float>::infinity(), 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Extend, EntriesInOneSectionHaveNoFrameShiftAndANewSectionGetsThePreviousCentre) {
    // With six slices a section, ten entries from slice 1 are five in section 0 and five in
    // section 1, so the one section change falls at entry 5.
    PathWorld world = StraightWorld(ConstantSet::kPlausible, 3, 6);
    world.SetPlanMode(0, ai_drivers::kNormalizeByBranch);
    SetLookAhead(world, 10.0f);
    const PPCContext ctx = ExtendContext(world);
    ExpectSameForms(Call::kExtend, world.image(), ctx);
    RunNativeOn(Call::kExtend, world.image(), ctx);
    ASSERT_EQ(world.Half(world.path() + pa::kEntryCount), 10);
    // Starts at 1 because entry 0 has no previous entry to compare with.
    for (int i = 1; i < 10; ++i) {
        const uint32_t e = world.Entry(i), prev = world.Entry(i - 1);
        const uint32_t shift = world.Word(e + en::kFrameShift);
        if (world.Half(e + en::kSection) == world.Half(prev + en::kSection)) {
            EXPECT_EQ(shift, world.Word(kZero)) << "entry " << i;
        } else {
            // The straight chain: the previous centre lies on this slice's
            // across axis at the offset of the centres' difference.
            const uint32_t s = world.Word(e + en::kSliceRecord), ps = world.Word(prev + en::kSliceRecord);
            const float dx = world.image().Read<float>(ps + 0) - world.image().Read<float>(s + 0);
            const float dz = world.image().Read<float>(ps + 8) - world.image().Read<float>(s + 8);
            // The dot product, in x and z, of the step between the centres with this slice's
            // across axis. The centre is read at offsets 0 and 8 of the slice record, the axis at
            // 36 and 40.
            const float expected = dz * world.image().Read<float>(s + 40) + world.image().Read<float>(s + 36) * dx;
            EXPECT_FLOAT_EQ(Bits(shift), expected) << "entry " << i;
        }
    }
    EXPECT_EQ(world.Half(world.path() + pa::kSectionCount), 2) << "sections 0 and 1";
    EXPECT_EQ(world.Half(world.path() + pa::kSections + 2), 1);
}

// Ten sections of five slices: the path crosses more than eight of them.
TEST(Extend, TheSectionListHoldsEightAndTheCornerCountStays) {
    PathWorld world = StraightWorld(ConstantSet::kScrambled, 10, 5);
    world.SetPlanMode(0, ai_drivers::kNormalizeByBranch);
    SetLookAhead(world, 80.0f);
    // Counts go 10, 20, 30, 40, 49, so the sixth tick runs on a path that already reaches the
    // route's end. The fourth tick reaches section 8, the ninth section, and so meets a list with
    // no room for it.
    for (int tick = 0; tick < 6; ++tick) {
        const PPCContext ctx = ExtendContext(world);
        ExpectSameForms(Call::kExtend, world.image(), ctx);
        RunNativeOn(Call::kExtend, world.image(), ctx);
        const int16_t sections = world.Half(world.path() + pa::kSectionCount);
        EXPECT_LE(sections, 8) << "tick " << tick;
        const int16_t corners = world.Half(world.path() + pa::kCornerCount);
        EXPECT_GE(corners, 0) << "tick " << tick;
        EXPECT_LE(corners, 8) << "tick " << tick;
    }
    EXPECT_EQ(world.Half(world.path() + pa::kEntryCount), 49) << "from the car's slice 1 to the route's end";
    EXPECT_EQ(world.Half(world.path() + pa::kSectionCount), 8);
    // The list keeps the first eight sections in route order; entries in sections 8 and 9 are
    // appended without being listed.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(world.Half(world.path() + pa::kSections + 2 * i), i) << "slot " << i;
}

TEST(Extend, AForeignNormalizerRunsOnTheExtensionsFrameWithTheLaneCellAndPosition) {
    for (const uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        PathWorld world = StraightWorld();
        world.SetPlanMode(mode, kForeignNormalizer);
        // A lane other than -1, so that the cell's content tells plan mode 1 from plan mode 0.
        world.image().Write<int16_t>(world.driver() + dr::kLane, 2);
        SetLookAhead(world, 30.0f);
        test_support::FakeCallees fakes(world.image());
        int16_t lane_seen = 0;
        uint32_t position_seen = 0;
        // Both cells lie in the extension's stack frame, so their contents are read while the call
        // is running; the recorded registers alone would give just their addresses.
        fakes.Bind(kForeignNormalizer, [&](PPCContext& c, uint8_t* base) {
            lane_seen = guest::load_be<int16_t>(base, static_cast<uint32_t>(c.r6));
            position_seen = guest::load_be<uint32_t>(base, static_cast<uint32_t>(c.r5));
            c.r3 = 0;  // fails: the walk stops
        });
        const PPCContext ctx = ExtendContext(world);
        // Both forms call the same fake, first entry and nothing more, because its failure stops
        // the walk.
        const auto outcome = RunForms(Call::kExtend, world.image(), ctx);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        // Collected before the native run further down, which calls the fake once more and would
        // upset the count of two.
        const auto calls = fakes.CallsTo(kForeignNormalizer);
        ASSERT_EQ(calls.size(), 2u) << "once in each form";
        EXPECT_EQ(calls[0].at_entry.r7, calls[1].at_entry.r7) << "r7 whole, as the translated code leaves it";
        for (const auto& call : calls) {
            const PPCContext& at = call.at_entry;
            EXPECT_EQ(static_cast<uint32_t>(at.r1), kExtendFrame);
            // The link register must hold the return address inside the translated extension, in
            // the native form too.
            EXPECT_EQ(at.lr, 0x8213EEDCu);
            EXPECT_EQ(static_cast<uint32_t>(at.r3), world.path());
            EXPECT_EQ(static_cast<uint32_t>(at.r4), world.Entry(0));
            EXPECT_EQ(static_cast<uint32_t>(at.r5), kExtendFrame + pf::kCurrentWord);
            EXPECT_EQ(static_cast<uint32_t>(at.r6), kExtendFrame + pf::kLaneCellWord);
        }
        EXPECT_EQ(lane_seen, mode == 1 ? 2 : -1) << "the driver's lane in plan mode 1";
        // A position packs the section into the high half and the slice into the low half.
        EXPECT_EQ(position_seen, 0x00000001u) << "the car's section 0, slice 1";
        RunNativeOn(Call::kExtend, world.image(), ctx);
        EXPECT_EQ(world.Half(world.path() + pa::kEntryCount), 0) << "a failed first entry is not counted";
        EXPECT_EQ(world.Word(world.Entry(0) + en::kSliceRecord), 0u) << "the slot keeps its initial values";
        EXPECT_EQ(world.image().Read<uint32_t>(kExtendFrame), kEntryR1) << "the frame link";
    }
}

// A corner profile whose span from its start entry covers entries 2 to 6.
TEST(Extend, TheTargetEntryInACornerSetsTheFlagAndNoOwnerWritesNothing) {
    // The exit point of 4 puts the span's last entry four past its start. With the start at entry
    // 2, target 1 lies before the span, 3 inside it and 9 beyond it.
    ai::CornerProfile profile;
    profile.sections = {0};
    profile.span_start = 0;
    profile.exit_point = 4;
    std::vector<std::optional<ai::CornerProfile>> corners = {profile};
    std::vector<ai::CornerReference> references = {{0, 3, 0, 0}};
    for (const int16_t target : {1, 3, 9}) {
        SCOPED_TRACE(target);
        PathWorld world(course::StraightChain(3, 12), {{0, 0, 3}, {kSlot, 0, 1}}, ConstantSet::kPlausible, corners,
                        references);
        world.SetPlanMode(0, ai_drivers::kNormalizeByBranch);
        world.image().Write<int16_t>(world.path() + pa::kTargetEntry, target);
        // A pattern that is neither 0 nor 1, so that a cleared flag also proves a write.
        world.image().Write<uint32_t>(world.driver() + dr::kTargetInCorner, 0xA5A5A5A5u);
        SetLookAhead(world, 10.0f);
        const PPCContext ctx = ExtendContext(world);
        ExpectSameForms(Call::kExtend, world.image(), ctx);
        RunNativeOn(Call::kExtend, world.image(), ctx);
        // The corner record read next has meaning only if the extension has listed a corner.
        ASSERT_GE(world.Half(world.path() + pa::kCornerCount), 1);
        const int16_t start = world.Half(world.path() + pa::kCorners + 10);
        // Both ends of the span count as inside.
        const bool inside = start <= target && target <= start + 4;
        EXPECT_EQ(world.Word(world.driver() + dr::kTargetInCorner), inside ? 1u : 0u) << "start " << start;
    }
    // No owner: the flag is not written (r3 = 0).
    PathWorld world = StraightWorld(ConstantSet::kPlausible);
    world.SetPlanMode(0, ai_drivers::kNormalizeByBranch);
    SetLookAhead(world, 10.0f);
    // Keep one entry so that the walk does not need the owner's car.
    RunNativeOn(Call::kExtend, world.image(), ExtendContext(world));
    const uint32_t owner = world.driver();
    world.image().Write<uint32_t>(world.path() + pa::kOwner, 0);
    // Written after the first extension, which still had an owner and would have overwritten the
    // pattern with its flag.
    world.image().Write<uint32_t>(owner + dr::kTargetInCorner, 0xA5A5A5A5u);
    const PPCContext ctx = ExtendContext(world);
    const PPCContext left = ExpectSameForms(Call::kExtend, world.image(), ctx);
    EXPECT_EQ(left.r3, 0u);
    RunNativeOn(Call::kExtend, world.image(), ctx);
    EXPECT_EQ(world.Word(owner + dr::kTargetInCorner), 0xA5A5A5A5u);
}

// The car's route position is clamped onto the route first: a section below
// the route's start counts as its first section, one past the end as the
// last slice; the start word and r3 get the clamped position.
struct ClampCase {
    // `start` is the expected packed position, section * 0x10000 + slice.
    const char* name;
    int16_t section, slice;
    uint32_t start;
};

class FindSideSectionClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(FindSideSectionClamp, StartsAtTheClampedPosition) {
    const ClampCase& c = GetParam();
    PathWorld world = StraightWorld();
    const uint32_t vehicle = ai::AiImage::Vehicle(kSlot);
    // The car's route position is stored in its vehicle record as two halves, the section followed
    // by the slice.
    world.image().Write<int16_t>(vehicle + 5232 + 4, c.section);
    world.image().Write<int16_t>(vehicle + 5232 + 6, c.slice);
    // The second argument is the address that receives the start position; r3 must return the same
    // word.
    const PPCContext ctx = world.Context(world.path(), kStartWord, world.point(), 0);
    const PPCContext left = ExpectSameForms(Call::kFindSideSection, world.image(), ctx);
    EXPECT_EQ(left.r3, c.start) << "r3 = the word written";
    RunNativeOn(Call::kFindSideSection, world.image(), ctx);
    EXPECT_EQ(world.Word(kStartWord), c.start);
}

// On three sections of twelve slices, slice 14 of section 0 becomes slice 14 - 12 = 2 of section
// 1, and section 7 becomes section 2, slice 11 (0x0002000B). A negative section becomes 0 and
// keeps its slice, here 4.
INSTANTIATE_TEST_SUITE_P(
    Positions, FindSideSectionClamp,
    testing::Values(ClampCase{"OnTheRoute", 1, 4, 0x00010004u}, ClampCase{"ANegativeSectionCountsAsTheFirst", -3, 4, 0x4u},
                    ClampCase{"ASlicePastItsSectionMovesOn", 0, 14, 0x00010002u},
                    ClampCase{"PastTheRoutesEndTheLastSlice", 7, 0, 0x0002000Bu}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_path_test
