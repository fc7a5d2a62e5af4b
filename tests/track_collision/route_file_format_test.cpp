// The route builder's file read back word by word at offsets worked out by
// hand from the route file's format: the header, the three tables, the
// sections with their slices and edge points (a section of negative count
// being its header alone), the adjustment tables and an extra record.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/byte_order.h"
#include "support/route_files.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course;

class FileReader {
public:
    explicit FileReader(const CourseFile& file) : bytes_(file.bytes) {}
    uint32_t Word(uint32_t at) const { return Load<uint32_t>(at); }
    int32_t Signed(uint32_t at) const { return Load<int32_t>(at); }
    uint16_t Half(uint32_t at) const { return Load<uint16_t>(at); }
    int16_t SignedHalf(uint32_t at) const { return Load<int16_t>(at); }
    uint8_t Byte(uint32_t at) const { return Load<uint8_t>(at); }
    float Float(uint32_t at) const { return Load<float>(at); }

private:
    template <class T>
    T Load(uint32_t at) const {
        EXPECT_LE(at + sizeof(T), bytes_.size()) << "read at " << at;
        if (at + sizeof(T) > bytes_.size()) return T{};
        return guest::load_be<T>(const_cast<uint8_t*>(bytes_.data()), at);
    }
    const std::vector<uint8_t>& bytes_;
};

// Three sections: 2 slices; a count of -2 (slices given but not written);
// a count of 1 with two slices given (the second left out). One adjustment
// table with entries, one extra record of 5 bytes.
RouteBuilder SmallRoute() {
    RouteBuilder route;
    route.slice_length = 2.5f;
    RouteSection& s0 = route.Add();
    s0.kind = 0x35;
    s0.group = 29;
    s0.min = {1, 2, 3};
    s0.max = {4, 5, 6};
    s0.links[0] = {2, 0};
    s0.links[8] = {1, 7};
    s0.links[11] = {-2, -3};
    s0.lane_maps[1] = {0, 1, 2, 3, 4, 5, 6, 7};
    s0.lane_maps[5][7] = -1;
    RouteSlice a;
    a.centre = {10, 11, 12};
    a.width = 6;
    a.shoulder_neg = 0.5f;
    a.shoulder_pos = 0.75f;
    a.limit_low = -3;
    a.limit_high = 2;
    a.mesh_section = 0x1234;
    a.mesh_slice = 0xFEDC;
    a.side_x = 0.6f;
    a.side_z = -0.8f;
    a.ahead_x = 0.8f;
    a.ahead_z = 0.6f;
    a.lanes = 0xA3;
    a.slice_kind = 4;
    RouteSlice b;
    b.centre = {20, 21, 22};
    s0.slices = {a, b};
    s0.edge_a = {{9, 8, 7}};  // slice 1's edge_a and both edge_b derived

    RouteSection& s1 = route.Add();
    s1.slice_count = -2;
    s1.slices = {a, b};
    s1.links[3] = {0, 1};

    RouteSection& s2 = route.Add();
    s2.slice_count = 1;
    s2.slices = {b, a};

    route.adjustments[4] = {1, {{0, 1, 1.5f}, {-1, 0, -7.25f}}};
    route.extras = {{0xC1, 0xC2, 0xC3, 0xC4, 0xC5}};
    return route;
}

