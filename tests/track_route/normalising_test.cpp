// The normalisers on small routes: each row a position, where it ends and
// the answer, in both forms of Normalize and NormalizePath (path 0) and
// through the override; the forks decided by mask lists and paths; a ring of
// sections that never holds an offset ending with one line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "normalise_forms.h"
#include "qel_pch.h"
#include "track_route/flags.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::LinkAhead;

struct Row {
    const char* what;
    Position from, to;
    uint32_t result;
};

void ExpectRows(const RouteBuilder& route, const std::vector<Row>& rows) {
    GuestImage image;
    LoadStepRoute(image, route);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (PPCFunc* function : {sub_820F9FE8, sub_820FA0F8}) {
            WritePosition(image, row.from.section, row.from.offset);
            const Normalised got = NormaliseBothWays(image, NormaliseCall(0, 0), function);
            EXPECT_EQ(got, (Normalised{row.result, row.to}));
        }
    }
}

// Sections 0 to 2 of 4 slices in a row: section 0 has no predecessor,
// section 2 no successor.
TEST(Normalize, ChainRowsInBothForms) {
    ExpectRows(test_support::course::StraightChain(3, 4),
               {
                   {"normal stays", {1, 2}, {1, 2}, 1},
                   {"negative section resets", {-1, 5}, {0, 0}, 0},
                   {"section past the route resets", {3, 0}, {0, 0}, 0},
                   {"-1 enters the predecessor's last slice", {1, -1}, {0, 3}, 1},
                   {"-1 without a predecessor clamps to 0", {0, -1}, {0, 0}, 0},
                   {"the slice count enters the next section", {1, 4}, {2, 0}, 1},
                   {"the slice count without a successor clamps", {2, 4}, {2, 3}, 0},
                   {"two sections on", {0, 9}, {2, 1}, 1},
                   {"past the route's end", {0, 20}, {2, 3}, 0},
                   {"two sections back", {2, -5}, {0, 3}, 1},
                   {"past the route's start", {2, -9}, {0, 0}, 0},
                   {"a wrapped offset", {0, -32768}, {0, 0}, 0},
               });
}

// Slice counts 4, 0, 4, -3, 4: the empty sections never hold a position;
// going ahead the loop leaves them subtracting their count, going back it
// adds it and steps on.
TEST(Normalize, EmptySectionRowsInBothForms) {
    ExpectRows(test_support::course::EmptySections(),
               {
                   {"through an empty section ahead", {0, 4}, {2, 0}, 1},
                   {"through both empty sections ahead", {0, 8}, {4, 3}, 1},
                   {"back through an empty section", {2, -1}, {0, 3}, 1},
                   {"offset 0 of an empty section moves on", {1, 0}, {2, 0}, 1},
                   {"back through both", {4, -2}, {0, 3}, 1},
                   {"a negative count adds to the offset", {3, 0}, {4, 3}, 1},
                   {"the last section's end", {4, 4}, {4, 3}, 0},
               });
}

// The fork with the branch behind link 2 opened to kind 0: links 0, 1 and
// 2 lead into sections 1 (group 1), 2 (group 7) and 3 (group 9).
RouteBuilder OpenFork() {
    RouteBuilder route = test_support::course::ThreeWayFork();
    route.sections[3].kind = 0x40;
    return route;
}

constexpr uint32_t Bit(int group) { return 1u << group; }

TEST(Normalize, FirstMaskSelectingALinkDecides) {
    struct MaskRow {
        const char* what;
        std::vector<uint32_t> masks;  // ended by the test
        int16_t entered;
    } const rows[] = {
        {"second mask selects links 1 and 2: link 1", {Bit(20), Bit(7) | Bit(9), 0}, 2},
        {"first mask selects link 0", {Bit(1), Bit(9), 0}, 1},
        {"no mask selects: link 2 first", {Bit(20), Bit(30), 0}, 3},
        {"the zero word alone: link 2 first", {0}, 3},
        {"group 40 is never selected", {0xFFFFFFFFu & ~Bit(1) & ~Bit(7) & ~Bit(9), 0}, 3},
    };
    GuestImage image;
    LoadStepRoute(image, OpenFork());
    for (const MaskRow& row : rows) {
        SCOPED_TRACE(row.what);
        WriteMasks(image, row.masks);
        WritePosition(image, 0, 7);
        EXPECT_EQ(NormaliseBothWays(image, NormaliseCall(kMasks), sub_820F9FE8), (Normalised{1, {row.entered, 1}}));
        WritePosition(image, 0, 7);
        EXPECT_EQ(NormaliseTwoForms(image, NormaliseCall(kMasks), NormalizeForwardForms()),
                  (Normalised{1, {row.entered, 1}}));
    }
}

