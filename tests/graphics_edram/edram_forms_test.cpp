// The EDRAM allocator's four functions in both forms over prepared maps: the
// run search, the marking, the best-fit allocation and the giving back.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edram_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace edram_test;

// NextRun -------------------------------------------------------------------

struct NextRunCase {
    const char* name;
    std::vector<Range> taken;
    uint32_t position;
    uint32_t length;         // expected
    uint32_t run_start;      // expected position afterwards (unchanged when length is 0)
};
// GoogleTest finds PrintTo by argument-dependent lookup and shows the case by its name; without it
// a failure would print the struct as raw bytes.
void PrintTo(const NextRunCase& c, std::ostream* out) { *out << c.name; }

class NextRunTest : public testing::TestWithParam<NextRunCase> {};

// The map gets neither a free count nor a global word here, because NextRun is handed its record
// in r3. r4 holds the address of the position word, which is input and output at once: the native
// wrapper loads it before the search and stores the run's start back afterwards.
TEST_P(NextRunTest, FindsTheFirstFreeRunAtOrAfterThePosition) {
    const NextRunCase& c = GetParam();
    test_support::GuestImage image;
    for (const Range& r : c.taken)
        for (uint32_t u = r.start; u < r.end; ++u) TakeUnit(image, kRecord, u);
    image.Write<uint32_t>(kRecord + edram::map::kEndMarker, edram::kEndMarkerValue);
    image.Write<uint32_t>(kPositionWord, c.position);

    BothForms both = RunBoth(image, Registers(kRecord, kPositionWord), &NextRunEitherForm);
    // This shows that the two forms agree, which they could also do on a wrong answer. The
    // expectations below therefore check the values themselves, on the image of a further native
    // run that RunBoth makes from the same start.
    for (const auto& d : both.differences) ADD_FAILURE() << d;
    EXPECT_EQ(Low(both.native.r3), c.length);
    EXPECT_EQ(both.native_image.Read<uint32_t>(kPositionWord), c.run_start);
}

// A unit lies in word unit / 32, counted from the top bit, and 6144 units fill 192 words. With
// units 0 and 700 to 719 taken, a search from 0 starts its run at 1, passes words 1 to 20 whole
// and stops in word 21 at bit 28, unit 700: 699 units. A start in mid-run is kept, so position 4
// gives 4 to 9 although unit 3 is free too. With no run left, the length is 0 and the position
// stays as it was.
const NextRunCase kNextRunCases[] = {
    {"an_empty_map_is_one_run_of_every_unit", {}, 0, 6144, 0},
    {"a_position_inside_a_free_run_starts_there", {}, 100, 6044, 100},
    {"a_run_ends_at_the_first_taken_unit_in_its_word", {{5, 9}}, 0, 5, 0},
    {"taken_units_before_the_position_in_its_word_are_ignored", {{0, 3}, {10, 12}}, 4, 6, 4},
    {"whole_taken_words_are_stepped_over", {{0, 100}}, 0, 6044, 100},
    {"whole_free_words_are_stepped_over_to_the_next_taken_unit", {{0, 1}, {700, 720}}, 0, 699, 1},
    {"the_run_after_a_taken_one", {{0, 720}, {1440, 2160}}, 720, 720, 720},
    {"a_run_that_reaches_the_end_marker_ends_at_unit_6144", {{0, 6000}}, 0, 144, 6000},
    {"a_last_free_unit_alone", {{0, 6143}}, 0, 1, 6143},
    {"a_full_map_has_no_run", {{0, 6144}}, 0, 0, 0},
    {"no_run_after_the_position", {{6000, 6144}}, 5990, 10, 5990},
    {"nothing_after_the_last_taken_units", {{6000, 6144}}, 6010, 0, 6010},
    {"a_position_at_the_end_marker_has_no_run", {}, 6144, 0, 6144},
    {"a_position_far_past_the_map_has_no_run", {}, 0xFFFFFFF0u, 0, 0xFFFFFFF0u},
    {"a_run_starting_at_a_word_boundary", {{0, 32}, {64, 65}}, 0, 32, 32},
};

// The case's name becomes part of the test's name, so names must be unique within the suite and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Map, NextRunTest, testing::ValuesIn(kNextRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Mark ----------------------------------------------------------------------

struct MarkCase {
    const char* name;
    std::vector<Range> taken;  // before
    // As in Range, end is one past the last unit, so 10 to 10 is an empty range.
    uint32_t start, end;
    bool taken_after;
};
void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }

class MarkTest : public testing::TestWithParam<MarkCase> {};

