// The translated push-out search of a hull pair: A's corners out of B, the
// roles exchanged, B's corners out of A, the roles back, and the edges last,
// whatever the corner passes found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hull_push_fixture.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820BDE40)
QEL_TEST_STAND_IN(820BDA48)

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kPushOutCorners = 0x820BDE40u;
constexpr uint32_t kPushOutEdges = 0x820BDA48u;

class HullFindPushOut : public HullPushWorld {};

TEST_F(HullFindPushOut, CornersBothWaysThenTheEdgesWhateverTheCornersFound) {
    struct Entry {
        std::string pass;
        uint32_t a;
        float push_x;
        uint64_t r3;
    };
    std::vector<Entry> entries;
    const auto record = [this, &entries](const char* pass) {
        return [this, &entries, pass](PPCContext& c, uint8_t*) {
            entries.push_back({pass, W(kQuery + 0), F(kPushDirection), c.r3});
        };
    };
    fakes_.BindBody(kPushOutCorners, record("corners"));
    fakes_.BindBody(kPushOutEdges, record("edges"));
    CarryIn({0, 0, 1, 0}, 0.25f, {0.5f, -0.25f, 1.0f, 0});
    Run(&sub_820BEC50);

    ASSERT_EQ(entries.size(), 3u);
    const char* passes[] = {"corners", "corners", "edges"};
    const uint32_t shapes_a[] = {kRecordA, kRecordB, kRecordA};
    // The swap scales the push direction by FLIP each time.
    const float push_x[] = {0.5f, Product(0.5f, kMinusOne), Product(Product(0.5f, kMinusOne), kMinusOne)};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].pass, passes[i]);
        EXPECT_EQ(entries[i].a, shapes_a[i]);
        EXPECT_EQ(entries[i].push_x, push_x[i]);
        EXPECT_EQ(entries[i].r3, kQuery);
    }
    // The roles are back as they came.
    EXPECT_EQ(W(kQuery + 0), kRecordA);
    EXPECT_EQ(W(kQuery + 4), kRecordB);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
