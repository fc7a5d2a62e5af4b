// The two path normalizers through their overrides on the three-way fork
// (trunk section 0 of 6 slices and 3 lanes; branches 1, 2 and 3 of 10 slices
// and one lane with branch ids 1, 7 and 9; the merge, section 4): positions
// inside a section, past the trunk's end into the branch the masks choose,
// on into the merge, and off the route; the entry each fills against the
// route's own normalisers; and AiPathEntry::SetLaneOffset over slices of 0 to
// 3 lanes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ai_branch_guest.h"
#include "ai_drivers/branches.h"
#include "ai_drivers/flags.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "branch_fixture.h"
#include "guest/fp_mode.h"
#include "support/route_files.h"
#include "track_route/lane_stepping.h"
#include "track_route/normalising.h"

namespace branch_test {
namespace {
namespace QEL_TEST_UNIT {

namespace bf = ai_drivers::branch_frames;
namespace en = ai_drivers::entry;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
// Comparing bit patterns keeps -0 apart from +0, which a float comparison treats as equal; several
// lane rows expect -0.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Two s16 halves, the section in the upper and the slice in the lower: section 2, slice 9 reads as
// 0x00020009.
constexpr uint32_t kPosition = kWords + 0x20;  // the route position word
constexpr uint32_t kLaneCell = kWords + 0x30;  // the s16 lane
constexpr uint32_t kFixtureMasks = kRecords + 0x200;
// An index other than 0, so that the entry's address differs from the start of the ring.
constexpr uint32_t kEntryIndex = 3;
constexpr int8_t kListedKind = 5;  // racer kind 5, side 0: preferred list 2
constexpr uint32_t kListedList = 2;

// Chooses the guest function, what r3 holds, the scratch mask and the route function that serves
// as reference.
enum class Normalizer { kByBranch, kByLane };

struct NormalizeCase {
    const char* name;
    int16_t section, slice, lane;
    std::vector<uint32_t> masks;       // the fixture mask list; empty: none (0)
    // The by-branch test checks this value. The by-lane test takes its answer from the route's
    // lane normaliser instead.
    uint32_t expected;                 // r3
    // Without it no parameter record is placed, and racer_kind below has no effect.
    std::optional<int16_t> path_mode;  // the parameter record's; unset: no record
    std::vector<int16_t> preferred;    // over preferred list 2 when not empty
    int8_t racer_kind = kListedKind;   // the parameter record's
};

void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

// Masks for the branches: section 1 (id 1), 2 (id 7), 3 (id 9).
constexpr uint32_t kToSection1 = 1u << 1, kToSection2 = 1u << 7, kToSection3 = 1u << 9;

// Slices count on past a section's end. The trunk has 6, so slice 8 is slice 2 of the chosen
// branch, and slice 19 is 13 past the trunk, 3 past a 10-slice branch and so slice 3 of the merge.
// Mask bit 12 matches none of the branch ids 1, 7 and 9. In the path mode rows the mask points to
// section 1 and the preferred list to section 3, so the final position tells which of the two was
// followed.
const NormalizeCase kCases[] = {
    {"InsideTheTrunk", 0, 2, 1, {}, 1},
    {"InsideABranchKeepsItsLane", 2, 9, 0, {}, 1},
    {"PastTheTrunkToTheDefaultBranch", 0, 7, 2, {}, 1},
    {"PastTheTrunkToSection2ByMask", 0, 8, 2, {kToSection2}, 1},
    {"PastTheTrunkToSection3ByMask", 0, 6, 0, {kToSection3}, 1},
    {"AMaskAdmittingNoBranchGivesWayToTheNext", 0, 7, 1, {1u << 12, kToSection3}, 1},
    {"ThroughABranchIntoTheMerge", 0, 19, 1, {kToSection3}, 1},
    {"PastTheMergesEndIsOffTheRoute", 4, 9, 1, {}, 0},
    {"BeforeTheTrunkIsOffTheRoute", 0, -3, 1, {}, 0},
    {"ASectionPastTheRoute", 9, 0, 1, {}, 0},
    {"ANegativeLaneCell", 0, 7, -1, {kToSection2}, 1},
    // Path mode 4 normalises along the preferred sections first.
    {"PathMode4FollowsThePreferredSections", 0, 7, 1, {kToSection1}, 1, 4, {0, 3, 4, -1}},
    {"PathMode2IgnoresThem", 0, 7, 1, {kToSection1}, 1, 2, {0, 3, 4, -1}},
    // Racer kind 3 has no preferred list: path mode 4 goes by the masks alone.
    {"PathMode4WithoutAListGoesByTheMasks", 0, 7, 1, {kToSection1}, 1, 4, {0, 3, 4, -1}, 3},
};

class Normalizers : public testing::TestWithParam<NormalizeCase> {
protected:
    // Everything the normalizers read is put into guest memory here; the tests add just the
    // registers.
    void SetUp() override {
        const NormalizeCase& c = GetParam();
        test_support::ai::PlaceRoute(image_.image(), test_support::course::ThreeWayFork());
        image_.image().Write<int16_t>(kPosition, c.section);
        image_.image().Write<int16_t>(kPosition + 2, c.slice);
        image_.image().Write<int16_t>(kLaneCell, c.lane);
        // A form that treated the lane cell as a 32-bit word would take in or overwrite this
        // pattern.
        image_.image().Write<uint16_t>(kLaneCell + 2, 0x5A5A);  // the half after the cell
        for (size_t i = 0; i < c.masks.size(); ++i)
            image_.image().Write<uint32_t>(kFixtureMasks + 4 * static_cast<uint32_t>(i), c.masks[i]);
        // The racer kind selects the preferred list: kind 5, side 0 leads to list 2, kind 3 to
        // none.
        if (c.path_mode) image_.Params({.branch_kind = c.racer_kind, .path_mode = *c.path_mode});
        // Overwrites list 2 in place, so the lookup by kind and side runs as usual and finds the
        // row's sections.
        for (size_t i = 0; i < c.preferred.size(); ++i)
            image_.image().Write<int16_t>(PreferredList(kListedList) + 2 * static_cast<uint32_t>(i), c.preferred[i]);
        // Every word of the entry its own, so that one left unwritten shows.
        for (uint32_t at = 0; at < en::kSize; at += 4) image_.image().Write<uint32_t>(Entry() + at, 0x7F800001u + at);
    }

