// A vehicle's placement on a straight fixture route: the orientation frame
// at the route position and at a distance, facing along and against the
// route, the lane point or the slice's centre raised by the height, the
// velocity along row 0, no spin, the wheel contacts given the body's track
// position, the track-position copy's fields, and the refusal for a vehicle
// without a body or a collision object.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/vehicle.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace rec = vehicles::record;

// Guest addresses of the callees. The fakes are bound to them, and the tests use the same numbers
// as keys to find recorded calls and to check their order.
constexpr uint32_t kNormalizePosition = 0x82170F90u;
constexpr uint32_t kTrackPositionInit = 0x820F8578u;
constexpr uint32_t kWalkDistance = 0x820FA8F8u;
constexpr uint32_t kSlicePoint = 0x820F9768u;
constexpr uint32_t kLanePoint = 0x820F8668u;
constexpr uint32_t kSetRows3 = 0x820BFBB8u;
constexpr uint32_t kSetOrientation = 0x820B71E8u;
constexpr uint32_t kSetVelocity = 0x820B7238u;
constexpr uint32_t kSetPosition = 0x820B6710u;
constexpr uint32_t kSetAngularVelocity = 0x820B7500u;
constexpr uint32_t kSyncFromBody = 0x820B13C8u;
constexpr uint32_t kPlaceAtBody = 0x820B7998u;

constexpr uint32_t kOneWordAddress = 0x82000A30u;
constexpr uint32_t kZeroWordAddress = 0x82000A34u;
constexpr float kOne = 1.25f;   // not the title's values: a copied literal shows
// This word is also what a distance is compared with: the cases that pass 0.75 take the branch
// that works at the route position, and 37.5 takes the branch that walks a distance. It reappears
// as the w of the position and as the whole angular velocity.
constexpr float kZero = 0.75f;
constexpr uint32_t kHalfSpacingAddress = 0x82002674u;
// Added to and taken from the distance to get the two heading points. They end up 4 m apart, a
// power of two, so dividing by that length is exact.
constexpr float kHalfSpacing = 2.0f;
constexpr uint32_t kHeightAddress = 0x8200296Cu;
constexpr float kHeight = 0.375f;
constexpr uint32_t kScaleAAddress = 0x82001BDCu;
constexpr float kScaleA = 0.5f;
constexpr uint32_t kScaleBAddress = 0x82002CF8u;
constexpr float kScaleB = 3.0f;
constexpr uint32_t kFourthRow = 0x826382D0u;
constexpr uint32_t kRouteObject = 0x826C5B10u;

constexpr uint32_t kVehicle = kScratch + 0x10000u;
constexpr uint32_t kBody = kScratch + 0x20000u;
constexpr uint32_t kCollisionObject = kScratch + 0x21000u;
constexpr uint32_t kPosition = kScratch + 0x22000u;
constexpr uint32_t kRouteData = kScratch + 0x30000u;
constexpr uint32_t kSectionTable = kScratch + 0x31000u;
constexpr uint32_t kSection = kScratch + 0x32000u;

using Vec3 = std::array<float, 3>;

// The straight route: along +z, lane x = -2, 0, 2 for lanes 1, 0 (and 3), 2
// (lengths of the frame's vectors are powers of two, so its rows are exact);
// a slice every 2 m of z, a section every 100 m; distances count back from
// z = 1000.
float LaneX(uint32_t lane) { return lane == 1 ? -2.0f : lane == 2 ? 2.0f : 0.0f; }
// Section 3, offset 9 gives 300 + 18 = 318.
float SliceZ(int32_t section, int32_t offset) { return 100.0f * section + 2.0f * offset; }

// Stores x, y and z big-endian, as the guest reads them, and leaves the word at +12 as it was.
void WritePoint(uint8_t* base, uint32_t out, const Vec3& p) {
    for (uint32_t k = 0; k < 3; ++k) guest::store_be<float>(base, out + 4 * k, p[k]);
}
Vec3 ReadPoint(uint8_t* base, uint32_t at) {
    return {guest::load_be<float>(base, at), guest::load_be<float>(base, at + 4), guest::load_be<float>(base, at + 8)};
}

