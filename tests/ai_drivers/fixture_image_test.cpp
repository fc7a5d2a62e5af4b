// The AI image itself: what it places, the neighbours' own functions find
// where the drivers will look for it; a route's corners read back through
// the corner table and the slices; and the shared title words keep the
// orders and ends their readers rely on in both sets.
#include <gtest/gtest.h>

#include <vector>

#include "support/ai_image.h"
#include "support/ai_route.h"
#include "support/ai_setup.h"
#include "support/differential.h"
#include "track_collision/race_racer_count.h"
#include "track_route/lanes.h"
#include "vehicle_accessors/vehicle_members.h"

namespace ai_drivers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ai = test_support::ai;
namespace course = test_support::course;
namespace words = test_support::physics::ai_words;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;
using test_support::physics::TitleWordValue;

TEST(AiImage, TheNeighboursFindThePlacedCarsAndRace) {
    ai::AiImage image;
    ai::CarValues values;
    values.section = 3;
    values.slice = 7;
    const uint32_t car = image.PlaceCar(4, values);
    const std::vector<ai::RacerValues> racers = {{.slot = 4}, {.flags = 0, .slot = -1}};
    image.PlaceRace(racers);
    uint8_t* base = image.base();

    EXPECT_EQ(vehicle_accessors::VehicleGet(base, 4), car);
    const uint32_t position = vehicle_accessors::VehicleIdentity(car);
    EXPECT_EQ(image.image().Read<uint32_t>(position + 4), 0x00030007u);
    EXPECT_EQ(image.image().Read<float>(position + 16), values.position[0]);
    const uint32_t body = image.image().Read<uint32_t>(car + ai_drivers::vehicle::kBody);
    EXPECT_EQ(image.image().Read<float>(vehicle_accessors::RigidBodyOrientation(body) + 0), values.heading_x);
    EXPECT_EQ(image.image().Read<float>(vehicle_accessors::RigidBodyOrientation(body) + 8), values.heading_z);
    EXPECT_EQ(image.image().Read<float>(vehicle_accessors::RigidBodyAngularVelocity(body) + 4), values.yaw_rate);
    const uint32_t object = vehicle_accessors::VehicleSetObjectHalf114(base, car, 1);
    ASSERT_NE(object, 0u);
    EXPECT_EQ(image.image().Read<uint16_t>(object + ai::kObjectHalf114), 1u);
    EXPECT_EQ(track_collision::RaceRacerCount(base), 2);

    // Each car has records of its own: another slot's car shares none.
    const uint32_t other = image.PlaceCar(5);
    EXPECT_NE(image.image().Read<uint32_t>(other + ai_drivers::vehicle::kBody), body);
    EXPECT_NE(image.image().Read<uint32_t>(other + ai_drivers::vehicle::kCollisionObject), object);
    EXPECT_NE(image.image().Read<uint32_t>(other + ai_drivers::vehicle::kCarEntry),
              image.image().Read<uint32_t>(car + ai_drivers::vehicle::kCarEntry));
}

TEST(AiImage, ARecordLeftOutOrTakenAwayReadsAsZero) {
    ai::AiImage image;
    EXPECT_EQ(image.Driver(3), 0u);
    const uint32_t table = image.PlaceDriverTable();
    EXPECT_EQ(image.Driver(3), table + 3 * ai_drivers::kDriverSize);
    image.RemoveDriverTable();
    EXPECT_EQ(image.Driver(3), 0u);

    ai::CarValues values;
    values.collision_object = false;
    values.car_entry = false;
    const uint32_t car = image.PlaceCar(0, values);
    EXPECT_EQ(vehicle_accessors::VehicleSetObjectHalf114(image.base(), car, 1), 0u);
    EXPECT_EQ(image.image().Read<uint32_t>(car + ai_drivers::vehicle::kCarEntry), 0u);
}