    // In this fixture Entry is the guest address of the ring entry to be filled; the registers
    // come from Context.
    uint32_t Entry() const { return image_.Path() + ai_drivers::path::kRing + en::kSize * kEntryIndex; }
    // An address of 0 stands for no mask list, which the reference run below also has to tell
    // apart.
    uint32_t Masks() const { return GetParam().masks.empty() ? 0u : kFixtureMasks; }

    // Both normalizers take the entry, position, lane cell and masks in r4 to r7, so they differ
    // here in r3 alone.
    PPCContext Context(Normalizer which) const {
        PPCContext ctx = image_.Entry();
        // NormalizeByLane reads no r3: all of it garbage there.
        ctx.r3 = which == Normalizer::kByLane ? 0xDEADBEEFDEADBEEFull : kGarbageHigh | image_.Path();
        ctx.r4 = kGarbageHigh | Entry();
        ctx.r5 = kGarbageHigh | kPosition;
        ctx.r6 = kGarbageHigh | kLaneCell;
        ctx.r7 = kGarbageHigh | Masks();
        return ctx;
    }

    static PPCFunc* Guest(Normalizer which) { return which == Normalizer::kByLane ? &sub_8213B428 : &sub_8213C908; }
    // The two functions have frames of different sizes, so each comparison needs its own mask.
    static test_support::ScratchMask Stack(Normalizer which) {
        return which == Normalizer::kByLane
                   ? Frames({Frame(bf::kNormalizeByLane.size, bf::kNormalizeByLane.saved)})
                   : Frames({Frame(bf::kNormalizeByBranch.size, bf::kNormalizeByBranch.saved)});
    }

