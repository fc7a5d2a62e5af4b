// The lanes, links and section tests native against translated on the
// scrambled title words, over a route whose slices and boxes hold signed
// zeros, denormals, infinities and NaNs, lane bytes with their high bits
// set, links inside, missing and outside the route, and lane maps of any
// byte: entering with and without the flush bits, with garbage above the
// registers' low words. Every word written, r3, f1 and the flush bits are
// compared; the translated lanes' conversion doublewords below r1 are
// masked, the natives keeping them in host locals.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "lane_route.h"
#include "support/edge_values.h"
#include "support/route_load.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kEdgeFloats;
using test_support::course::RouteBuilder;
using test_support::physics::ConstantSet;

constexpr size_t kEdges = std::size(kEdgeFloats);
// These three tables are read together by section index, so each needs an entry for each of the
// five sections; the slice counts make 13 positions in all.
constexpr int16_t kSliceCounts[] = {3, 4, 1, 2, 3};
constexpr uint8_t kKindBytes[] = {0x00, 0x31, 0x42, 0x13, 0x04};
constexpr uint8_t kGroups[] = {0, 7, 9, 29, 200};
// Host SSE control words: 0x9FC0 is 0x1F80, which masks the exceptions, plus 0x8000 (results
// flushed to zero) and 0x0040 (denormals read as zero).
constexpr uint32_t kEntries[] = {test_support::kDefaultFpControl, 0x9FC0u};
// The low word is zero, so OR-ing this onto an argument changes its upper 32 bits alone.
constexpr uint64_t kGarbage = 0xC0DEF00D00000000ull;

// The modulo wraps the index, so callers can pass a running count plus an offset whatever the
// number of edge values.
float Edge(size_t i) { return kEdgeFloats[i % kEdges].value(); }

// Fills five sections from a running index e that moves on by 3 for each slice. Nothing orders a
// box's min below its max. Sections 0, 1, 3 and 4 get one ordinary slice each, at k = 0, 2, 0 and
// 2; section 2 gets none, as its single slice has s + k = 2.
RouteBuilder ScrambledRoute() {
    RouteBuilder route;
    size_t e = 0;
    for (int s = 0; s < 5; ++s) {
        auto& section = route.Add();
        section.kind = kKindBytes[s];
        section.group = kGroups[s];
        section.min = {Edge(e + 1), Edge(e + 4), Edge(e + 7)};
        section.max = {Edge(e + 11), Edge(e + 5), Edge(e + 13)};
        for (int k = 0; k < kSliceCounts[s]; ++k, e += 3) {
            test_support::course::RouteSlice slice;
            if ((s + k) % 3 == 0) {
                // An ordinary slice: LaneAt reaches its conversion.
                slice = LaneSlice(static_cast<uint8_t>(0x50 | (3 + s + k)), {1.5f * s, 0.25f, -2.0f * k}, 7.5f, 0.6f, 0.8f);
            } else {
                slice.centre = {Edge(e), Edge(e + 1), Edge(e + 2)};
                slice.width = Edge(e + 3);
                slice.side_x = Edge(e + 5);
                slice.side_z = Edge(e + 6);
                // The cast keeps the low byte: section 0's slice 2 has e = 6, so 6 * 37 + 2 = 224,
                // which is 0xE0.
                slice.lanes = static_cast<uint8_t>(e * 37 + k);
            }
            // Odd slices carry bit 15 beside the section number, as 0x8001 for section 1's slice
            // 1.
            slice.mesh_section = static_cast<uint16_t>(k % 2 ? 0x8000 | s : s);
            slice.slice_kind = static_cast<uint8_t>((e + k) % 6);
            section.slices.push_back(slice);
        }
        // Each section starts three entries further on, so section 1's link 0 is -2, and section
        // 4, twelve entries on, repeats section 0. Sections run from 0 to 4: 5 is the first index
        // past the end, 300 lies far outside, and -2 and -32768 are negative without being -1.
        const int16_t targets[] = {-1, 2, 5, -2, 0, 300, 4, -1, 1, -1, 3, -32768};
        for (int i = 0; i < 12; ++i) section.links[i].section = targets[(i + 3 * s) % 12];
        // The cast to int8_t wraps, which gives negative entries too: c = 1, l = 1 in section 0 is
        // 127 + 31 = 158, stored as -98.
        for (int c = 0; c < 6; ++c)
            for (int l = 0; l < 8; ++l) section.lane_maps[c][l] = static_cast<int8_t>(0x7F * c + 31 * l + s);
    }
    return route;
}

