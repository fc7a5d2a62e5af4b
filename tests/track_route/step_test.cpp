// The single steps in both forms: StepBack's choice among links 5, 4 and 3,
// StepForward's among links 2, 1 and 0, StepAlongPath's path; each case run
// translated and native on copies of one image, every word written and r3
// compared, the translated result checked against the table. Links whose
// section lies outside the route are no link; a path is scanned at most
// 65,536 entries and never past the top of guest memory.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "guest/register_words.h"
#include "step_route.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::RouteSection;

using Shape = std::function<void(RouteBuilder&)>;

// One row of a table: shape alters the base route, start and count are the input, r3 and after the
// expected result. A row expecting r3 = 0 repeats its start in after, as a step that finds no link
// must leave the position alone.
struct StepCase {
    const char* name;
    Shape shape;
    Position start;
    int32_t count;  // the word at kCountWord (the forward steps)
    uint64_t r3;
    Position after;
    std::vector<int16_t> path = {};
};
// gtest finds this by argument lookup; without it a failing case would be printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
std::string CaseName(const testing::TestParamInfo<StepCase>& info) { return info.param.name; }

RouteSection& Section(RouteBuilder& route, int number) { return route.sections[static_cast<size_t>(number)]; }
void SetLink(RouteBuilder& route, int from, int link, int16_t to) {
    Section(route, from).links[static_cast<size_t>(link)].section = to;
}

// Section 0 (5 slices) with back links 3, 4, 5 to sections 1, 2, 3 (3, 4 and
// 6 slices), each of which links back (3) to section 4 (2 slices).
RouteBuilder BackRoute(const Shape& shape) {
    RouteBuilder route;
    // The counts differ so that a back step's new offset shows which section was entered: from -2,
    // link 5 gives -2 + 6 = 4, link 4 gives 2 and link 3 gives 1.
    for (int slices : {5, 3, 4, 6, 2}) route.Add().slices.resize(static_cast<size_t>(slices));
    for (int link = 3; link <= 5; ++link) SetLink(route, 0, link, static_cast<int16_t>(link - 2));
    for (int behind = 1; behind <= 3; ++behind) SetLink(route, behind, 3, 4);
    // Runs last so that a case can override the links set above; the check is needed because
    // calling an empty std::function throws.
    if (shape) shape(route);
    return route;
}

// Section 0 (5 slices) with ahead links 0, 1, 2 to sections 1, 2, 3 (3, 4
// and 6 slices); section 4 (2 slices) is linked to nothing.
RouteBuilder AheadRoute(const Shape& shape) {
    RouteBuilder route;
    for (int slices : {5, 3, 4, 6, 2}) route.Add().slices.resize(static_cast<size_t>(slices));
    // Here the offset cannot tell the links apart, since a forward step takes only the count off
    // it (7 - 5 = 2 on each link); the section number does.
    for (int link = 0; link <= 2; ++link) SetLink(route, 0, link, static_cast<int16_t>(link + 1));
    if (shape) shape(route);
    return route;
}

// Back links 3, 4, 5 and ahead links 0, 1, 2 lead to sections 1, 2, 3 in that order, so k3 is the
// kind met by the link tried first.
void Kinds(RouteBuilder& route, uint8_t k1, uint8_t k2, uint8_t k3) {
    Section(route, 1).kind = k1;
    Section(route, 2).kind = k2;
    Section(route, 3).kind = k3;
}
void Groups(RouteBuilder& route, uint8_t g1, uint8_t g2, uint8_t g3) {
    Section(route, 1).group = g1;
    Section(route, 2).group = g2;
    Section(route, 3).group = g3;
}

class StepBackCases : public testing::TestWithParam<StepCase> {};

TEST_P(StepBackCases, TakeTheTabledLink) {
    const StepCase& c = GetParam();
    GuestImage image;
    LoadStepRoute(image, BackRoute(c.shape));
    WritePosition(image, c.start.section, c.start.offset);
    const PPCContext ctx = StepCall();
    auto outcome = test_support::RunTwoForms(image, ctx, StepBackForms().translated, StepBackForms().native);
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    EXPECT_EQ(outcome.translated.r3, c.r3);
    // The translated form on its own image, read back.
    PPCContext own = ctx;
    StepBackForms().translated(own, image.base());
    EXPECT_EQ(ReadPosition(image), c.after);
}

