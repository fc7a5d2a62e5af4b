// The load requests one by one: each request's result in the word +0 before
// the next request goes out, the destinations by field, and the eight table
// ids as the title image holds them when the requests are made.
#include <gtest/gtest.h>

#include <vector>

#include "tables_fixture.h"

namespace data_tables_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace data_tables;

TEST(RequestsTest, EachResultIsInPlaceBeforeTheNextRequestAndTheTableIdsComeFromTheImage) {
    TablesWorld world;
    const uint32_t object = world.PlaceObject();
    const uint32_t ids[kTable56Count] = {4001, 17, 655, 8, 23000, 96, 94, 1};
    for (uint32_t t = 0; t < kTable56Count; ++t) world.image.Write<uint32_t>(kTable56Ids + 4 * t, ids[t]);
    // Each destination field names itself.
    for (uint32_t field = 16; field <= 60; field += 4) world.image.Write<uint32_t>(object + field, 0x51000000u + field);
    world.image.Write<uint32_t>(object + kTicket, 0x0BADu);

    struct Seen {
        uint32_t ticket_before, id, destination;
    };
    std::vector<Seen> seen;
    world.fakes.Bind(kResourceById, [&](PPCContext& c, uint8_t*) {
        seen.push_back({world.Field(kTicket), static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
        c.r3 = 0xA0000000u + static_cast<uint32_t>(seen.size());
    });
    world.Call(&sub_82117240);

    std::vector<uint32_t> fields = {kItems, kResource84};
    std::vector<uint32_t> expected_ids = {94, 84};
    for (uint32_t t = 0; t < kTable56Count; ++t) {
        fields.push_back(kTables56 + 4 * t);
        expected_ids.push_back(ids[t]);
    }
    fields.insert(fields.end(), {kTable20, kTable40});
    expected_ids.insert(expected_ids.end(), {95, 96});
    ASSERT_EQ(seen.size(), 12u) << "twelve requests, no more";
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "request " << i + 1);
        EXPECT_EQ(seen[i].ticket_before, i == 0 ? 0x0BADu : 0xA0000000u + static_cast<uint32_t>(i));
        EXPECT_EQ(seen[i].id, expected_ids[i]);
        EXPECT_EQ(seen[i].destination, 0x51000000u + fields[i]);
    }
    EXPECT_EQ(fields[9], 48u) << "the last table's destination is +48, not the 20-byte table's +52";
    EXPECT_EQ(world.Field(kTicket), 0xA000000Cu) << "the result of the request for resource 96";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace data_tables_test
