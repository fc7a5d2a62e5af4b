// Branch masks in both forms: which ahead links of a section lead into
// sections a mask selects by group. The rule (1 shifted by group mod 64 in 32
// bits) at the groups where a wrong host shift would show, the translated
// form's list and registers, and the native's first match and count.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "guest/register_words.h"
#include "qel_pch.h"
#include "step_route.h"
#include "track_route/branch_mask.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

struct MaskRule {
    // The mask is tested at the single bit the group selects: 31 matches 0x80000000 but not
    // 0x7FFFFFFF. From 32 to 63 the bit falls outside the 32 bits and no mask matches, and at 64
    // the pattern starts again: 95 acts as 31, 255 as 63.
    uint32_t group, mask;
    bool matches;
};

TEST(BranchMask, GroupModSixtyFourShiftedInThirtyTwoBits) {
    // A shift that took the count mod 32 would turn group 32 into bit 0 and group 40 into bit 8,
    // so the rows with masks 1 and 0x100 would wrongly match.
    const MaskRule rules[] = {
        {0, 1, true},           {31, 0x80000000u, true}, {31, 0x7FFFFFFFu, false}, {32, 0xFFFFFFFFu, false},
        {32, 1, false},         {40, 0xFFFFFFFFu, false}, {40, 0x100u, false},     {63, 0xFFFFFFFFu, false},
        {63, 0x80000000u, false}, {64, 1, true},         {64, 2, false},           {65, 2, true},
        {65, 1, false},         {95, 0x80000000u, true}, {96, 0xFFFFFFFFu, false}, {255, 0xFFFFFFFFu, false},
        {7, 0, false},
    };
    for (const MaskRule& rule : rules) {
        EXPECT_EQ(track_route::MaskSelectsGroup(rule.group, rule.mask), rule.matches)
            << "group " << rule.group << " mask 0x" << std::hex << rule.mask;
    }
}

struct Entry {
    int16_t section, link;
    bool operator==(const Entry&) const = default;
};
// gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a failure shows raw bytes.
void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.section << ", " << e.link << "}"; }

struct BranchCase {
    const char* name;
    uint8_t groups[3];  // of the sections behind links 0, 1, 2 (sections 1, 2, 3)
    uint8_t kinds[3];
    int16_t links[3];
    uint32_t mask;
    std::vector<Entry> entries;
};
void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.name; }

RouteBuilder BranchRoute(const BranchCase& c) {
    RouteBuilder route;
    for (int slices : {5, 3, 4, 6}) route.Add().slices.resize(static_cast<size_t>(slices));
    for (size_t j = 0; j < 3; ++j) {
        // The group and kind go by section number while the link may name another section: with
        // links {-1, 9, 2}, link 2 is judged by the group of section 2, which is groups[1].
        route.sections[0].links[j].section = c.links[j];
        route.sections[j + 1].group = c.groups[j];
        route.sections[j + 1].kind = c.kinds[j];
    }
    return route;
}

class BranchesMatchingCases : public testing::TestWithParam<BranchCase> {};