// Links are tried in the order 5, 4, 3, and the first two are passed over when the section behind
// has no link back of its own or is of a refused kind or group. The entered section's slice count
// is added to the offset in 16 bits: in the last row 32767 + 6 = 32773 wraps to -32763.
const StepCase kBackCases[] = {
    {"Link5WhenAcceptable", {}, {0, -2}, 0, 1, {3, 4}},
    {"Link5WithoutBackLinksFallsToLink4", [](RouteBuilder& r) { SetLink(r, 3, 3, -1); }, {0, -2}, 0, 1, {2, 2}},
    {"Group13OnLinks4And5TakesLink3IntoKind1",
     [](RouteBuilder& r) {
         // Section 1 has kind 1, which the next row shows refused on link 4, yet link 3 is taken:
         // the kind does not stop it there.
         Groups(r, 0, 13, 13);
         Kinds(r, 1, 0, 0);
     },
     {0, -2}, 0, 1, {1, 1}},
    {"Kinds1And3Rejected", [](RouteBuilder& r) { Kinds(r, 0, 0x31, 3); }, {0, -2}, 0, 1, {1, 1}},
    {"Groups7And29Rejected", [](RouteBuilder& r) { Groups(r, 0, 29, 7); }, {0, -2}, 0, 1, {1, 1}},
    {"KindHighBitsAndOtherGroupsAccepted",
     [](RouteBuilder& r) {
         // 135 is 7 with the top bit set and 0x40 is kind 0 with a high bit, and both pass: the
         // group's top bit counts, the kind's high bits do not.
         Kinds(r, 0, 0, 0x40);
         Groups(r, 0, 0, 135);
     },
     {0, -2}, 0, 1, {3, 4}},
    {"Link5BackLinkOnLink4Only",
     [](RouteBuilder& r) {
         // Section 3's only way back is now its own link 5, which is enough: the search does not
         // stop at link 3.
         SetLink(r, 3, 3, -1);
         SetLink(r, 3, 5, 4);
     },
     {0, -2}, 0, 1, {3, 4}},
    {"NoBackLinkAnswers0",
     [](RouteBuilder& r) {
         for (int link = 3; link <= 5; ++link) SetLink(r, 0, link, -1);
     },
     {0, -2}, 0, 0, {0, -2}},
    {"OutsideRouteIsNoLink",
     [](RouteBuilder& r) {
         SetLink(r, 0, 5, 40);
         SetLink(r, 0, 4, -2);
     },
     {0, -2}, 0, 1, {1, 1}},
    {"BehindSectionWithOnlyOutsideBackLinksRejected", [](RouteBuilder& r) { SetLink(r, 3, 3, 77); }, {0, -2}, 0, 1,
     {2, 2}},
    {"AllOutsideAnswers0",
     [](RouteBuilder& r) {
         // 5 is the first number past the five sections, so it tests the upper bound exactly.
         SetLink(r, 0, 3, 5);
         SetLink(r, 0, 4, 0x7FFF);
         SetLink(r, 0, 5, -32768);
     },
     {0, -2}, 0, 0, {0, -2}},
    {"OffsetWrapsIn16Bits", {}, {0, 32767}, 0, 1, {3, -32763}},
};
INSTANTIATE_TEST_SUITE_P(Table, StepBackCases, testing::ValuesIn(kBackCases), CaseName);

class StepForwardCases : public testing::TestWithParam<StepCase> {};

TEST_P(StepForwardCases, TakeTheTabledLink) {
    const StepCase& c = GetParam();
    GuestImage image;
    LoadStepRoute(image, AheadRoute(c.shape));
    WritePosition(image, c.start.section, c.start.offset);
    image.Write<int32_t>(kCountWord, c.count);
    const PPCContext ctx = StepCall();
    auto outcome = test_support::RunTwoForms(image, ctx, StepForwardForms().translated, StepForwardForms().native);
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    EXPECT_EQ(outcome.translated.r3, c.r3);
    // RunTwoForms left this image as written, so the step is taken once more here for its position
    // to be read.
    PPCContext own = ctx;
    StepForwardForms().translated(own, image.base());
    EXPECT_EQ(ReadPosition(image), c.after);
}