struct Position {
    int16_t section, offset;
};

// Lists each slice of ScrambledRoute once, so that no test names an offset beyond its section's
// slice count.
std::vector<Position> Positions() {
    std::vector<Position> positions;
    for (int16_t s = 0; s < 5; ++s)
        for (int16_t k = 0; k < kSliceCounts[s]; ++k) positions.push_back({s, k});
    return positions;
}

// gtest builds the fixture afresh for each test, so the route is loaded again each time; the cases
// inside a test share one image and must write their own position and arguments.
class LaneLinkForms : public testing::Test {
protected:
    void SetUp() override { LoadLaneRoute(image_, ConstantSet::kScrambled, ScrambledRoute()); }
    GuestImage image_;
};

TEST_F(LaneLinkForms, LanePointWritesTheSameWords) {
    const int32_t lanes[] = {INT32_MIN, -7, -1, 0, 1, 2, 5, 14, 15, 16, INT32_MAX};
    for (const Position& p : Positions()) {
        WritePosition(image_, p.section, p.offset);
        for (int32_t lane : lanes) {
            for (uint32_t entry : kEntries) {
                SCOPED_TRACE(testing::Message() << p.section << ", " << p.offset << " lane " << lane << " entry 0x"
                                                << std::hex << entry);
                FillOut(image_);
                // The lane is made unsigned before it is widened: -1 then gives
                // 0xC0DEF00DFFFFFFFF, while a sign-extended -1 would cover the garbage with ones.
                PPCContext ctx = Call(kGarbage | kOutAt, kGarbage | kPositionAt,
                                      kGarbage | static_cast<uint32_t>(lane), entry);
                ctx.r3 |= kGarbage;
                // A known value in f1 shows up a form that changes the register while the other
                // leaves it alone.
                ctx.f1 = -7.25;
                ExpectSameForms(image_, ctx, kLanePoint);
            }
        }
    }
}

TEST_F(LaneLinkForms, LaneAtAnswersTheSame) {
    for (const Position& p : Positions()) {
        WritePosition(image_, p.section, p.offset);
        for (size_t k = 0; k < kEdges + 4; ++k) {
            // The first kEdges points take their coordinates from the edge table, y and z shifted
            // by 5 and 9 places; the four after them are ordinary points.
            if (k < kEdges) {
                WritePointBits(image_, kEdgeFloats[k].bits, kEdgeFloats[(k + 5) % kEdges].bits,
                               kEdgeFloats[(k + 9) % kEdges].bits);
            } else {
                // With j = k - kEdges from 0 to 3, x runs from 2 below an ordinary slice's centre
                // to 1 above it, and z from the centre to 1.5 above it: position {3, 0} gets x =
                // 2.5, 3.5, 4.5 and 5.5.
                WritePoint(image_, 1.5f * p.section + k - kEdges - 2.0f, 0, -2.0f * p.offset + 0.5f * (k - kEdges));
            }
            for (uint32_t entry : kEntries) {
                SCOPED_TRACE(testing::Message() << p.section << ", " << p.offset << " point " << k << " entry 0x"
                                                << std::hex << entry);
                ExpectSameForms(image_, Call(kGarbage | kPointAt, kGarbage | kPositionAt, 0, entry), kLaneAt);
            }
        }
    }
}