    // The route's own normaliser on a copy: its answer, and the position and
    // lane it leaves.
    struct RouteRun {
        uint32_t normal;
        uint32_t position;
        int16_t lane;
    };
    // The reference for the two filling tests. It works on a clone because the route's normalisers
    // change the position and lane in place, while the runs under test must start from the
    // untouched image.
    RouteRun Route(Normalizer which) const {
        test_support::GuestImage copy = image_.image().Clone();
        uint8_t* base = copy.base();
        const NormalizeCase& c = GetParam();
        const uint32_t route = ai_drivers::kRouteWord;
        uint32_t normal = 0;
        if (which == Normalizer::kByLane) {
            // The lane form goes by the masks whatever the parameter record says, so path mode and
            // preferred list play no part in it.
            normal = Masks() == 0 ? track_route::NormalizeLane(base, route, kPosition, kLaneCell)
                                  : track_route::NormalizeLaneMasked(base, route, kPosition, kLaneCell, Masks());
        } else if (c.path_mode && (*c.path_mode == 4 || *c.path_mode == 5)) {
            // Racer kind 3 passes a list of 0, which leaves NormalizePath with the masks alone.
            const uint32_t list = c.racer_kind == kListedKind ? PreferredList(kListedList) : 0u;
            normal = track_route::NormalizePath(base, route, kPosition, list, Masks());
        } else {
            normal = track_route::Normalize(base, route, kPosition, Masks());
        }
        // Read after the call, so these are the values the normaliser left. The by-branch
        // functions are not given the lane cell, so for them the lane is still the row's own.
        return {normal, copy.Read<uint32_t>(kPosition), copy.Read<int16_t>(kLaneCell)};
    }