TEST(AiImage, APlacedRouteHoldsItsCornersAndTheSlicesTheirReferences) {
    ai::AiImage image;
    ai::CornerProfile first;
    first.sections = {0, 1};
    first.turn = -0.25f;
    first.offsets = {0.5f, 1.25f, 2.0f};
    ai::CornerProfile second;
    second.sections = {1};
    second.exit_point = 9;
    const std::vector<std::optional<ai::CornerProfile>> corners = {first, std::nullopt, second};
    const std::vector<ai::CornerReference> references = {
        {.section = 0, .slice = 3, .corner = 0, .point_offset = 0},
        {.section = 0, .slice = 4, .corner = 0, .point_offset = 1},
        {.section = 0, .slice = 4, .corner = 2, .point_offset = 0x8001},
    };
    const ai::PlacedRoute placed = ai::PlaceRoute(image.image(), course::StraightChain(2, 6), corners, references);
    const test_support::GuestImage& g = image.image();
    ASSERT_NE(placed.route, 0u);

    namespace cp = ai::corner_profile;
    ASSERT_EQ(placed.profiles.size(), 3u);
    EXPECT_EQ(ai::CornerTableEntry(g, 0), placed.profiles[0]);
    EXPECT_EQ(ai::CornerTableEntry(g, 1), 0u);
    EXPECT_EQ(ai::CornerTableEntry(g, 2), placed.profiles[2]);
    EXPECT_EQ(g.Read<int16_t>(placed.profiles[0] + cp::kPointCount), 3);
    EXPECT_EQ(g.Read<int16_t>(placed.profiles[0] + cp::kSectionCount), 2);
    EXPECT_EQ(g.Read<float>(placed.profiles[0] + cp::kTurn), -0.25f);
    EXPECT_EQ(g.Read<int16_t>(placed.profiles[0] + cp::kSections + 2), 1);
    EXPECT_EQ(g.Read<float>(placed.profiles[0] + cp::kPoints + 2 * cp::kPointSize + cp::kPointOffset), 2.0f);
    EXPECT_EQ(g.Read<int16_t>(placed.profiles[2] + cp::kExitPoint), 9);

    const uint32_t slice3 = ai::SliceAddress(g, 0, 3), slice4 = ai::SliceAddress(g, 0, 4);
    EXPECT_EQ(g.Read<int16_t>(slice3 + ai::kSliceReferenceCount), 1);
    EXPECT_EQ(g.Read<int16_t>(slice4 + ai::kSliceReferenceCount), 2);
    EXPECT_EQ(g.Read<int16_t>(slice4 + ai::kSliceReferences + 4), 2);
    EXPECT_EQ(g.Read<uint16_t>(slice4 + ai::kSliceReferences + 6), 0x8001u);
    EXPECT_EQ(g.Read<int16_t>(ai::SliceAddress(g, 1, 0) + ai::kSliceReferenceCount), 0);

    // The references leave the slice's own fields alone: the route's lane
    // lookup still finds the two lanes of the slice (a point a quarter of
    // the width to the positive side lies in lane 1).
    const uint32_t position = test_support::kScratch;
    g.Write<int16_t>(position, 0);
    g.Write<int16_t>(position + 2, 4);
    const uint32_t point = test_support::kScratch + 16;
    g.Write<float>(point, g.Read<float>(slice4 + 0) + 2.0f);
    g.Write<float>(point + 4, g.Read<float>(slice4 + 4));
    g.Write<float>(point + 8, g.Read<float>(slice4 + 8));
    EXPECT_EQ(track_route::LaneAt(image.base(), ai_drivers::kRouteWord, point, position), 1u);
}

// The set-up runs the same steps in both forms: with a parameter record or
// none, for the race start and for the hand-back of control, the driver
// record, the car and the skill block agree word for word. The frames the
// translated steps open below r1 are the reset suites' to check; here the
// stack below r1 is left out, and r3 is set to the driver in both.
struct SetupCase {
    int32_t item;
    uint32_t start_mode;
};
class AiSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(AiSetup, BothFormsLeaveTheSameWords) {
    ai::AiImage image;
    image.PlaceDriverTable();
    image.PlaceCar(3);
    image.PlaceRace(std::vector<ai::RacerValues>{{.slot = 3}});
    image.PlaceRaceData({.set_up_origin = 1});
    image.PlaceCarInputs();
    image.PlaceRaceRules({.entries = {{{.driver = 7, .value = 40, .word = 2.5f}}}, .used = 1, .clock = 900});
    ai::ParamsValues params;
    params.driver_number = 7;
    params.triggers[0] = {.kind = 2, .value = 12};
    image.PlaceParams(0, params);
    const ai::SetupWords words = ai::PlaceSetupWords(image.image(), 3, GetParam().item, GetParam().start_mode);

