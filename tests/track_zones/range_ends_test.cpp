// A route range's set-up and its ends in both forms: Init's writes and the
// bytes it leaves, AddBranch appending through List64::Insert, ToNeighbor's
// shifts across side sections, and WithinEnds with its working positions
// (the end's still at offset -1 while the start's is checked; the start's as
// its conversion wrote it, also when that answered 0).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "range_ends_route.h"
#include "support/once_log_child.h"
#include "track_route/route_position.h"
#include "track_zones/route_ranges.h"

namespace track_zones_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
namespace rr = track_zones::route_range;

// ---- Init ----

TEST(RangeInit, WritesTheEndsListsStateAndNeighboursAndLeavesEveryOtherByte) {
    GuestImage image;
    // The pattern goes down before any form runs, so that a byte Init skips or writes by mistake
    // can be told from one it sets.
    FillRange(image);
    // Unequal halves, so that a swapped packing shows.
    WritePosition(image, kEndsAt, 7, 300);
    WritePosition(image, kEndsAt + 4, 291, 12);
    const PPCContext ctx = RangeContext(kRangeAt, kEndsAt);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        GuestImage run = image.Clone();
        const PPCContext left = RunRange(run, ctx, RangeCall::kInit, native);
        EXPECT_EQ(left.r3, ctx.r3) << "r3 is left as it came";
        EXPECT_EQ(run.Read<uint32_t>(kRangeAt + rr::kState), 1u);
        EXPECT_EQ(run.Read<uint32_t>(kRangeAt + rr::kNeighbours), 1u);
        EXPECT_EQ(run.Read<int16_t>(kRangeAt + 4), 7);
        EXPECT_EQ(run.Read<int16_t>(kRangeAt + 6), 300);
        EXPECT_EQ(run.Read<int16_t>(kRangeAt + 8), 291);
        EXPECT_EQ(run.Read<int16_t>(kRangeAt + 10), 12);
        std::set<uint32_t> written;
        for (uint32_t at = 0; at < 12; ++at) written.insert(kRangeAt + at);
        for (uint32_t at = 0; at < 4; ++at) written.insert(kRangeAt + rr::kNeighbours + at);
        for (uint32_t list : {rr::kBranches, rr::kExcluded}) {
            SCOPED_TRACE(list);
            const uint32_t at = kRangeAt + list;
            // A fresh list chains all 64 slots as free. A slot is four bytes, its first half
            // naming the next slot and its second holding its own number, so slot 0 reads {1, 0}
            // and slot 63 reads {-1, 63}.
            for (uint32_t i = 0; i < 64; ++i) {
                EXPECT_EQ(run.Read<int16_t>(at + 4 * i), i < 63 ? static_cast<int16_t>(i + 1) : -1) << i;
                EXPECT_EQ(run.Read<int16_t>(at + 4 * i + 2), static_cast<int16_t>(i)) << i;
            }
            EXPECT_EQ(run.Read<uint32_t>(at + 256), 0x0000FFFFu) << "the free head {0, -1}";
            EXPECT_EQ(run.Read<uint32_t>(at + 260), 0xFFFFFFFFu) << "the used head {-1, -1}";
            EXPECT_EQ(run.Read<uint16_t>(at + 264), 0u);
            // 266 bytes are the 64 slots (256), the two heads (4 each) and the count (2). Items
            // start at +268 of the list, so Init has to leave them and the two bytes before them
            // as they were.
            for (uint32_t b = 0; b < 266; ++b) written.insert(at + b);
        }
        // The pads (+278, +802) and the item areas (+280, +804) among them.
        for (uint32_t at = kRangeAt - 4; at < kRangeAt + kRangeBytes + 4; ++at) {
            if (!written.contains(at)) {
                // Stops at the first stray byte, as a misplaced fill could otherwise report up to
                // 1072 of them: the range's 1064 bytes and its two guard words.
                ASSERT_EQ(run.Read<uint8_t>(at), PatternByte(at)) << "byte +" << (at - kRangeAt);
            }
        }
    }
    ExpectSameRangeForms(image, ctx, RangeCall::kInit);
}