// Links are tried in the order 2, 1, 0, and link 0 is taken even into kind 2, which link 2
// refuses. The count is taken off in 16 bits: 5 - 0x10003 = -65534, which wraps to 2, and -32768 -
// 1 gives 32767.
const StepCase kForwardCases[] = {
    {"Link2OfKind0", {}, {0, 7}, 5, 1, {3, 2}},
    {"Link2OfKind1", [](RouteBuilder& r) { Kinds(r, 0, 0, 1); }, {0, 7}, 5, 1, {3, 2}},
    {"Link2OfKind3", [](RouteBuilder& r) { Kinds(r, 0, 0, 3); }, {0, 7}, 5, 1, {3, 2}},
    {"Link2OfKind2FallsToLink1", [](RouteBuilder& r) { Kinds(r, 0, 0, 0x42); }, {0, 7}, 5, 1, {2, 2}},
    {"Links2And1OfKind4FallToLink0", [](RouteBuilder& r) { Kinds(r, 0, 4, 4); }, {0, 7}, 5, 1, {1, 2}},
    {"Link0IntoKind2Taken", [](RouteBuilder& r) { Kinds(r, 2, 4, 2); }, {0, 7}, 5, 1, {1, 2}},
    {"Offset12Count10GivesOffset2", {}, {0, 12}, 10, 1, {3, 2}},
    {"OffsetWrapsIn16Bits", {}, {0, -32768}, 1, 1, {3, 32767}},
    {"CountAboveSixteenBits", {}, {0, 5}, 0x10003, 1, {3, 2}},
    {"NoAheadLinkAnswers0",
     [](RouteBuilder& r) {
         for (int link = 0; link <= 2; ++link) SetLink(r, 0, link, -1);
     },
     {0, 7}, 5, 0, {0, 7}},
    {"OutsideLink2IsNoLink", [](RouteBuilder& r) { SetLink(r, 0, 2, 99); }, {0, 7}, 5, 1, {2, 2}},
    {"OutsideLink0IsNoLink",
     [](RouteBuilder& r) {
         SetLink(r, 0, 0, 5);
         SetLink(r, 0, 1, -7);
         SetLink(r, 0, 2, -1);
     },
     {0, 7}, 5, 0, {0, 7}},
};
INSTANTIATE_TEST_SUITE_P(Table, StepForwardCases, testing::ValuesIn(kForwardCases), CaseName);

class StepAlongPathCases : public testing::TestWithParam<StepCase> {};

TEST_P(StepAlongPathCases, TakeTheTabledLink) {
    const StepCase& c = GetParam();
    GuestImage image;
    LoadStepRoute(image, AheadRoute(c.shape));
    WritePosition(image, c.start.section, c.start.offset);
    image.Write<int32_t>(kCountWord, c.count);
    WritePath(image, c.path);
    const PPCContext ctx = StepCall();
    auto outcome = test_support::RunTwoForms(image, ctx, StepAlongPathForms().translated, StepAlongPathForms().native);
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    EXPECT_EQ(outcome.translated.r3, c.r3);
    PPCContext own = ctx;
    StepAlongPathForms().translated(own, image.base());
    EXPECT_EQ(ReadPosition(image), c.after);
}

// A path ends at its first negative entry, -3 and -32768 as well as -1. In the third row 4 and 0
// are not linked from section 0, and 2 is link 1's section. The fifth row puts 1 after the end:
// reading on would match link 0 and answer 1.
const StepCase kPathCases[] = {
    {"FirstEntryNegativeAnswers0", {}, {0, 7}, 5, 0, {0, 7}, {-1, 1, -1}},
    {"Link2EntryBeforeLink0Entry", {}, {0, 7}, 5, 1, {3, 2}, {3, 1, -1}},
    {"LaterEntryMatches", {}, {0, 7}, 5, 1, {2, 2}, {4, 0, 2, -1}},
    {"NoEntryMatchesAnswers0", {}, {0, 7}, 5, 0, {0, 7}, {4, 0, -3}},
    {"EntriesPastTheTerminatorUnread", {}, {0, 7}, 5, 0, {0, 7}, {4, -32768, 1}},
    {"KindsNotTested", [](RouteBuilder& r) { Kinds(r, 2, 4, 4); }, {0, 7}, 5, 1, {2, 2}, {2, -1}},
    {"OutsideLinkNotMatched", [](RouteBuilder& r) { SetLink(r, 0, 1, 200); }, {0, 7}, 5, 0, {0, 7}, {200, -1}},
    {"OffsetWrapsIn16Bits", {}, {0, -32768}, 1, 1, {1, 32767}, {1, -1}},
};
INSTANTIATE_TEST_SUITE_P(Table, StepAlongPathCases, testing::ValuesIn(kPathCases), CaseName);

