// The race rules' route walkers on the synthetic route of clock_fixture.h:
// which sections are linked, which section comes before another, where two
// paths join and how a position is carried into a linked section, with a
// negative section (the -1 that a set-up list of only the start section
// leaves in every path) taken as one without links or slices.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "race_route_sections.h"
#include "support/log_file_capture.h"
#include "clock_fixture.h"

namespace clock_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs one translated function on the world's image with two section numbers in r3 and r4 and
// returns the low 32 bits of r3. A result of -1 therefore comes back as 0xFFFFFFFF, and a caller
// that expects a signed section has to cast it to int32_t.
uint32_t CallPair(void (*function)(PPCContext&, uint8_t*), const ClockWorld& world, int16_t a, int16_t b) {
    PPCContext ctx = Context();
    // The step through int64_t keeps the sign over the whole register: -1 arrives as 64 one bits,
    // the way a sign-extended halfword sits in a PowerPC register, and not as 0xFFFF.
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(a));
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(b));
    function(ctx, world.image.base());
    return static_cast<uint32_t>(ctx.r3);
}

// One question put to sub_82162F78. The answer is compared as a number, so a linked pair has to
// give exactly 1 and not just something non-zero.
struct LinkCase {
    const char* name;
    int16_t a, b;
    uint32_t linked;
};
// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of its type. Without it a failing parameter would be printed as raw bytes instead of the row's
// name.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SectionsLinked : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SectionsLinked, AnswersFromTheParallelLinksOnly) {
    const LinkCase& c = GetParam();
    ClockWorld world;
    EXPECT_EQ(CallPair(sub_82162F78, world, c.a, c.b), c.linked);
}