TEST(RangeInit, TheNativeTakesTheSectionInThePositionsLowHalf) {
    GuestImage image;
    FillRange(image);
    // The arguments are 0x012C0007 and 0x000C0123, offset in the high half, whereas guest memory
    // has the section first (0x0007012C for the start). Were the start's word stored as passed, it
    // would read back as {300, 7}.
    track_zones::RangeInit(image.base(), kRangeAt, track_route::ZoneWord({7, 300}), track_route::ZoneWord({291, 12}));
    EXPECT_EQ(track_route::ReadPosition(image.base(), kRangeAt + rr::kStart), (track_route::RoutePosition{7, 300}));
    EXPECT_EQ(track_route::ReadPosition(image.base(), kRangeAt + rr::kEnd), (track_route::RoutePosition{291, 12}));
}

// ---- AddBranch ----

TEST(RangeAddBranch, AppendsTheSectionAndLeavesTheBranchListInR3) {
    GuestImage image;
    LayOutRange(image, 0, 0, 2, 5);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        // One copy serves all three calls of a form, so each append has to build on the list the
        // one before left.
        GuestImage run = image.Clone();
        const uint32_t sections[] = {291, 5, 0x12345678u};
        for (uint32_t section : sections) {
            const PPCContext ctx = RangeContext(kRangeAt, section);
            const PPCContext left = RunRange(run, ctx, RangeCall::kAddBranch, native);
            EXPECT_EQ(left.r3, ctx.r3 + 12) << "range + 12, the upper half as the addi leaves it";
        }
        const uint32_t branches = kRangeAt + rr::kBranches;
        EXPECT_EQ(run.Read<uint16_t>(branches + 264), 3u);
        // After three appends the used chain runs 0, 1, 2, -1 through the first halves of the
        // slots, in the order of the calls, and the free head has moved on to slot 3.
        EXPECT_EQ(run.Read<int16_t>(branches + 260), 0) << "the first entry";
        EXPECT_EQ(run.Read<int16_t>(branches + 0), 1);
        EXPECT_EQ(run.Read<int16_t>(branches + 4), 2);
        EXPECT_EQ(run.Read<int16_t>(branches + 8), -1);
        EXPECT_EQ(run.Read<int16_t>(branches + 256), 3) << "the next free slot";
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(run.Read<uint32_t>(branches + 268 + 4 * k), sections[k]);
        EXPECT_EQ(run.Read<uint16_t>(kRangeAt + rr::kExcluded + 264), 0u) << "excluded stays empty";
    }
    image.Write<uint16_t>(kRangeAt + rr::kBranches + 264, 0);
    ExpectSameRangeForms(image, RangeContext(kRangeAt, 291), RangeCall::kAddBranch);
}

// The switch may flip between any two calls: 65 AddBranch calls in
// alternating forms leave what 65 translated calls leave (the 65th refused).
TEST(RangeAddBranch, AlternatingFormsBuildTheSameListAndRefuseTheSixtyFifth) {
    GuestImage translated, alternating;
    LayOutRange(translated, 0, 0, 2, 5);
    LayOutRange(alternating, 0, 0, 2, 5);
    // The two forms take turns, odd k being native. The refused call, k = 64, is therefore a
    // translated one; a native refusal is exercised by the comparison on the full list at the end.
    for (uint32_t k = 0; k < 65; ++k) {
        const PPCContext ctx = RangeContext(kRangeAt, 1000 + 7 * k);
        RunRange(translated, ctx, RangeCall::kAddBranch, false);
        // r3 ends as range + 12 for the refused call as well, so it does not tell a caller whether
        // the section went in.
        EXPECT_EQ(RunRange(alternating, ctx, RangeCall::kAddBranch, k % 2 == 1).r3, ctx.r3 + 12);
    }
    for (uint32_t at = kRangeAt - 4; at < kRangeAt + kRangeBytes + 4; at += 4)
        ASSERT_EQ(alternating.Read<uint32_t>(at), translated.Read<uint32_t>(at)) << "+" << (at - kRangeAt);
    EXPECT_EQ(translated.Read<uint16_t>(kRangeAt + rr::kBranches + 264), 64u);
    // The last accepted section is 1000 + 7 * 63 = 1441, in the item word at +532 of the range.
    // The excluded list begins right after it at +536, so storing the refused 1448 as a 65th item
    // would overwrite that list's first slot.
    EXPECT_EQ(translated.Read<uint32_t>(kRangeAt + rr::kBranches + 268 + 4 * 63), 1000u + 7 * 63);
    // A full list has -1 as its free head, and slot -1 would lie four bytes before the list, on
    // the range's end at +8. Using the head unchecked would change this word.
    EXPECT_EQ(translated.Read<uint32_t>(kRangeAt + 8), 0x00020005u) << "the word before the list (the end) stands";
    ExpectSameRangeForms(translated, RangeContext(kRangeAt, 4242), RangeCall::kAddBranch);
}