TEST_P(BranchesMatchingCases, ListTheSelectedAheadLinks) {
    const BranchCase& c = GetParam();
    GuestImage image;
    LoadStepRoute(image, BranchRoute(c));
    image.Write<uint32_t>(kMaskWord, c.mask);
    // Four words for at most three entries, so at least one canary is left to show a write past
    // the list.
    for (uint32_t at = kBranches; at < kBranches + 16; at += 4) image.Write<uint32_t>(at, kPlaceCanary);
    PPCContext ctx = StepCall();
    ctx.r4 = kBranches;
    ctx.r5 = SectionRecord(image, 0);
    ctx.r6 = kMaskWord;
    // The translated call moves r4 and r5 on, so the values at entry are kept for the checks and
    // for the native call below.
    const PPCContext entry = ctx;
    ExpectSameForms(image, ctx, BranchesMatchingForms());

    // The translated form's whole list, count and registers.
    sub_820F8BD0(ctx, image.base());
    EXPECT_EQ(ctx.r3, c.entries.size());
    // r4 ends just past the last entry, so two matches leave it at kBranches + 8, while r5 moves
    // by 40 however many links matched.
    EXPECT_EQ(guest::Low(ctx.r4), kBranches + 4 * c.entries.size());
    EXPECT_EQ(guest::Low(ctx.r5), guest::Low(entry.r5) + 40);
    std::vector<Entry> written;
    for (size_t k = 0; k < c.entries.size(); ++k) {
        const uint32_t at = kBranches + 4 * static_cast<uint32_t>(k);
        // An entry is two 16-bit halves, the section at +0 and the link that leads to it at +2.
        written.push_back({image.Read<int16_t>(at), image.Read<int16_t>(at + 2)});
    }
    EXPECT_EQ(written, c.entries);
    for (size_t k = c.entries.size(); k < 4; ++k)
        EXPECT_EQ(image.Read<uint32_t>(kBranches + 4 * static_cast<uint32_t>(k)), kPlaceCanary);

    // The native's first match.
    const track_route::BranchMatch match =
        track_route::FirstBranchMatching(image.base(), kRoute, guest::Low(entry.r5), c.mask);
    // The count covers all the matches although only the first is named. With none, section and
    // link are both 0, so only the count tells that from a match on link 0.
    EXPECT_EQ(match.count, c.entries.size());
    EXPECT_EQ(match.section, c.entries.empty() ? 0 : static_cast<uint16_t>(c.entries[0].section));
    EXPECT_EQ(match.link, c.entries.empty() ? 0u : static_cast<uint32_t>(c.entries[0].link));
}

// Entries follow link order and are not merged when two links name one section. Kind 0x42 is
// skipped as a 2 and 0x30 is listed, so the upper digit does not count. Link 9 lies outside the
// four sections and is passed over like -1.
const BranchCase kBranchCases[] = {
    {"MaskZeroWritesNothing", {0, 1, 2}, {0, 0, 0}, {1, 2, 3}, 0, {}},
    {"AllBitsListEveryOpenLinkInOrder", {0, 1, 2}, {0, 1, 3}, {1, 2, 3}, 0xFFFFFFFFu, {{1, 0}, {2, 1}, {3, 2}}},
    {"Kinds2And4NeverListed", {0, 1, 2}, {0x42, 4, 0x30}, {1, 2, 3}, 0xFFFFFFFFu, {{3, 2}}},
    {"Group40NeverMatches", {40, 40, 40}, {0, 0, 0}, {1, 2, 3}, 0xFFFFFFFFu, {}},
    {"Groups32And63NeverMatch", {32, 63, 31}, {0, 0, 0}, {1, 2, 3}, 0xFFFFFFFFu, {{3, 2}}},
    {"Group65MatchesBit1", {65, 64, 65}, {0, 0, 0}, {1, 2, 3}, 0x2u, {{1, 0}, {3, 2}}},
    {"Group64MatchesBit0", {65, 64, 1}, {0, 0, 0}, {1, 2, 3}, 0x1u, {{2, 1}}},
    {"Group31MatchesBit31", {31, 30, 31}, {0, 0, 0}, {1, 2, 3}, 0x80000000u, {{1, 0}, {3, 2}}},
    {"FirstMatchOnLink1", {5, 6, 6}, {0, 0, 0}, {1, 2, 3}, 0x40u, {{2, 1}, {3, 2}}},
    {"MissingAndOutsideLinksSkipped", {0, 0, 0}, {0, 0, 0}, {-1, 9, 2}, 0x1u, {{2, 2}}},
    {"SameSectionTwice", {3, 3, 3}, {0, 0, 0}, {3, 3, -1}, 0x8u, {{3, 0}, {3, 1}}},
};
// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, BranchesMatchingCases, testing::ValuesIn(kBranchCases),
                         [](const testing::TestParamInfo<BranchCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