    BranchImage image_;
};

TEST_P(Normalizers, BothOverridesAgreeWithTheirTranslatedForms) {
    for (const Normalizer which : {Normalizer::kByBranch, Normalizer::kByLane}) {
        SCOPED_TRACE(which == Normalizer::kByLane ? "NormalizeByLane" : "NormalizeByBranch");
        // Each override is entered twice from the same registers, once per form, and the two
        // outcomes are compared.
        ExpectSame(image_.Compare(Context(which), Through(Guest(which), false), Through(Guest(which), true),
                                  Stack(which)));
    }
}

TEST_P(Normalizers, ByBranchFillsTheEntryFromTheRoutesPosition) {
    const RouteRun route = Route(Normalizer::kByBranch);
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const auto run = image_.RunOne(Context(Normalizer::kByBranch), Through(&sub_8213C908, native));
        EXPECT_EQ(run.ctx.r3, GetParam().expected);
        // Checks the reference itself against the row. It is an ASSERT because the field checks
        // below compare with the reference's position and would mean nothing if it had failed.
        ASSERT_EQ(route.normal, GetParam().expected);
        // Off the route the entry must stay as it was: every word still holds the pattern SetUp
        // gave it.
        if (GetParam().expected == 0) {
            for (uint32_t at = 0; at < en::kSize; at += 4)
                EXPECT_EQ(run.image.Read<uint32_t>(Entry() + at), 0x7F800001u + at) << "entry +" << at;
            continue;
        }
        EXPECT_EQ(run.image.Read<uint32_t>(kPosition), route.position);
        EXPECT_EQ(run.image.Read<uint32_t>(Entry() + en::kSection), route.position);
        // Splits the position word into its halves: 0x00020002 asks for section 2, slice 2.
        const uint32_t slice = test_support::ai::SliceAddress(run.image, static_cast<int16_t>(route.position >> 16),
                                                              static_cast<int16_t>(route.position & 0xFFFF));
        EXPECT_EQ(run.image.Read<uint32_t>(Entry() + en::kSliceRecord), slice);
        // The lane is copied as a signed number and not clamped: a cell of -1 gives an entry lane
        // of -1, where the by-lane form below stores 0.
        EXPECT_EQ(run.image.Read<int32_t>(Entry() + en::kEntryLane), route.lane);
        // The point is the slice record's first three words, compared as bits.
        for (uint32_t k = 0; k < 12; k += 4)
            EXPECT_EQ(run.image.Read<uint32_t>(Entry() + en::kPoint + k), run.image.Read<uint32_t>(slice + k));
        // The expected zero is read from the guest's own constant, so the check follows whatever
        // word the image holds there.
        const uint32_t zero = run.image.Read<uint32_t>(0x82000A34u);
        EXPECT_EQ(run.image.Read<uint32_t>(Entry() + en::kLineOffset), zero);
        EXPECT_EQ(run.image.Read<uint32_t>(Entry() + en::kLaneOffset), zero);
        // The factor is not written on this path, so its pattern must survive a successful call
        // too.
        EXPECT_EQ(run.image.Read<uint32_t>(Entry() + en::kEntryFactor), 0x7F800001u + en::kEntryFactor);
    }
}

TEST_P(Normalizers, ByLaneFillsTheEntryFromTheRoutesLanePosition) {
    const RouteRun route = Route(Normalizer::kByLane);
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const auto run = image_.RunOne(Context(Normalizer::kByLane), Through(&sub_8213B428, native));
        // Both outcomes are taken from the reference, which walks by lane and has its own answer
        // for each row.
        EXPECT_EQ(run.ctx.r3, route.normal);
        if (route.normal == 0) {
            for (uint32_t at = 0; at < en::kSize; at += 4)
                EXPECT_EQ(run.image.Read<uint32_t>(Entry() + at), 0x7F800001u + at) << "entry +" << at;
            continue;
        }
        // The cell receives the lane before clamping; just the entry's copy is limited to the
        // slice's lanes.
        EXPECT_EQ(run.image.Read<int16_t>(kLaneCell), route.lane);
        EXPECT_EQ(run.image.Read<uint32_t>(Entry() + en::kSection), route.position);
        // The point stays; the lane is clamped to the slice's lanes.
        EXPECT_EQ(run.image.Read<uint32_t>(Entry() + en::kPoint), 0x7F800001u);
        // Taken from the entry, then checked against the reference position, before the lane count
        // is read through it.
        const uint32_t slice = run.image.Read<uint32_t>(Entry() + en::kSliceRecord);
        EXPECT_EQ(slice, test_support::ai::SliceAddress(run.image, static_cast<int16_t>(route.position >> 16),
                                                        static_cast<int16_t>(route.position & 0xFFFF)));
        const int32_t lanes = run.image.Read<uint8_t>(slice + 56) & 0x0F;
        // With no lanes the upper bound would be -1, below the lower one, which std::clamp does
        // not permit; max raises it to 0. With 3 lanes a lane of -1 becomes 0, and with one lane a
        // lane of 2 also becomes 0.
        EXPECT_EQ(run.image.Read<int32_t>(Entry() + en::kEntryLane),
                  std::clamp<int32_t>(route.lane, 0, std::max(lanes - 1, 0)));
        // Just equality is checked here; the offset's value is covered by the lane tables below.
        EXPECT_EQ(run.image.Read<uint32_t>(Entry() + en::kLineOffset),
                  run.image.Read<uint32_t>(Entry() + en::kLaneOffset));
    }
}

INSTANTIATE_TEST_SUITE_P(Fork, Normalizers, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NormalizeCase>& info) { return std::string(info.param.name); });

// --- the lane's offset ---------------------------------------------------------

constexpr uint32_t kSlice = kRecords + 0x300;
// This slice and entry stand alone in the record area, so the lane tests need no route or path.
constexpr uint32_t kLaneEntry = kRecords + 0x400;

struct LaneCase {
    const char* name;
    uint8_t lanes_byte;  // the slice's +56 (low nibble: lanes)
    float width;
    // The lane put into the entry and the one the function must leave there.
    int32_t lane, clamped;
    uint32_t offset;     // on the plausible constants (one 1, half 0.5); 0x7FC00000: any NaN
};

void PrintTo(const LaneCase& c, std::ostream* os) { *os << c.name; }