// ---- ToNeighbor ----

struct NeighborCase {
    const char* name;
    int16_t section, offset;
    uint32_t target;  // r4: only its low half counts
    int16_t result_offset;
    // 1 when the shifted offset is 0 or more, 0 when it is negative; the result is written either
    // way.
    uint32_t answer;
};

// Where the two sections share an ahead link, the offset moves by the target's slice count less
// the source's: from 0 to 3 it is 3 + 12 - 10 = 5, from 0 to 9 it is 1 + 6 - 10 = -3. A -1 on both
// sides is not a shared link, so 5 to 10 keeps offset 2 instead of moving to 1. The last row sums
// 0x7FFF + 4 = 0x8003, negative as a stored half yet answered with 1, so the sign is judged before
// the cut to 16 bits.
constexpr NeighborCase kNeighborCases[] = {
    {"EqualCountsKeepTheOffsetAcrossASharedLink", 0, 3, 4, 3, 1},
    {"LongerNeighbourShiftsTheOffsetOn", 0, 3, 3, 5, 1},
    {"ShorterNeighbourShiftsItBack", 0, 7, 9, 3, 1},
    {"ShiftToExactlyZeroAnswersOne", 0, 4, 9, 0, 1},
    {"ShiftBelowZeroAnswersZeroAndIsWritten", 0, 1, 9, -3, 0},
    {"UnlinkedNeighbourKeepsTheOffset", 0, 3, 5, 3, 1},
    {"NoAheadLinksOnEitherSideNeverMatch", 5, 2, 10, 2, 1},
    {"AheadLinkOneMeetsTheOthersLinkZero", 11, 2, 0, 3, 1},
    {"AheadLinkZeroMeetsTheOthersLinkOne", 2, 5, 6, 2, 1},
    {"LinkOneOfTheFirstMeetsLinkZeroOfALongerOne", 12, 1, 1, 3, 1},
    {"OnlyTheTargetsLowHalfCounts", 0, 3, 0x7A3B0004u, 3, 1},
    {"OffsetsAreSignExtended", 0, -2, 3, 0, 1},
    {"TheResultKeepsTheShiftsLowSixteenBits", 9, 0x7FFF, 0, static_cast<int16_t>(0x8003), 1},
};

TEST(RangeToNeighbor, CarriesThePositionAcrossInBothForms) {
    GuestImage image;
    LoadSideRoute(image);
    for (const NeighborCase& c : kNeighborCases) {
        SCOPED_TRACE(c.name);
        WritePosition(image, kPositionAt, c.section, c.offset);
        image.Write<uint32_t>(kResultAt - 4, kCanary);
        // The result itself also starts as a canary, so that a form writing only one half of it
        // fails.
        image.Write<uint32_t>(kResultAt, kCanary);
        image.Write<uint32_t>(kResultAt + 4, kCanary);
        const PPCContext ctx = RangeContext(kResultAt, c.target, kPositionAt);
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            GuestImage run = image.Clone();
            EXPECT_EQ(RunRange(run, ctx, RangeCall::kToNeighbor, native).r3, c.answer);
            EXPECT_EQ(run.Read<int16_t>(kResultAt), static_cast<int16_t>(c.target));
            EXPECT_EQ(run.Read<int16_t>(kResultAt + 2), c.result_offset);
            EXPECT_EQ(run.Read<uint32_t>(kResultAt - 4), kCanary);
            EXPECT_EQ(run.Read<uint32_t>(kResultAt + 4), kCanary);
        }
        ExpectSameRangeForms(image, ctx, RangeCall::kToNeighbor);
    }
}