TEST(Normalize, NoMaskListTakesTheDefaultPreference) {
    GuestImage image;
    LoadStepRoute(image, test_support::course::ThreeWayFork());  // link 2 into kind 2: link 1
    WritePosition(image, 0, 6);
    EXPECT_EQ(NormaliseBothWays(image, NormaliseCall(0), sub_820F9FE8), (Normalised{1, {2, 0}}));
}

TEST(NormalizePath, PathDecidesBeforeTheMasks) {
    struct PathRow {
        const char* what;
        std::vector<int16_t> path;
        Position from, to;
    } const rows[] = {
        {"the path names link 0", {1, -1}, {0, 6}, {1, 0}},
        {"a path naming no ahead link: the default preference", {4, -1}, {0, 6}, {3, 0}},
        {"branch then merge", {2, 4, -1}, {0, 16}, {4, 0}},
        {"an empty path: the default preference", {-1}, {0, 6}, {3, 0}},
    };
    GuestImage image;
    LoadStepRoute(image, OpenFork());
    WriteMasks(image, {Bit(7), 0});
    for (const PathRow& row : rows) {
        SCOPED_TRACE(row.what);
        WritePath(image, row.path);
        WritePosition(image, row.from.section, row.from.offset);
        EXPECT_EQ(NormaliseBothWays(image, NormaliseCall(kPath, kMasks), sub_820FA0F8), (Normalised{1, row.to}));
    }
}

// Three sections of 0 slices linked ahead and back in a ring.
RouteBuilder EmptyRing() {
    RouteBuilder route;
    for (int s = 0; s < 3; ++s) route.Add().slice_count = 0;
    LinkAhead(route, 0, 1);
    LinkAhead(route, 1, 2);
    LinkAhead(route, 2, 0);
    return route;
}

TEST(Normalize, RingOfEmptySectionsEndsWithOneLine) {
    struct Entry {
        const char* what;
        PPCFunc* function;
        Position from;
        uint32_t r5, r6;
    } const entries[] = {
        {"ahead", sub_820F9FE8, {0, 0}, 0, 0},
        {"ahead with masks", sub_820F9FE8, {1, 3}, kMasks, 0},
        {"back", sub_820F9FE8, {2, -1}, 0, 0},
        {"along a path", sub_820FA0F8, {0, 2}, kPath, 0},
    };
    GuestImage image;
    LoadStepRoute(image, EmptyRing());
    WriteMasks(image, {0xFFFFFFFFu, 0});
    WritePath(image, {1, 2, 0, -1});
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.what);
        for (bool native : {false, true}) {
            WritePosition(image, entry.from.section, entry.from.offset);
            test_support::LogFileCapture log;
            test_support::ScopedSwitch on(FLAGS_native_track_route_storage_(), native);
            PPCContext ctx = NormaliseCall(entry.r5, entry.r6);
            entry.function(ctx, image.base());
            EXPECT_EQ(ctx.r3, 0u);
            EXPECT_EQ(ReadPosition(image), (Position{0, 0}));
            EXPECT_EQ(test_support::Occurrences(log.Text(), "without reaching a slice; taken as having no next section"),
                      1u);
        }
        WritePosition(image, entry.from.section, entry.from.offset);
        NormaliseBothWays(image, NormaliseCall(entry.r5, entry.r6), entry.function);
    }
}

TEST(NormalizeBack, RingBackEndsAtOffsetZero) {
    GuestImage image;
    LoadStepRoute(image, EmptyRing());
    WritePosition(image, 1, -4);
    const Normalised got = NormaliseTwoForms(image, NormaliseCall(0), NormalizeBackForms());
    EXPECT_EQ(got.r3, 0u);
    EXPECT_EQ(got.at.offset, 0);
}

// A mask list with no zero word before the top of guest memory: the scan
// stops there, and the default preference decides.
TEST(NormalizeForward, MaskListAtTheTopEndsThere) {
    GuestImage image;
    LoadStepRoute(image, OpenFork());
    for (uint32_t at = 0xFFFFFFF0u; at != 0; at += 4) image.Write<uint32_t>(at, Bit(30));
    WritePosition(image, 0, 6);
    test_support::LogFileCapture log;
    EXPECT_EQ(NormaliseTwoForms(image, NormaliseCall(0xFFFFFFF0u), NormalizeForwardForms()), (Normalised{1, {3, 0}}));
    EXPECT_EQ(test_support::Occurrences(log.Text(), "a branch mask list at 0xFFFFFFF0 has no end within 4 entries"), 3u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