// A guest image with one vehicle, its body and its route, plus fakes that answer from the straight
// route's geometry. The image is declared before the fakes because they are built from a reference
// to it. Several fakes capture this, so a world must stay where it was constructed.
struct PlacementWorld {
    GuestImage image;
    FakeCallees fakes{image};
    std::vector<std::array<Vec3, 4>> rows;  // row 0 to 2 and the fourth row's address as x
    std::vector<std::pair<uint32_t, std::array<float, 4>>> body_sets;  // setter, vector

    PlacementWorld() {
        image.Write<float>(kOneWordAddress, kOne);
        image.Write<float>(kZeroWordAddress, kZero);
        image.Write<float>(kHalfSpacingAddress, kHalfSpacing);
        image.Write<float>(kHeightAddress, kHeight);
        image.Write<float>(kScaleAAddress, kScaleA);
        image.Write<float>(kScaleBAddress, kScaleB);
        image.Write<uint32_t>(kVehicle + rec::kBody, kBody);
        image.Write<uint32_t>(kVehicle + rec::kCollisionObject, kCollisionObject);
        // The body's track position and the wheel contacts: patterned.
        for (uint32_t i = 0; i < 96; ++i) image.Write<uint8_t>(kVehicle + rec::kTrackPosition + i, 0x11);
        // 0xEE differs from the 0x11 of the track position, so a contact byte shows whether it was
        // copied or left alone.
        for (uint32_t i = 0; i < 4 * 96; ++i) image.Write<uint8_t>(kVehicle + rec::kWheelContacts + i, 0xEE);
        // The route data for the slice centre: section 3 of the table.
        image.Write<uint32_t>(kRouteObject, kRouteData);
        // The slice centre is reached through a chain of pointers: route object, route data,
        // section table at +12, then a four-byte entry indexed by section.
        image.Write<uint32_t>(kRouteData + 12, kSectionTable);
        image.Write<uint32_t>(kSectionTable + 4 * 3, kSection);
        // Slice centres lie 84 bytes apart from +124. The height 1 + k identifies the slice that
        // was read: slice 9 gives (5, 10, 318), the position expected for a negative lane.
        for (uint32_t k = 0; k < 40; ++k) {
            image.Write<float>(kSection + 124 + 84 * k, 5.0f);
            image.Write<float>(kSection + 124 + 84 * k + 4, 1.0f + k);
            image.Write<float>(kSection + 124 + 84 * k + 8, SliceZ(3, static_cast<int32_t>(k)));
        }

        // Adds the step in r4 to the 16-bit offset and keeps the low 16 bits, so a step of -1 from
        // 10 gives 9. It does not carry into another section, which is enough for the steps of one
        // around offset 10.
        fakes.BindBody(kNormalizePosition, [](PPCContext& c, uint8_t* base) {
            const uint32_t at = static_cast<uint32_t>(c.r3) + 2;
            guest::store_be<uint16_t>(base, at, static_cast<uint16_t>(guest::load_be<uint16_t>(base, at) + c.r4));
        });
        // Writes recognisable, uneven values into parts of the track position that the wheel
        // contacts later receive. The bytes it skips keep the 0x11 pattern.
        fakes.BindBody(kTrackPositionInit, [](PPCContext& c, uint8_t* base) {
            const uint32_t tp = static_cast<uint32_t>(c.r3);
            guest::store_be<uint16_t>(base, tp + 0, 0x1234);
            guest::store_be<uint16_t>(base, tp + 2, 0x5678);
            WritePoint(base, tp + 16, {9.0f, 8.0f, 7.0f});
            guest::store_be<uint16_t>(base, tp + 80, 0x0005);
            guest::store_be<uint16_t>(base, tp + 82, 0xABCD);
        });
        // The height is the same for every slice, so the heading between two slices is level and
        // row 1 comes out as exactly (0, 1, 0).
        fakes.BindBody(kSlicePoint, [](PPCContext& c, uint8_t* base) {
            WritePoint(base, static_cast<uint32_t>(c.r3),
                       {LaneX(static_cast<uint32_t>(c.r4)), 0.5f,
                        SliceZ(static_cast<int32_t>(c.r5), static_cast<int32_t>(c.r6))});
        });
        // A longer distance means a smaller z: 39.5 gives 960.5 and 35.5 gives 964.5. The heading
        // along the route therefore runs from the longer walk to the shorter one.
        fakes.BindBody(kWalkDistance, [](PPCContext& c, uint8_t* base) {
            WritePoint(base, static_cast<uint32_t>(c.r3),
                       {LaneX(static_cast<uint32_t>(c.r4)), 0.5f, 1000.0f - static_cast<float>(c.f1)});
        });
        // Uses 10 times the lane for x and 2 for y, unlike the 2 m lanes and 0.5 height of the
        // other point fakes. A body placed on a point from the wrong callee then has visibly wrong
        // coordinates.
        fakes.BindBody(kLanePoint, [](PPCContext& c, uint8_t* base) {
            const uint32_t position = static_cast<uint32_t>(c.r5);
            WritePoint(base, static_cast<uint32_t>(c.r4),
                       {10.0f * static_cast<float>(static_cast<int32_t>(c.r6)), 2.0f,
                        SliceZ(guest::load_be<uint16_t>(base, position), guest::load_be<uint16_t>(base, position + 2))});
        });
        // The rows are read during the call, because the guest memory behind the pointers may be
        // reused afterwards. The fourth row's address is kept as the bits of a float; a numeric
        // conversion would round it, since a float holds 24 significant bits.
        fakes.BindBody(kSetRows3, [this](PPCContext& c, uint8_t* base) {
            rows.push_back({ReadPoint(base, static_cast<uint32_t>(c.r4)), ReadPoint(base, static_cast<uint32_t>(c.r5)),
                            ReadPoint(base, static_cast<uint32_t>(c.r6)),
                            Vec3{std::bit_cast<float>(static_cast<uint32_t>(c.r7)), 0, 0}});
        });
        // One recorder serves the four setters. The address is captured by value because the loop
        // variable is gone by the time the fake runs.
        for (uint32_t setter : {kSetOrientation, kSetVelocity, kSetPosition, kSetAngularVelocity}) {
            fakes.BindBody(setter, [this, setter](PPCContext& c, uint8_t* base) {
                // A non-fatal failure, so the vector is still recorded and the later expectations
                // can report too.
                if (static_cast<uint32_t>(c.r3) != kBody) ADD_FAILURE() << "a body setter on " << c.r3;
                std::array<float, 4> v{};
                for (uint32_t k = 0; k < 4; ++k) v[k] = guest::load_be<float>(base, static_cast<uint32_t>(c.r4) + 4 * k);
                body_sets.emplace_back(setter, v);
            });
        }
        // These two need no effect of their own; the tests look at their order, count and r3.
        fakes.BindBody(kSyncFromBody);
        fakes.BindBody(kPlaceAtBody);
    }