    PPCContext ctx = ai::AiImage::Context();
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    test_support::ScratchMask stack;
    stack.ranges.push_back({r1 - 0x1000, 0x1000});
    const auto form = [&words](ai::Form f) {
        return [&words, f](PPCContext& c, uint8_t* base) { c.r3 = ai::RunSetup(c, base, f, words); };
    };
    const auto outcome = test_support::RunTwoForms(image.image(), ctx, form(ai::Form::kTranslated),
                                                    form(ai::Form::kNative), stack);
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, image.Driver(3));
}

INSTANTIATE_TEST_SUITE_P(StartsAndHandBacks, AiSetup,
                         ::testing::Values(SetupCase{0, 0}, SetupCase{0, 1}, SetupCase{-1, 0}, SetupCase{-1, 1}),
                         [](const ::testing::TestParamInfo<SetupCase>& info) {
                             return std::string(info.param.item < 0 ? "WithoutRecord" : "WithRecord") +
                                    (info.param.start_mode == 0 ? "StartsTheRace" : "HandsControlBack");
                         });

// The orders the drivers' branches rely on hold in both sets; the scrambled
// -pi is not the negated pi, so a native that negates one word for the other
// differs.
TEST(AiImage, TheTitleWordsKeepTheirReadersOrdersInBothSets) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        const auto k = [set](uint32_t address) { return TitleK(address, set); };
        EXPECT_LT(k(words::kUnlimitedGapAhead), k(words::kCloseUpGapAhead));
        EXPECT_LT(k(words::kCloseUpGapAhead), k(words::kFollowGapAhead));
        EXPECT_LT(k(words::kFollowGapAhead), 0.0f);
        EXPECT_LT(k(words::kFarGapAhead), k(words::kCloseUpGapAhead3));
        EXPECT_LT(k(words::kCloseUpGapAhead3), 0.0f);
        EXPECT_LT(k(words::kLeastGapBehind), k(words::kClearedGap));
        EXPECT_LT(k(words::kEngineBandLow), k(words::kEngineBandMiddle));
        EXPECT_LT(k(words::kEngineBandMiddle), k(words::kEngineBandHigh));
        EXPECT_LT(k(words::kMinusPi), 0.0f);
        EXPECT_GT(k(words::kPi), 0.0f);
        EXPECT_GT(k(words::kTwoPi), k(words::kPi));
    }
    EXPECT_NE(TitleK(words::kMinusPi, ConstantSet::kScrambled), -TitleK(words::kPi, ConstantSet::kScrambled));
}

// Every branch mask list ends with a zero word inside its 16 bytes and every
// preferred section list with a negative section inside its 64; in the
// scrambled set a list's end is followed by words that are no end, so a
// reader that runs past it reads them.
TEST(AiImage, TheTitleListsEndInsideTheirRecords) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        for (uint32_t kind = 0; kind < words::kBranchMaskKinds; ++kind) {
            uint32_t end = 4;
            for (uint32_t i = 0; i < 4 && end == 4; ++i)
                if (TitleWordValue(words::kBranchMasks + 16 * kind + 4 * i, set) == 0) end = i;
            EXPECT_LT(end, 4u) << "mask list " << kind;
            EXPECT_GT(end, 0u) << "mask list " << kind << " holds no mask";
        }
        for (uint32_t list = 0; list < words::kPreferredSectionLists; ++list) {
            const uint32_t start = words::kPreferredSections + words::kPreferredSectionListSize * list;
            bool ended = false, past = false;
            for (uint32_t half = 0; half < words::kPreferredSectionListSize / 2; ++half) {
                const uint32_t word = TitleWordValue(start + 4 * (half / 2), set);
                const int16_t section = static_cast<int16_t>(half % 2 == 0 ? word >> 16 : word & 0xFFFF);
                if (ended && section > 0) past = true;
                if (section < 0) ended = true;
            }
            EXPECT_TRUE(ended) << "preferred list " << list;
            if (set == ConstantSet::kScrambled) {
                EXPECT_TRUE(past) << "preferred list " << list;
            }
        }
    }
    bool past_mask_end = false;
    for (uint32_t kind = 0; kind < words::kBranchMaskKinds; ++kind) {
        const uint32_t at = words::kBranchMasks + 16 * kind;
        for (uint32_t i = 1; i < 4; ++i)
            if (TitleWordValue(at + 4 * (i - 1), ConstantSet::kScrambled) == 0 &&
                TitleWordValue(at + 4 * i, ConstantSet::kScrambled) != 0)
                past_mask_end = true;
    }
    EXPECT_TRUE(past_mask_end);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_test