TEST(RangeToNeighbor, TheNativesPositionsHoldTheSectionInTheLowHalf) {
    GuestImage image;
    LoadSideRoute(image);
    track_zones::Position result = 0;
    EXPECT_EQ(track_zones::RangeToNeighbor(image.base(), &result, 3, track_route::ZoneWord({0, 3})), 1u);
    EXPECT_EQ(result, 0x00050003u) << "offset 5 high, section 3 low";
}

// ---- WithinEnds ----

struct WithinCase {
    const char* name;
    int16_t s0, o0, s1, o1;
    // 0 confines the check to the end sections themselves; with 1, positions beside them are
    // checked through the side links too.
    uint32_t neighbours;
    int16_t section, offset;
    // 1 also for a section that is neither an end nor beside one: the check rejects only what it
    // finds before the start or after the end.
    uint32_t answer;
};

// Range A runs from (0, 3) to (2, 5). Across the side links its start
// becomes (3, 5), (9, -1) (that conversion answers 0), (4, 3) and (5, 3);
// its end (6, 2) and (10, 5). Range B starts at (0, 1): its start becomes
// (9, -3) by a conversion that answers 0.
constexpr WithinCase kWithinCases[] = {
    {"OnTheStartSectionBeforeTheStartIsOutside", 0, 3, 2, 5, 1, 0, 2, 0},
    {"AtTheStartIsInside", 0, 3, 2, 5, 1, 0, 3, 1},
    {"OnTheStartSectionAfterTheStartIsInside", 0, 3, 2, 5, 1, 0, 9, 1},
    {"ASectionBetweenIsInside", 0, 3, 2, 5, 1, 1, 0, 1},
    {"AtTheEndIsInside", 0, 3, 2, 5, 1, 2, 5, 1},
    {"OnTheEndSectionAfterTheEndIsOutside", 0, 3, 2, 5, 1, 2, 6, 0},
    {"BesideTheStartBeforeItsShiftedOffsetIsOutside", 0, 3, 2, 5, 1, 3, 4, 0},
    {"BesideTheStartAtItsShiftedOffsetIsInside", 0, 3, 2, 5, 1, 3, 5, 1},
    {"BesideTheStartOnAnEqualSectionBeforeIsOutside", 0, 3, 2, 5, 1, 4, 2, 0},
    {"BesideTheStartOnAnEqualSectionAtIsInside", 0, 3, 2, 5, 1, 4, 3, 1},
    {"BesideTheStartUnlinkedKeepsTheOffset", 0, 3, 2, 5, 1, 5, 2, 0},
    {"BesideTheStartUnlinkedAtTheOffsetIsInside", 0, 3, 2, 5, 1, 5, 3, 1},
    // The end's working position still holds offset -1 while the start's
    // conversion is checked: any offset of 0 or more on its section is
    // "after the end", even where the end's own conversion (to offset 2)
    // would let it in.
    {"BesideTheEndAtZeroIsOutsideWhileTheEndStillHoldsMinusOne", 0, 3, 2, 5, 1, 6, 0, 0},
    {"BesideTheEndWithinItsShiftedOffsetIsStillOutside", 0, 3, 2, 5, 1, 6, 2, 0},
    {"BesideTheEndBelowZeroIsInside", 0, 3, 2, 5, 1, 6, -1, 1},
    {"BesideTheEndUnlinkedAtTheOffsetIsInside", 0, 3, 2, 5, 1, 10, 5, 1},
    {"BesideTheEndUnlinkedAfterTheOffsetIsOutside", 0, 3, 2, 5, 1, 10, 6, 0},
    // With neither side link 8 nor 9 of the end, its working position is
    // {-1, -1} during the start's checks of those links.
    {"SectionMinusOneMeetsTheEndsMissingSideLink", 0, 3, 2, 5, 1, -1, 0, 0},
    {"SectionMinusOneAtMinusOneIsInside", 0, 3, 2, 5, 1, -1, -1, 1},
    {"WithoutNeighboursBesideTheStartIsInside", 0, 3, 2, 5, 0, 3, 0, 1},
    {"WithoutNeighboursBesideTheEndIsInside", 0, 3, 2, 5, 0, 6, 9, 1},
    {"WithoutNeighboursTheEndsStillCount", 0, 3, 2, 5, 0, 2, 6, 0},
    // The end's check (after its conversion answered 1) looks at the
    // start's position as its conversion wrote it, offset -3, though that
    // conversion answered 0.
    {"TheStartsPositionAsItsFailedConversionWroteIt", 0, 1, 2, 5, 1, 9, -2, 1},
    {"BeforeTheFailedConversionsOffsetIsOutside", 0, 1, 2, 5, 1, 9, -4, 0},
    {"OneSectionRangeBetweenItsEnds", 1, 2, 1, 6, 1, 1, 4, 1},
    {"OneSectionRangeAfterItsEnd", 1, 2, 1, 6, 1, 1, 7, 0},
};