// A NaN's sign and payload carry no meaning for the row, so the table test accepts any NaN where
// this value is expected.
constexpr uint32_t kAnyNaN = 0x7FC00000u;

// The values fit -((lanes - 1) x half - lane) x width / lanes, on the clamped lane. Two lanes,
// width 6, lane 1: 0.5 - 1 is -0.5, negated 0.5, times 3 is 1.5. The middle of three lanes gives 1
// - 1 = 0, negated -0. With no lanes the step is -0.5, negated 0.5, and 8 / 0 makes it infinite,
// while 0 / 0 makes it NaN. Lane byte 0xA3 counts as 3 lanes.
const LaneCase kLaneCases[] = {
    {"ThreeLanesLane0", 3, 8.0f, 0, 0, Bits(-8.0f / 3.0f)},
    {"ThreeLanesTheMiddleLaneIsMinusZero", 3, 8.0f, 1, 1, Bits(-0.0f)},
    {"ThreeLanesLaneCountLessOne", 3, 8.0f, 2, 2, Bits(8.0f / 3.0f)},
    {"ThreeLanesLaneEqualToTheCount", 3, 8.0f, 3, 2, Bits(8.0f / 3.0f)},
    {"ThreeLanesLaneMinus3", 3, 8.0f, -3, 0, Bits(-8.0f / 3.0f)},
    {"ThreeLanesTheLargestLane", 3, 8.0f, 0x7FFFFFFF, 2, Bits(8.0f / 3.0f)},
    {"TheHighNibbleIsNotALane", 0xA3, 8.0f, 0, 0, Bits(-8.0f / 3.0f)},
    {"TwoLanesLane0", 2, 8.0f, 0, 0, Bits(-2.0f)},
    {"TwoLanesLane1", 2, 6.0f, 1, 1, Bits(1.5f)},
    {"OneLaneClampsAnyLaneToZero", 1, 8.0f, 5, 0, Bits(-0.0f)},
    {"NoLanesDividesByZero", 0, 8.0f, 2, 0, Bits(INFINITY)},
    {"NoLanesAndNoWidthIsNaN", 0, 0.0f, 0, 0, kAnyNaN},
    {"NoWidthIsZero", 3, 0.0f, 0, 0, Bits(-0.0f)},
};

class SetLaneOffsetTable : public testing::TestWithParam<LaneCase> {
protected:
    void SetUp() override {
        // The expected offsets are worked out with exactly 1 and 0.5. A fatal failure in SetUp
        // keeps the test body from running on other constants.
        ASSERT_EQ(image_.ai().K(0x82000A30u), 1.0f);
        ASSERT_EQ(image_.ai().K(0x82001BE4u), 0.5f);
        image_.image().Write<float>(kSlice + 12, GetParam().width);
        image_.image().Write<uint8_t>(kSlice + 56, GetParam().lanes_byte);
        // The function gets the entry alone and reaches the width and lane count through this
        // pointer.
        image_.image().Write<uint32_t>(kLaneEntry + en::kSliceRecord, kSlice);
        image_.image().Write<int32_t>(kLaneEntry + en::kEntryLane, GetParam().lane);
    }
    PPCContext Context() const {
        PPCContext ctx = image_.Entry();
        ctx.r3 = kLaneEntry;
        return ctx;
    }
    BranchImage image_{ConstantSet::kPlausible};
};

// Nothing is returned: the result is the entry's lane and its two offset fields, so the tests read
// guest memory and not r3.
Form NativeSetLaneOffset() {
    return [](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        ai_drivers::SetLaneOffset(base, Low(c.r3));
    };
}

TEST_P(SetLaneOffsetTable, ClampsTheLaneAndTakesItsCentre) {
    for (const Form& form : {Translated(&ai_guest::AiPathEntry_SetLaneOffset), NativeSetLaneOffset()}) {
        const auto run = image_.RunOne(Context(), form);
        // The lane is clamped in place: lane 3 of 3 is stored back as 2.
        EXPECT_EQ(run.image.Read<int32_t>(kLaneEntry + en::kEntryLane), GetParam().clamped);
        for (const uint32_t field : {en::kLineOffset, en::kLaneOffset}) {
            const uint32_t bits = run.image.Read<uint32_t>(kLaneEntry + field);
            if (GetParam().offset == kAnyNaN) {
                EXPECT_TRUE(std::isnan(std::bit_cast<float>(bits))) << std::hex << bits;
            } else {
                // Compared as bits, so a +0 in place of the expected -0 fails.
                EXPECT_EQ(bits, GetParam().offset) << std::hex << bits;
            }
        }
    }
}

