// The two packings of a route position, on pairs whose halves differ: the
// route position word (the record's big-endian u32, section high) and the
// zones' by-value position (section low). A swap of halves or a lost sign
// shows in every row.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/guest_image.h"
#include "track_route/route_position.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using track_route::RoutePosition;

struct PackingCase {
    RoutePosition position;
    uint32_t route_word, zone_word;
};

constexpr PackingCase kPackings[] = {
    {{3, 17}, 0x00030011u, 0x00110003u},
    {{293, 2}, 0x01250002u, 0x00020125u},
    {{-1, 5}, 0xFFFF0005u, 0x0005FFFFu},
    {{7, -6}, 0x0007FFFAu, 0xFFFA0007u},
    {{-32768, 32767}, 0x80007FFFu, 0x7FFF8000u},
};

TEST(RoutePositionPacking, RouteWordHoldsTheSectionHighAndZoneWordLow) {
    for (const PackingCase& c : kPackings) {
        SCOPED_TRACE(testing::Message() << c.position.section << ", " << c.position.offset);
        EXPECT_EQ(track_route::RouteWord(c.position), c.route_word);
        EXPECT_EQ(track_route::ZoneWord(c.position), c.zone_word);
        EXPECT_EQ(track_route::FromRouteWord(c.route_word), c.position);
        EXPECT_EQ(track_route::FromZoneWord(c.zone_word), c.position);
    }
}

TEST(RoutePositionPacking, RecordInMemoryIsTheRouteWord) {
    test_support::GuestImage image;
    const uint32_t at = test_support::kScratch;
    for (const PackingCase& c : kPackings) {
        track_route::WritePosition(image.base(), at, c.position);
        EXPECT_EQ(image.Read<int16_t>(at), c.position.section);
        EXPECT_EQ(image.Read<int16_t>(at + 2), c.position.offset);
        EXPECT_EQ(image.Read<uint32_t>(at), c.route_word);
        EXPECT_EQ(track_route::ReadPosition(image.base(), at), c.position);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