// The expected state of a unit is worked out from the case alone and not from the bitmap before
// the call. Walking all 6144 units then catches a mask that is one bit too wide as well as a word
// that was skipped.
TEST_P(MarkTest, ChangesExactlyTheUnitsOfTheRange) {
    const MarkCase& c = GetParam();
    test_support::GuestImage image;
    // A pattern in every word the range does not cover shows a stray write.
    for (uint32_t w = 0; w < edram::map::kBitmapWords; ++w)
        image.Write<uint32_t>(kRecord + edram::map::kBitmap + 4 * w, 0);
    for (const Range& r : c.taken)
        for (uint32_t u = r.start; u < r.end; ++u) TakeUnit(image, kRecord, u);
    image.Write<uint32_t>(kRecord + edram::map::kEndMarker, edram::kEndMarkerValue);

    // r6 picks the direction: 1 takes the range and 0 gives it back.
    BothForms both = RunBoth(image, Registers(kRecord, c.start, c.end, c.taken_after ? 1 : 0), &MarkEitherForm);
    for (const auto& d : both.differences) ADD_FAILURE() << d;
    for (uint32_t u = 0; u < edram::kUnitCount; ++u) {
        bool before = false;
        for (const Range& r : c.taken) before |= u >= r.start && u < r.end;
        const bool expected = (u >= c.start && u < c.end) ? c.taken_after : before;
        ASSERT_EQ(UnitTaken(both.native_image, kRecord, u), expected) << "unit " << u;
    }
    // A range that ends at 6144 ends at bit 0 of word 192, one past the last word that holds
    // units. Nothing may be changed there, and the loop above stops short of it, so the marker is
    // checked on its own.
    EXPECT_EQ(both.native_image.Read<uint32_t>(kRecord + edram::map::kEndMarker), edram::kEndMarkerValue);
}

// Units 3 to 8 of one word are the mask 0x1F800000. The range 20 to 90 needs three steps: 12 units
// at the end of word 0, all of word 1, and 26 units at the start of word 2. A range that ends at
// 64 has no units in word 2, so that word must keep its state whether the range is taken or freed.
const MarkCase kMarkCases[] = {
    {"units_inside_one_word_are_taken", {}, 3, 9, true},
    {"units_inside_one_word_are_freed_and_their_neighbours_kept", {{0, 32}}, 3, 9, false},
    {"a_range_across_three_words_is_taken", {}, 20, 90, true},
    {"a_range_across_three_words_is_freed", {{0, 128}}, 20, 90, false},
    {"a_range_ending_on_a_word_boundary_leaves_the_next_word", {{64, 96}}, 40, 64, false},
    {"a_taken_range_ending_on_a_word_boundary_leaves_the_next_word", {{64, 70}}, 40, 64, true},
    {"a_range_to_unit_6144_leaves_the_end_marker", {}, 6100, 6144, true},
    {"the_whole_map_is_taken", {}, 0, 6144, true},
    {"an_empty_range_changes_nothing", {{0, 50}}, 10, 10, false},
    {"one_unit_at_a_word_end", {}, 31, 32, true},
};