TEST_P(SetLaneOffsetTable, BothFormsAgree) {
    ExpectSame(image_.Compare(Context(), Translated(&ai_guest::AiPathEntry_SetLaneOffset), NativeSetLaneOffset(), {}));
}

INSTANTIATE_TEST_SUITE_P(Lanes, SetLaneOffsetTable, testing::ValuesIn(kLaneCases),
                         [](const testing::TestParamInfo<LaneCase>& info) { return std::string(info.param.name); });

// Both shared sets hold a half whose products with the lane counts are exact
// in single precision, where one fused step and a multiply then a subtract
// agree. With a third for the half, (4 - 1) x third - 1 is 2^-25 fused and 0
// rounded first: the offset is -2^-24, not -0.
TEST(SetLaneOffsetFused, TheCentreStepIsOneFusedMultiplySubtract) {
    BranchImage image(ConstantSet::kPlausible);
    // The single-precision number nearest a third lies slightly above it. Three times it is
    // exactly 1 + 2^-25, which rounds to 1 if the product is rounded before the subtraction.
    test_support::physics::WriteK(image.image(), 0x82001BE4u, 1.0f / 3.0f);
    image.image().Write<float>(kSlice + 12, 8.0f);
    image.image().Write<uint8_t>(kSlice + 56, 4);
    image.image().Write<uint32_t>(kLaneEntry + en::kSliceRecord, kSlice);
    // Lane 1 cancels the 1 and leaves just the 2^-25. The lane width, 8 / 4 = 2, then doubles it
    // to the 2^-24 expected below.
    image.image().Write<int32_t>(kLaneEntry + en::kEntryLane, 1);
    PPCContext ctx = image.Entry();
    ctx.r3 = kLaneEntry;
    for (const Form& form : {Translated(&ai_guest::AiPathEntry_SetLaneOffset), NativeSetLaneOffset()})
        EXPECT_EQ(image.RunOne(ctx, form).image.Read<uint32_t>(kLaneEntry + en::kLaneOffset), Bits(-0x1p-24f));
}

// The scrambled one and half: the lane's centre is the title's formula on
// the title's words, not on copies of 1 and 0.5, in both forms alike.
TEST(SetLaneOffsetScrambled, BothFormsAgreeOverLanesAndCounts) {
    // Takes in a slice without lanes and, for every count, lanes below the range and at or past
    // its end, so both clamps are used.
    for (uint8_t lanes = 0; lanes <= 4; ++lanes) {
        for (int32_t lane = -1; lane <= 4; ++lane) {
            // A new image for each pair, so the lane and offsets stored by one run cannot reach
            // the next.
            BranchImage image(ConstantSet::kScrambled);
            image.image().Write<float>(kSlice + 12, 7.25f);
            image.image().Write<uint8_t>(kSlice + 56, lanes);
            image.image().Write<uint32_t>(kLaneEntry + en::kSliceRecord, kSlice);
            image.image().Write<int32_t>(kLaneEntry + en::kEntryLane, lane);
            PPCContext ctx = image.Entry();
            ctx.r3 = kLaneEntry;
            // The cast makes the count print as a number; a uint8_t would be streamed as a
            // character.
            SCOPED_TRACE(testing::Message() << "lanes " << int{lanes} << " lane " << lane);
            // Just agreement is tested: the scrambled constants have no offsets worked out by
            // hand.
            ExpectSame(image.Compare(ctx, Translated(&ai_guest::AiPathEntry_SetLaneOffset), NativeSetLaneOffset(), {}));
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace branch_test