    // Writes the route position to guest memory and calls the routine with its arguments in
    // registers. The speed goes in f1 and the distance in f2.
    void Place(uint16_t section, uint16_t offset, float speed, float distance, int32_t lane, uint32_t facing) {
        image.Write<uint16_t>(kPosition, section);
        image.Write<uint16_t>(kPosition + 2, offset);
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        ctx.r4 = kPosition;
        ctx.r5 = 0xDEAD;
        // Sign-extended to 64 bits, so lane -1 arrives as a negative number in the full register
        // as well as in its low word.
        ctx.r6 = static_cast<uint64_t>(static_cast<int64_t>(lane));
        ctx.r7 = facing;
        ctx.f1 = speed;
        ctx.f2 = distance;
        sub_820C3608(ctx, image.base());
    }

    // Returns the vector of the first call to the setter. A repeated call would not show here; the
    // order check in the placement test catches it. With no call it records a failure and returns
    // zeros, so the caller's comparison still runs.
    std::array<float, 4> SetBy(uint32_t setter) const {
        for (const auto& [address, v] : body_sets)
            if (address == setter) return v;
        ADD_FAILURE() << "no call of the body setter " << setter;
        return {};
    }
};

// One placement and the frame it must give. The rows are already turned for the facing: facing
// against the route negates rows 0 and 2 and leaves row 1 pointing up.
struct PlacementCase {
    const char* name;
    float distance;
    int32_t lane;
    uint32_t facing;
    Vec3 row0, row1, row2;
    Vec3 position;  // before the height is added
};