// The translated body leaves r6 at the entry that matched, or at the terminator.
TEST(StepAlongPath, TranslatedLeavesR6AtTheEntryThatEnded) {
    GuestImage image;
    LoadStepRoute(image, AheadRoute({}));
    image.Write<int32_t>(kCountWord, 5);
    // at is the index of the entry expected in r6; entries are two bytes, so index 3 is kPath + 6.
    for (const auto& [path, at] : std::vector<std::pair<std::vector<int16_t>, uint32_t>>{
             {{4, 2, -1}, 1}, {{4, 4, 4, -1}, 3}, {{1, -1}, 0}}) {
        // Rewritten each time because the step runs on image itself: after the first path the
        // position is section 2, offset 2.
        WritePosition(image, 0, 7);
        WritePath(image, path);
        PPCContext ctx = StepCall();
        StepAlongPathForms().translated(ctx, image.base());
        EXPECT_EQ(guest::Low(ctx.r6), kPath + 2 * at);
    }
}

// A path with no negative entry: the scan ends after 65,536 entries, where the
// title's would go on (here into an entry that names link 0's section), with
// one error line per call; near the top of guest memory it ends below it.
TEST(StepAlongPath, UnendedPathEndsAtTheBoundWithOneLine) {
    GuestImage image;
    LoadStepRoute(image, AheadRoute({}));
    image.Write<int32_t>(kCountWord, 5);
    WritePosition(image, 0, 7);
    // Section 0 has no link to section 4, so none of these entries match. The 1 after them lies
    // 0x20000 bytes on and would match link 0, so r3 = 0 shows that the scan stopped before it.
    std::vector<int16_t> path(65536, 4);
    path.push_back(1);
    path.push_back(-1);
    WritePath(image, path);
    test_support::LogFileCapture log;
    const PPCContext translated = ExpectSameForms(image, StepCall(), StepAlongPathForms());
    EXPECT_EQ(translated.r3, 0u);
    // Two lines, one from the translated form and one from the native.
    EXPECT_EQ(test_support::Occurrences(
                  log.Text(), "a route path at 0x40003000 has no end within 65536 entries; taken as ended there"),
              2u);
}

TEST(StepAlongPath, PathAtTheTopOfGuestMemoryEndsBelowIt) {
    struct Top {
        uint32_t path;
        uint32_t entries;
    };
    // entries is how many whole 16-bit entries fit between path and the top, 2^32: 6 bytes hold
    // three, 2 bytes one, and the single byte at 0xFFFFFFFF none.
    for (const Top top : {Top{0xFFFFFFFAu, 3}, Top{0xFFFFFFFFu, 0}, Top{0xFFFFFFFEu, 1}}) {
        SCOPED_TRACE(testing::Message() << std::hex << top.path);
        GuestImage image;
        LoadStepRoute(image, AheadRoute({}));
        image.Write<int32_t>(kCountWord, 5);
        WritePosition(image, 0, 7);
        // Ends when at wraps from 0xFFFFFFFE to 0, as the top itself does not fit in 32 bits.
        for (uint32_t at = 0xFFFFFFF0u; at != 0; at += 2) image.Write<int16_t>(at, 4);
        test_support::LogFileCapture log;
        PPCContext ctx = StepCall();
        ctx.r6 = top.path;
        const PPCContext translated = ExpectSameForms(image, ctx, StepAlongPathForms());
        EXPECT_EQ(translated.r3, 0u);
        EXPECT_EQ(test_support::Occurrences(log.Text(), fmt::format("has no end within {} entries", top.entries)), 2u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