TEST(RouteFileFormat, HeaderAndTablesSitWhereTheFormatPutsThem) {
    RouteLayout layout;
    const CourseFile file = SmallRoute().Build(&layout);
    const FileReader r(file);
    // header 0..24, section table 24..36, extras table 36..40, the 12-entry
    // list 40..88, sections at 88 (124 + 2 x 108), 428 (header alone), 552
    // (124 + 108), the adjustment tables from 784 (table 4 with 2 entries at
    // 800), the extra record at 848 padded to 856.
    ASSERT_EQ(file.size(), 856u);
    EXPECT_EQ(layout.size, 856u);
    EXPECT_EQ(r.Signed(0), 3);
    EXPECT_EQ(r.Word(4), 1u);
    EXPECT_EQ(r.Float(8), 2.5f);
    EXPECT_EQ(r.Word(12), 24u);
    EXPECT_EQ(r.Word(16), 36u);
    EXPECT_EQ(r.Word(20), 40u);
    EXPECT_EQ(r.Word(24), 88u);
    EXPECT_EQ(r.Word(28), 428u);
    EXPECT_EQ(r.Word(32), 552u);
    EXPECT_EQ(r.Word(36), 848u);
    const uint32_t tables[12] = {784, 788, 792, 796, 800, 820, 824, 828, 832, 836, 840, 844};
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(r.Word(40 + 4 * i), tables[i]) << "table " << i;

    EXPECT_EQ(layout.sections_table, 24u);
    EXPECT_EQ(layout.extras_table, 36u);
    EXPECT_EQ(layout.adjustments_list, 40u);
    EXPECT_EQ(layout.sections, (std::vector<uint32_t>{88, 428, 552}));
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(layout.adjustments[i], tables[i]) << "table " << i;
    EXPECT_EQ(layout.extras, (std::vector<uint32_t>{848}));
}

TEST(RouteFileFormat, SectionHeaderHoldsCountKindGroupBoxLinksAndLaneMaps) {
    const CourseFile file = SmallRoute().Build();
    const FileReader r(file);
    EXPECT_EQ(r.SignedHalf(88), 2);
    EXPECT_EQ(r.Byte(90), 0x35);
    EXPECT_EQ(r.Byte(91), 29);
    const float box[6] = {1, 2, 3, 4, 5, 6};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(r.Float(92 + 4 * i), box[i]) << "box word " << i;
    for (uint32_t i = 0; i < 12; ++i) {
        const int16_t section = i == 0 ? 2 : i == 8 ? 1 : i == 11 ? -2 : -1;
        const int16_t slice = i == 8 ? 7 : i == 11 ? -3 : 0;
        EXPECT_EQ(r.SignedHalf(88 + 28 + 4 * i), section) << "link " << i;
        EXPECT_EQ(r.SignedHalf(88 + 30 + 4 * i), slice) << "link " << i;
    }
    for (uint32_t map = 0; map < 6; ++map) {
        for (uint32_t lane = 0; lane < 8; ++lane) {
            const int expected = map == 1 ? static_cast<int>(lane) : map == 5 && lane == 7 ? -1 : 0;
            EXPECT_EQ(static_cast<int8_t>(r.Byte(88 + 76 + 8 * map + lane)), expected) << map << "/" << lane;
        }
    }
}

TEST(RouteFileFormat, SlicesAndEdgePointsFollowTheHeader) {
    const CourseFile file = SmallRoute().Build();
    const FileReader r(file);
    const uint32_t s0 = 88 + 124;  // slice 0
    const float words[] = {10, 11, 12, 6, 0.5f, 0.75f, -3, 2};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(r.Float(s0 + 4 * i), words[i]) << "slice word " << i;
    EXPECT_EQ(r.Half(s0 + 32), 0x1234);
    EXPECT_EQ(r.Half(s0 + 34), 0xFEDC);
    EXPECT_EQ(r.Float(s0 + 36), 0.6f);
    EXPECT_EQ(r.Float(s0 + 40), -0.8f);
    EXPECT_EQ(r.Float(s0 + 44), 0.8f);
    EXPECT_EQ(r.Float(s0 + 48), 0.6f);
    EXPECT_EQ(r.Word(s0 + 52), 0u);
    EXPECT_EQ(r.Byte(s0 + 56), 0xA3);
    EXPECT_EQ(r.Byte(s0 + 57), 4);
    for (uint32_t at = s0 + 58; at < s0 + 84; ++at) EXPECT_EQ(r.Byte(at), 0) << "unread byte " << at - s0;

    // Slice 1 at +84 with the record's defaults.
    const uint32_t s1 = s0 + 84;
    const float defaults[] = {20, 21, 22, 8, 1, 1, -4, 4};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(r.Float(s1 + 4 * i), defaults[i]) << "slice 1 word " << i;
    EXPECT_EQ(r.Float(s1 + 36), 1.0f);
    EXPECT_EQ(r.Float(s1 + 48), 1.0f);
    EXPECT_EQ(r.Byte(s1 + 56), 2);

    // edge_a at 124 + 84 x 2, edge_b at 124 + 96 x 2: given, then centre -/+
    // side x width / 2.
    const uint32_t edge_a = 88 + 124 + 168, edge_b = 88 + 124 + 192;
    const float a[] = {9, 8, 7, 16, 21, 22};
    const float b[] = {11.8f, 11, 9.6f, 24, 21, 22};  // (10, 11, 12) + (0.6, 0, -0.8) x 3
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(r.Float(edge_a + 4 * i), a[i]) << "edge_a word " << i;
        EXPECT_FLOAT_EQ(r.Float(edge_b + 4 * i), b[i]) << "edge_b word " << i;
    }
}