class VehiclePlaceOnRoute : public testing::TestWithParam<PlacementCase> {};

// Floats are compared exactly, which works because the fixture's lengths and scales are exactly
// representable. Array equality treats -0 and 0 as equal, so negated rows still match.
TEST_P(VehiclePlaceOnRoute, OrientsMovesAndSpeedsTheBodyAlongTheRoute) {
    const PlacementCase& c = GetParam();
    PlacementWorld world;
    world.Place(3, 10, 10.0f, c.distance, c.lane, c.facing);

    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(world.rows.size(), 1u);
    EXPECT_EQ(world.rows[0][0], c.row0);
    EXPECT_EQ(world.rows[0][1], c.row1);
    EXPECT_EQ(world.rows[0][2], c.row2);
    EXPECT_EQ(std::bit_cast<uint32_t>(world.rows[0][3][0]), kFourthRow);
    // Velocity: along row 0, speed x the two scales; w = the one word scaled likewise.
    const float speed = 10.0f * kScaleA * kScaleB;
    // Speed 10 x 0.5 x 3 is 15, so facing along the route gives (0, 0, 15) with w = 1.25 x 15 =
    // 18.75.
    const std::array<float, 4> velocity = {c.row0[0] * speed, c.row0[1] * speed, c.row0[2] * speed, kOne * speed};
    EXPECT_EQ(world.SetBy(kSetVelocity), velocity);
    // The height is added to y alone: a lane point at y = 2 becomes 2.375. The expected z is 318,
    // slice 9, although the vehicle is placed at offset 10.
    const std::array<float, 4> position = {c.position[0], c.position[1] + kHeight, c.position[2], kZero};
    EXPECT_EQ(world.SetBy(kSetPosition), position);
    EXPECT_EQ(world.SetBy(kSetAngularVelocity), (std::array<float, 4>{kZero, kZero, kZero, kZero}));
    // The setters' order, and the refresh after the turn and after the move.
    std::vector<uint32_t> order;
    // Keeps the setter and refresh calls in the order they happened and drops the route queries,
    // whose order is checked in the modes test.
    for (const RecordedCall& call : world.fakes.Calls()) {
        for (uint32_t a : {kSetOrientation, kSetVelocity, kSetPosition, kSetAngularVelocity, kSyncFromBody, kPlaceAtBody})
            if (call.address == a) order.push_back(a);
    }
    // Compares the whole list, so a missing, extra or swapped call fails. The velocity is set
    // between the two refreshes and the spin after the second.
    EXPECT_EQ(order, (std::vector<uint32_t>{kSetOrientation, kSyncFromBody, kPlaceAtBody, kSetVelocity, kSetPosition,
                                            kSyncFromBody, kPlaceAtBody, kSetAngularVelocity}));
    // This loop and the next would pass with no calls at all; the order check above is what
    // guarantees two of each.
    for (const RecordedCall& call : world.fakes.CallsTo(kPlaceAtBody))
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kCollisionObject);
    for (const RecordedCall& call : world.fakes.CallsTo(kSyncFromBody))
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kVehicle);
}