INSTANTIATE_TEST_SUITE_P(Map, MarkTest, testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Alloc ---------------------------------------------------------------------

struct AllocCase {
    const char* name;
    std::vector<Range> taken;
    uint32_t count;
    bool found;
    uint32_t start;  // expected when found
};
void PrintTo(const AllocCase& c, std::ostream* out) { *out << c.name; }

class AllocTest : public testing::TestWithParam<AllocCase> {};

TEST_P(AllocTest, TakesTheSmallestRunThatHoldsTheUnits) {
    const AllocCase& c = GetParam();
    test_support::GuestImage image;
    uint32_t free_units = edram::kUnitCount;
    for (const Range& r : c.taken) {
        for (uint32_t u = r.start; u < r.end; ++u) TakeUnit(image, kRecord, u);
        free_units -= r.end - r.start;
    }
    image.Write<uint32_t>(kRecord + edram::map::kFreeUnits, free_units);
    image.Write<uint32_t>(kRecord + edram::map::kEndMarker, edram::kEndMarkerValue);
    // Alloc is given a count and an answer address but no record, so it finds the prepared one
    // through this word. Left at 0, it would make a record of its own.
    image.Write<uint32_t>(edram::kMapWord, kRecord);
    // Unit 0 is a valid answer, so the word starts with a value that is no unit number; a failed
    // allocation that writes to it then shows.
    image.Write<uint32_t>(kStartWord, 0xCCCCCCCCu);

    BothForms both = RunBoth(image, Registers(c.count, kStartWord), &AllocEitherForm);
    for (const auto& d : both.differences) ADD_FAILURE() << d;
    const test_support::GuestImage& after = both.native_image;
    ASSERT_EQ(Low(both.native.r3), c.found ? 1u : 0u);
    if (!c.found) {
        EXPECT_EQ(after.Read<uint32_t>(kStartWord), 0xCCCCCCCCu) << "nothing answered";
        EXPECT_EQ(after.Read<uint32_t>(kRecord + edram::map::kFreeUnits), free_units) << "nothing taken";
        return;
    }
    EXPECT_EQ(after.Read<uint32_t>(kStartWord), c.start);
    EXPECT_EQ(after.Read<uint32_t>(kRecord + edram::map::kFreeUnits), free_units - c.count);
    for (uint32_t u = c.start; u < c.start + c.count; ++u) ASSERT_TRUE(UnitTaken(after, kRecord, u)) << u;
    // A range that ends at unit 6144 has no unit after it to look at. For a count of 0 this check
    // reads the start unit itself, and so shows that unit 30 is still free in the zero-unit case.
    if (c.start + c.count < edram::kUnitCount) {
        bool was_taken = false;
        for (const Range& r : c.taken) was_taken |= c.start + c.count >= r.start && c.start + c.count < r.end;
        EXPECT_EQ(UnitTaken(after, kRecord, c.start + c.count), was_taken) << "the unit after the range";
    }
}

// The choice is by the length of the run, not by its place. For 200 units the free runs are 10 to
// 999 (990 units) and 1100 to 1399 (300 units), so the later one wins. Runs 0 to 99 and 200 to 299
// are equal, and the earlier is kept. Enough free units in total do not suffice: two runs of 99
// make 198, yet 150 cannot be placed.
const AllocCase kAllocCases[] = {
    {"an_empty_map_gives_units_0_to_719", {}, 720, true, 0},
    {"the_exact_fit_wins_over_the_longer_run_after_it", {{0, 720}, {1440, 2160}}, 720, true, 720},
    {"the_smaller_of_two_runs_that_hold_it_wins", {{0, 10}, {1000, 1100}, {1400, 6144}}, 200, true, 1100},
    {"of_two_equal_runs_the_earlier_is_taken", {{100, 200}, {300, 6144}}, 50, true, 0},
    {"a_run_too_short_is_passed_over", {{10, 20}, {25, 6000}}, 12, true, 6000},
    {"no_run_holds_the_units_though_enough_are_free", {{0, 1}, {100, 101}, {200, 6144}}, 150, false, 0},
    {"more_units_than_are_free", {{0, 6000}}, 145, false, 0},
    {"the_last_free_units_exactly", {{0, 6000}}, 144, true, 6000},
    {"zero_units_answer_the_smallest_free_run_and_take_nothing", {{0, 10}, {20, 30}, {33, 6144}}, 0, true, 30},
    {"a_full_map_has_nothing_even_for_zero_units", {{0, 6144}}, 0, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Map, AllocTest, testing::ValuesIn(kAllocCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Free ----------------------------------------------------------------------

TEST(EdramFreeTest, GivesTheRangeBackInBothForms) {
    test_support::GuestImage image;
    BuildRecord(image, {{0, 720}, {720, 1440}, {2000, 2100}});
    // r3 is the first unit and r4 the count, not an end. Of the 1540 units taken, 720 come back,
    // which leaves 820 taken.
    BothForms both = RunBoth(image, Registers(720, 720), &FreeEitherForm);
    for (const auto& d : both.differences) ADD_FAILURE() << d;
    EXPECT_EQ(both.native_image.Read<uint32_t>(kRecord + edram::map::kFreeUnits), 6144u - 820u);
    // These units lie on the edges: 719 and 2000 belong to ranges that must stay, while 720 and
    // 1439 are the first and last units given back.
    EXPECT_TRUE(UnitTaken(both.native_image, kRecord, 719));
    EXPECT_FALSE(UnitTaken(both.native_image, kRecord, 720));
    EXPECT_FALSE(UnitTaken(both.native_image, kRecord, 1439));
    EXPECT_TRUE(UnitTaken(both.native_image, kRecord, 2000));
}

// After the free, the runs are 720 to 1439 and 2160 to 6143. The first fits 720 units exactly and
// wins; had the free left its bits set, the answer would be 2160.
TEST(EdramFreeTest, AFreedRangeIsTheNextOfItsSize) {
    test_support::GuestImage image;
    BuildRecord(image, {{0, 720}, {720, 1440}, {1440, 2160}});
    edram::Free(image.base(), 720, 720);
    const edram::AllocResult again = edram::Alloc(image.base(), 720);
    ASSERT_TRUE(again.ok && again.found);
    EXPECT_EQ(again.start, 720u);

    // The translated pair gets an image of its own, since the native pair has already changed the
    // first one. The registers are built anew between the two calls, so nothing left by the free
    // reaches the allocation.
    test_support::GuestImage translated;
    BuildRecord(translated, {{0, 720}, {720, 1440}, {1440, 2160}});
    PPCContext ctx = Registers(720, 720);
    __imp__sub_822B5EA8(ctx, translated.base());
    ctx = Registers(720, kStartWord);
    __imp__sub_822B5EF8(ctx, translated.base());
    EXPECT_EQ(Low(ctx.r3), 1u);
    EXPECT_EQ(translated.Read<uint32_t>(kStartWord), 720u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