TEST_F(LaneLinkForms, LinkAnswersTheSame) {
    for (uint64_t s = 0; s < 5; ++s)
        for (uint64_t link = 0; link < 12; ++link) {
            SCOPED_TRACE(testing::Message() << "section " << s << " link " << link);
            // The low word has 5 in its upper half, so a form that read more than 16 bits of the
            // index would see 0x00050003 for link 3.
            ExpectSameForms(image_, Call(kGarbage | s, kGarbage | 0x00050000u | link, 0, 0x9FC0u), kLink);
        }
}

TEST_F(LaneLinkForms, LinkLaneAnswersTheSame) {
    for (const Position& p : Positions()) {
        WritePosition(image_, p.section, p.offset);
        // The ranges match the six by eight lane maps that ScrambledRoute fills.
        for (int16_t link = 0; link < 6; ++link)
            for (int16_t lane = 0; lane < 8; ++lane) {
                SCOPED_TRACE(testing::Message() << p.section << ", " << p.offset << " link " << link << " lane " << lane);
                image_.Write<int16_t>(kLinkIndexAt, link);
                image_.Write<int16_t>(kLaneAtAddress, lane);
                ExpectSameForms(image_, Call(kPositionAt, kLinkIndexAt, kLaneAtAddress, 0x9FC0u), kLinkLane);
            }
    }
}

TEST_F(LaneLinkForms, SliceTestAndIsMainRoadAnswerTheSame) {
    for (const Position& p : Positions()) {
        WritePosition(image_, p.section, p.offset);
        // Both are called with the route in r3 and the position's address in r4, so one loop
        // serves them.
        for (uint32_t address : {kSliceTest, kIsMainRoad}) {
            SCOPED_TRACE(testing::Message() << p.section << ", " << p.offset << " at 0x" << std::hex << address);
            ExpectSameForms(image_, Call(kGarbage | kPositionAt, 0, 0, 0x9FC0u), address);
        }
    }
}

TEST_F(LaneLinkForms, SectionOutcodeAnswersTheSame) {
    for (uint64_t s = 0; s < 5; ++s)
        for (size_t k = 0; k < kEdges; ++k) {
            WritePointBits(image_, kEdgeFloats[k].bits, kEdgeFloats[(k + 3) % kEdges].bits,
                           kEdgeFloats[(k + 7) % kEdges].bits);
            for (uint32_t entry : kEntries) {
                SCOPED_TRACE(testing::Message() << "section " << s << " point " << k << " entry 0x" << std::hex << entry);
                // Here r5 holds the section number itself, not the address of a position.
                ExpectSameForms(image_, Call(kGarbage | kPointAt, kGarbage | s, 0, entry), kSectionOutcode);
            }
        }
}

// The special sections of LargeRoute, and neighbours of them, with the kind
// and slice kind bytes each form reads.
TEST(SpecialSectionForms, AnswerTheSame) {
    // This test loads LargeRoute, so it keeps its own image instead of using the fixture's five
    // sections.
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, ConstantSet::kScrambled);
    test_support::course::RouteLayout layout;
    const uint32_t at =
        test_support::course::LoadRoute(image, test_support::course::LargeRoute().Build(&layout), test_support::course::Form::kNative);
    // Section 156's kind made 3, section 39's slice 1 made slice kind 0x14.
    image.Write<uint8_t>(at + layout.sections[156] + test_support::course::route_file::kKind, 3);
    // The address adds up the loaded route, the section's offset from the layout and the slice's
    // offset within the section; the byte is changed in guest memory after loading.
    image.Write<uint8_t>(at + layout.sections[39] + test_support::course::route_file::SliceAt(1) +
                             test_support::course::route_file::kSliceKind,
                         0x14);
    for (int16_t section : {0, 19, 20, 21, 39, 77, 78, 156, 229, 230, 292, 293}) {
        // Offset 1 reaches section 39's changed slice, offset 0 the unchanged one before it.
        for (int16_t offset : {0, 1}) {
            SCOPED_TRACE(testing::Message() << section << ", " << offset);
            WritePosition(image, section, offset);
            ExpectSameForms(image, Call(kGarbage | kPositionAt, 0, 0, 0x9FC0u), kSpecialSection);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