// Route position (3, 10): one step back is slice 9 (z 318), ahead slice 11.
// At distance 37.5: the heading points at 37.5 +- 2 back from z = 1000.
const PlacementCase kPlacementCases[] = {
    {"AtThePositionFacingAlong", kZero, 2, 1, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {20.0f, 2.0f, 318.0f}},
    {"AtThePositionFacingAgainst", kZero, 1, 0, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {10.0f, 2.0f, 318.0f}},
    {"ANegativeLaneTakesTheSlicesCentre", kZero, -1, 1, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {5.0f, 10.0f, 318.0f}},
    {"AtADistanceAnyNonZeroFacingIsAlong", 37.5f, 0, 7, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0.0f, 2.0f, 318.0f}},
    {"AtADistanceFacingAgainst", 37.5f, 0, 0, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0.0f, 2.0f, 318.0f}},
};
// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, VehiclePlaceOnRoute, testing::ValuesIn(kPlacementCases),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// Checks which route queries each branch makes, with their arguments. Equal frames alone would not
// tell the branches apart, since the route is straight.
TEST(VehiclePlaceOnRouteModes, AtThePositionUsesSlicePointsAndAtADistanceWalksFromTheEnd) {
    {
        PlacementWorld world;
        world.Place(3, 10, 1.0f, kZero, 0, 1);
        EXPECT_EQ(world.fakes.CallCount(kWalkDistance), 0u);
        std::vector<std::array<int64_t, 3>> slices;  // lane, section, offset
        for (const RecordedCall& call : world.fakes.CallsTo(kSlicePoint)) {
            slices.push_back({static_cast<int64_t>(call.at_entry.r4), static_cast<int64_t>(call.at_entry.r5),
                              static_cast<int64_t>(call.at_entry.r6)});
        }
        // Slices 9 and 11 on lane 0 give the heading, 318 to 322. Lanes 1 and 2 at the unstepped
        // slice 10 give the sideways direction, x = -2 and 2.
        EXPECT_EQ(slices, (std::vector<std::array<int64_t, 3>>{{0, 3, 9}, {0, 3, 11}, {1, 3, 10}, {2, 3, 10}}));
        for (const RecordedCall& call : world.fakes.CallsTo(kNormalizePosition))
            EXPECT_EQ(static_cast<int64_t>(call.at_entry.r5), -1);
    }
    {
        PlacementWorld world;
        world.Place(3, 10, 1.0f, 37.5f, 0, 1);
        EXPECT_EQ(world.fakes.CallCount(kSlicePoint), 0u);
        std::vector<std::pair<uint32_t, double>> walks;  // lane, distance
        for (const RecordedCall& call : world.fakes.CallsTo(kWalkDistance))
            walks.emplace_back(static_cast<uint32_t>(call.at_entry.r4), call.at_entry.f1);
        // Lane 3 is walked at the distance itself, then 2 m further back and 2 m ahead for the
        // heading. Lanes 1 and 2 follow at the unchanged distance for the sideways direction.
        EXPECT_EQ(walks, (std::vector<std::pair<uint32_t, double>>{{3, 37.5}, {3, 39.5}, {3, 35.5}, {1, 37.5}, {2, 37.5}}));
        // The first walk writes straight into the point at +16 of the vehicle's own track
        // position, so that point is the one at the requested distance.
        EXPECT_EQ(static_cast<uint32_t>(world.fakes.CallsTo(kWalkDistance)[0].at_entry.r3),
                  kVehicle + rec::kTrackPosition + 16);
    }
}

TEST(VehiclePlaceOnRouteContacts, EveryWheelContactGetsTheBodysTrackPosition) {
    PlacementWorld world;
    world.Place(3, 10, 1.0f, kZero, 0, 1);
    const uint32_t tp = kVehicle + rec::kTrackPosition;
    // The stored route position is the one passed in, (3, 10), not the stepped slice 9 where the
    // body is put.
    EXPECT_EQ(world.image.Read<uint16_t>(tp + 4), 3u);
    EXPECT_EQ(world.image.Read<uint16_t>(tp + 6), 10u);
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t contact = kVehicle + rec::kWheelContacts + 96 * w;
        for (uint32_t i = 0; i < 96; ++i) {
            // Bytes 0 to 7 and 16 to 83 are copied, 76 of the 96. Bytes 8 to 15 and 84 to 95 must
            // keep the contact's own contents, so a plain copy of the whole record would fail at
            // byte 8.
            const bool copied = i < 8 || (i >= 16 && i < 84);
            const uint8_t expected = copied ? world.image.Read<uint8_t>(tp + i) : 0xEE;
            ASSERT_EQ(world.image.Read<uint8_t>(contact + i), expected) << "wheel " << w << " byte +" << i;
        }
    }
}