TEST(RouteFileFormat, SectionsOfNegativeCountAreTheirHeaderAlone) {
    const CourseFile file = SmallRoute().Build();
    const FileReader r(file);
    EXPECT_EQ(r.SignedHalf(428), -2);
    EXPECT_EQ(r.SignedHalf(428 + 28 + 12), 0);  // link 3
    EXPECT_EQ(r.SignedHalf(428 + 30 + 12), 1);
    // The next section starts right after the 124-byte header; it writes its
    // count of slices (1) and leaves the second one given out.
    EXPECT_EQ(r.SignedHalf(552), 1);
    EXPECT_EQ(r.Float(552 + 124), 20.0f);
    EXPECT_EQ(r.Float(552 + 124 + 84), 16.0f);  // edge_a of slice 0, right after it
    EXPECT_EQ(r.Float(552 + 124 + 96), 24.0f);  // its edge_b
}

TEST(RouteFileFormat, AdjustmentTablesHoldCountModeAndEntries) {
    const CourseFile file = SmallRoute().Build();
    const FileReader r(file);
    for (uint32_t at : {784u, 788u, 796u, 820u, 844u}) {
        EXPECT_EQ(r.Half(at), 0) << at;
        EXPECT_EQ(r.Half(at + 2), 0) << at;
    }
    EXPECT_EQ(r.Half(800), 2);
    EXPECT_EQ(r.Half(802), 1);
    EXPECT_EQ(r.SignedHalf(804), 0);
    EXPECT_EQ(r.SignedHalf(806), 1);
    EXPECT_EQ(r.Float(808), 1.5f);
    EXPECT_EQ(r.SignedHalf(812), -1);
    EXPECT_EQ(r.SignedHalf(814), 0);
    EXPECT_EQ(r.Float(816), -7.25f);
}

TEST(RouteFileFormat, ExtraRecordsAreCopiedAndPadded) {
    const CourseFile file = SmallRoute().Build();
    const FileReader r(file);
    EXPECT_EQ(r.Word(848), 0xC1C2C3C4u);
    EXPECT_EQ(r.Word(852), 0xC5000000u);
}

TEST(RouteFileFormat, HeaderCountCanDifferFromTheSectionsBuilt) {
    RouteBuilder route = SmallRoute();
    route.section_count = -1;
    const CourseFile file = route.Build();
    const FileReader r(file);
    EXPECT_EQ(r.Signed(0), -1);
    EXPECT_EQ(r.Word(24), 88u);  // the table still lists the three sections built
    EXPECT_EQ(r.Word(32), 552u);
    EXPECT_EQ(file.size(), 856u);
}

TEST(RouteFileFormat, ARouteWithoutSectionsOrExtrasStillListsItsTables) {
    const CourseFile file = RouteBuilder{}.Build();
    const FileReader r(file);
    // header, empty section and extras tables at 24, the list 24..72, the
    // empty adjustment tables 72..120.
    ASSERT_EQ(file.size(), 120u);
    EXPECT_EQ(r.Signed(0), 0);
    EXPECT_EQ(r.Word(4), 0u);
    EXPECT_EQ(r.Word(12), 24u);
    EXPECT_EQ(r.Word(16), 24u);
    EXPECT_EQ(r.Word(20), 24u);
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(r.Word(24 + 4 * i), 72 + 4 * i);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