TEST(RangeWithinEnds, AnswersInBothForms) {
    GuestImage image;
    LoadSideRoute(image);
    for (const WithinCase& c : kWithinCases) {
        SCOPED_TRACE(c.name);
        LayOutRange(image, c.s0, c.o0, c.s1, c.o1, c.neighbours);
        WritePosition(image, kPositionAt, c.section, c.offset);
        const PPCContext ctx = RangeContext(kRangeAt, kPositionAt);
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            GuestImage run = image.Clone();
            PPCContext left = RunRange(run, ctx, RangeCall::kWithinEnds, native);
            PPCContext entry = ctx;
            EXPECT_EQ(left.r3, c.answer);
            // r14 to r31 are callee-kept in the PowerPC calling convention, so a caller's values
            // there have to come through the native form as well as the translated one.
            for (unsigned r = 14; r < 32; ++r) EXPECT_EQ(left.gpr(r), entry.gpr(r)) << "r" << r;
        }
        ExpectSameRangeForms(image, ctx, RangeCall::kWithinEnds);
    }
}

TEST(RangeOnceLines, EachNativeLogsItsLabelOnce) {
    // The lines counted here appear once per process, and the tests above run the natives too, so
    // the calls are made in a child with a log of its own.
    const std::string text = test_support::LogOfAChild("QEL_RANGE_ENDS_ONCE_LOG", "range-ends-once", [] {
        GuestImage image;
        LoadSideRoute(image);
        WritePosition(image, kEndsAt, 0, 3);
        WritePosition(image, kEndsAt + 4, 2, 5);
        WritePosition(image, kPositionAt, 1, 1);
        for (int k = 0; k < 2; ++k) {
            // Init has to come first in the round: AddBranch needs the list chained, and
            // WithinEnds looks at side sections only because Init sets the neighbours word to 1.
            RunRange(image, RangeContext(kRangeAt, kEndsAt), RangeCall::kInit, true);
            RunRange(image, RangeContext(kRangeAt, 17), RangeCall::kAddBranch, true);
            // The position (1, 1) is on neither end section nor beside one (0 has 3, 9, 4 and 5 at
            // its side, 2 has 6 and 10), so no end settles the answer early and the side links are
            // converted through ToNeighbor.
            RunRange(image, RangeContext(kRangeAt, kPositionAt), RangeCall::kWithinEnds, true);
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label :
         {"sub_820FE058 RouteRange::Init", "sub_820FE8C8 RouteRange::AddBranch", "sub_820FE330 List64::Insert",
          "sub_820FE2C8 List64::Link", "sub_820FDF98 RouteRange::ToNeighbor", "sub_820FE120 RouteRange::WithinEnds"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_zones_test