// Calls the copy routine directly. Source bytes run from 1 to 96, so a shifted field shows, and
// the destination's 0xC7 (199) lies outside that range, so an untouched byte cannot be mistaken
// for a copied one.
TEST(TrackPositionCopy, CopiesTheRoutePositionPointsAndKindsOnly) {
    GuestImage image;
    constexpr uint32_t kSource = kScratch + 0x1000u, kDestination = kScratch + 0x2000u;
    for (uint32_t i = 0; i < 96; ++i) {
        image.Write<uint8_t>(kSource + i, static_cast<uint8_t>(i + 1));
        image.Write<uint8_t>(kDestination + i, 0xC7);
    }
    PPCContext ctx = MakeContext();
    ctx.r3 = kDestination;
    ctx.r4 = kSource;
    sub_820C2150(ctx, image.base());
    for (uint32_t i = 0; i < 96; ++i) {
        const bool copied = i < 8 || (i >= 16 && i < 84);
        EXPECT_EQ(image.Read<uint8_t>(kDestination + i), copied ? static_cast<uint8_t>(i + 1) : 0xC7) << "byte +" << i;
    }
}

// A vehicle lacking one or both objects; address 0 stands for an absent one.
struct UnbuiltCase {
    const char* name;
    uint32_t body;
    uint32_t collision_object;
};

class VehiclePlaceOnRouteUnbuilt : public testing::TestWithParam<UnbuiltCase> {};

// The refusal comes after the track position has been initialised but before the frame is built.
// The lane point is not asked for, no setter or refresh runs, and the wheel contacts keep their
// pattern.
TEST_P(VehiclePlaceOnRouteUnbuilt, KeepsTheTrackPositionButMovesNothing) {
    const UnbuiltCase& c = GetParam();
    PlacementWorld world;
    // Replaces the links the world's constructor wrote, so this must come before Place.
    world.image.Write<uint32_t>(kVehicle + rec::kBody, c.body);
    world.image.Write<uint32_t>(kVehicle + rec::kCollisionObject, c.collision_object);
    world.Place(3, 10, 1.0f, kZero, 0, 1);
    EXPECT_EQ(world.fakes.CallCount(kTrackPositionInit), 1u);
    for (uint32_t a : {kSetRows3, kSetOrientation, kSetVelocity, kSetPosition, kSetAngularVelocity, kSyncFromBody,
                       kPlaceAtBody, kLanePoint}) {
        EXPECT_EQ(world.fakes.CallCount(a), 0u) << std::hex << a;
    }
    for (uint32_t i = 0; i < 4 * 96; ++i) ASSERT_EQ(world.image.Read<uint8_t>(kVehicle + rec::kWheelContacts + i), 0xEE);
}

const UnbuiltCase kUnbuiltCases[] = {
    {"NoBody", 0, kCollisionObject},
    {"CollisionRemoved", kBody, 0},
    {"Neither", 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, VehiclePlaceOnRouteUnbuilt, testing::ValuesIn(kUnbuiltCases),
                         [](const testing::TestParamInfo<UnbuiltCase>& info) { return info.param.name; });

TEST(VehiclePlaceOnRouteUnbuiltLog, IsWrittenOnce) {
    // Both refused placements run within one child, because the test is about repetition: the
    // second, at offset 11, must not add another line.
    const std::string log = LogOfAChild("QEL_VEHICLES_PLACE_LOG", "qel-vehicles-place", [] {
        PlacementWorld world;
        world.image.Write<uint32_t>(kVehicle + rec::kCollisionObject, 0);
        world.Place(3, 10, 1.0f, kZero, 0, 1);
        world.Place(3, 11, 1.0f, kZero, 0, 1);
    });
    EXPECT_EQ(Occurrences(log, "Vehicle::PlaceOnRoute: vehicle"), 1u) << log;
    // With the body present and the collision object zeroed, the message has to name the collision
    // object and show its address as eight hex digits.
    EXPECT_NE(log.find("no collision object (0x00000000); it is not moved"), std::string::npos) << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