// The two rows with -1 as the second section belong together. A has an unused parallel slot
// holding -1, so the plain comparison matches and gives 1; D fills its four slots, nothing equals
// -1, and the answer is 0. The row names become test names, so they have to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SectionsLinked,
    ::testing::Values(LinkCase{"a_section_is_linked_to_itself", B, B, 1},
                      LinkCase{"a_parallel_behind_a_minus_one_link_is_linked", A, A2, 1},
                      LinkCase{"the_parallel_links_back", A2, A, 1},
                      LinkCase{"a_following_section_is_not_linked", A, B, 0},
                      LinkCase{"a_preceding_section_is_not_linked", B, A, 0},
                      LinkCase{"a_parallel_of_a_parallel_is_not_linked", A, B2, 0},
                      LinkCase{"minus_one_is_linked_to_itself", -1, -1, 1},
                      LinkCase{"minus_one_reads_no_record", -1, A, 0},
                      LinkCase{"an_empty_parallel_link_matches_minus_one", A, -1, 1},
                      LinkCase{"a_section_with_four_parallels_is_not_linked_to_minus_one", D, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// In `before`, -1 stands for no section found; otherwise it is the section whose following link
// leads to `c`, either `a` itself or a parallel of `a`.
struct BeforeCase {
    const char* name;
    int16_t a, c;
    int32_t before;
};
void PrintTo(const BeforeCase& c, std::ostream* os) { *os << c.name; }

class SectionBefore : public ::testing::TestWithParam<BeforeCase> {};

TEST_P(SectionBefore, NamesTheSectionTheSecondFollows) {
    const BeforeCase& c = GetParam();
    ClockWorld world;
    EXPECT_EQ(static_cast<int32_t>(CallPair(sub_82162E70, world, c.a, c.c)), c.before);
}

// The walk looks one step ahead: from A to B2 it passes over to the parallel A2, whose following
// section is B2, and gives A2. From A to C there are two steps (A, B, C), so it gives -1. With -1
// as the second section an empty following link of A compares equal, so A is returned.
INSTANTIATE_TEST_SUITE_P(
    Table, SectionBefore,
    ::testing::Values(BeforeCase{"a_following_section_gives_the_section_itself", A, B, A},
                      BeforeCase{"a_following_section_behind_a_minus_one_link_counts", A, D, A},
                      BeforeCase{"a_parallels_following_section_gives_the_parallel", A, B2, A2},
                      BeforeCase{"two_sections_on_gives_none", A, C, -1},
                      BeforeCase{"a_preceding_section_gives_none", B, A, -1},
                      BeforeCase{"minus_one_reads_no_record", -1, D, -1},
                      BeforeCase{"an_empty_following_link_matches_minus_one", A, -1, A}),
    [](const auto& info) { return std::string(info.param.name); });

// `first` and `second` are the two words the function stores through its pointers, and `found` is
// its return value. Rows with `found` 0 expect -1 in both words.
struct JoinCase {
    const char* name;
    int16_t a, c;
    uint32_t found;
    int32_t first, second;
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class FindJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(FindJoin, StoresThePairItFindsOrMinusOneTwice) {
    const JoinCase& c = GetParam();
    ClockWorld world;
    // Both result words start with a pattern that is neither -1 nor a section number, so the -1
    // pairs of the rows without a join must have been written by the call.
    world.image.Write<int32_t>(kArgs, 0x5A5A5A5A);
    world.image.Write<int32_t>(kArgs + 4, 0x5A5A5A5A);
    PPCContext ctx = Context();
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(c.a));
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(c.c));
    // The two result pointers are guest addresses, four bytes apart, because each result is a full
    // 32-bit word although sections are passed as halfwords.
    ctx.r5 = kArgs;
    ctx.r6 = kArgs + 4;
    sub_82163000(ctx, world.image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.found);
    EXPECT_EQ(world.image.Read<int32_t>(kArgs), c.first);
    EXPECT_EQ(world.image.Read<int32_t>(kArgs + 4), c.second);
}

// For A2 and A the next sections are B2 and B, which are parallels, so the pair B2, B is stored in
// the order of the arguments. The same section given twice joins at its own next section only when
// that one has parallels: A2 with A2 gives B2 twice, B with B gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, FindJoin,
    ::testing::Values(
        JoinCase{"a_parallel_of_the_next_section_joins_the_others_next", A2, A, 1, B2, B},
        JoinCase{"the_same_next_section_joins_itself", A2, A2, 1, B2, B2},
        JoinCase{"a_next_section_without_parallels_never_joins", B, B, 0, -1, -1},
        JoinCase{"the_search_ends_at_the_first_minus_one_link", A, Z, 0, -1, -1},
        JoinCase{"unrelated_sections_do_not_join", A, C, 0, -1, -1},
        JoinCase{"minus_one_as_the_first_reads_no_record", -1, A, 0, -1, -1},
        JoinCase{"minus_one_as_the_second_reads_no_record", A2, -1, 0, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// `s` is the section to carry into. Where `carried` is 0, the position after equals the one
// before, as a refused carry must leave the caller's pair alone.
struct CarryCase {
    const char* name;
    int16_t s;
    int16_t section, slice;  // the position before
    uint32_t carried;
    int16_t to_section, to_slice;  // after
    uint8_t kind_b = 0;            // B's kind byte (0x10 | kind: the high bits are not the kind)
};
void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }

class CarryPosition : public ::testing::TestWithParam<CarryCase> {};

// Aligning at the ends counts the distance back from the last slice. From B slice 6 it is (9 - 6)
// x 2 = 6; in B2 that is 6 / 4 = 1.5 slices back from slice 4, so 2.5, stored as 2. From slice 0
// the distance is 18, or 4.5 slices, which would pass the start and stops at 0.
TEST_P(CarryPosition, ReExpressesThePositionInTheSection) {
    const CarryCase& c = GetParam();
    std::vector<Section> sections = ShapeSections();
    // The kind and spacing are changed in the list before the world is made from it. Kinds 1 and 4
    // turn the carry from B to C from keeping slice 7 into aligning at the ends: (9 - 7) x 2 = 4,
    // and 9 - 4 / 1 = 5.
    sections[B].kind = c.kind_b;
    sections[C].spacing = 1.0f;  // B's slice count, slices half as far apart
    ClockWorld world(ConstantSet::kPlausible, sections);
    // The position is a pair of halfwords, section first and slice two bytes on, and the call
    // rewrites it in place; the checks below read the same two addresses.
    world.image.Write<int16_t>(kArgs, c.section);
    world.image.Write<int16_t>(kArgs + 2, c.slice);
    PPCContext ctx = Context();
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(c.s));
    ctx.r4 = kArgs;
    sub_82163930(ctx, world.image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.carried);
    EXPECT_EQ(world.image.Read<int16_t>(kArgs), c.to_section);
    EXPECT_EQ(world.image.Read<int16_t>(kArgs + 2), c.to_slice);
}

// A and B have ten slices 2 apart, C ten 1 apart, A' eight, B' five 4 apart;
// A and A' share P before them, B and B' nothing, B and C nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, CarryPosition,
    ::testing::Values(
        CarryCase{"a_position_in_the_section_stays", B, B, 7, 1, B, 7},
        CarryCase{"equal_slice_counts_keep_the_slice", C, B, 7, 1, C, 7},
        CarryCase{"kind_bits_above_the_low_four_do_not_count", C, B, 7, 1, C, 7, 0x10},
        CarryCase{"a_kind_1_section_is_aligned_at_the_ends_instead", C, B, 7, 1, C, 5, 1},
        CarryCase{"a_kind_4_section_is_aligned_at_the_ends_instead", C, B, 7, 1, C, 5, 4},
        CarryCase{"a_common_preceding_section_keeps_a_slice_inside", A2, A, 7, 1, A2, 7},
        CarryCase{"a_common_preceding_section_refuses_a_slice_past_the_end", A2, A, 8, 0, A, 8},
        CarryCase{"the_ends_align_by_distance", B2, B, 6, 1, B2, 2},
        CarryCase{"a_longer_distance_stops_at_slice_0", B2, B, 0, 1, B2, 0},
        CarryCase{"a_short_section_aligns_into_a_long_one", B, B2, 3, 1, B, 7},
        CarryCase{"minus_one_as_the_section_reads_no_record", -1, A, 3, 0, A, 3},
        CarryCase{"a_position_in_minus_one_reads_no_record", A, -1, 3, 0, -1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NegativeSection, IsReportedOnceWithoutReadingTheWordBeforeTheTable) {
    test_support::LogFileCapture log;
    // The flag outlives a single test, and other tests here pass -1 too. Unless it is cleared
    // first, the report could already have been used up and the log would stay empty.
    race_route_sections::negative_section_logged = false;
    ClockWorld world;
    // The word before the table names no record at all.
    world.image.Write<uint32_t>(kSectionTable - 4, 0xFFFFFF00u);
    // The three calls go through two different functions, which shows that they share one flag:
    // the report is made once for both and not once for each.
    EXPECT_EQ(CallPair(sub_82162F78, world, -1, A), 0u);
    EXPECT_EQ(static_cast<int32_t>(CallPair(sub_82162E70, world, -1, A)), -1);
    EXPECT_EQ(CallPair(sub_82162F78, world, -1, B), 0u);
    const std::string text = log.Text();
    const size_t first = text.find("has no record");
    // This has to stop the test on failure: npos + 1 wraps to 0, so the next search would start
    // again from the beginning of the text.
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("has no record", first + 1), std::string::npos) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace clock_test
