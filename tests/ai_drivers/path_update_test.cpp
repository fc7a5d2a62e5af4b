// The path's tick, AiPath::Update, in both forms: a driver without a lane
// only clears the range count; a held path stops after the extension; the
// line count never exceeds the entries; a span outside one region is left
// alone; and a hundred ticks on each route with two other cars about, every
// word and every frame word of the tick's call tree compared.
#include <gtest/gtest.h>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/others.h"
#include "ai_drivers/path.h"
#include "path_fixture.h"

namespace ai_drivers_path_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pf = ai_drivers::path_frames;
namespace course = test_support::course;
using test_support::physics::ConstantSet;

constexpr uint32_t kUpdateFrame = kEntryR1 - 144u;
constexpr uint32_t kSlotWord = test_support::kScratch + 0x340u;  // the other car's slot for CompareWith

PPCContext UpdateContext(const PathWorld& world) { return world.Context(world.path()); }

// The guest words a native run changed, off the test stack.
std::vector<uint32_t> ChangedWords(const test_support::GuestImage& before, const test_support::GuestImage& after) {
    std::vector<uint32_t> words;
    for (const uint32_t address : test_support::ChangedAddresses(before, after, SIZE_MAX)) {
        const uint32_t word = address & ~3u;
        if (words.empty() || words.back() != word) words.push_back(word);
        if (words.size() == 64) break;
    }
    return words;
}

PathWorld Straight(ConstantSet set = ConstantSet::kScrambled) {
    return PathWorld(course::StraightChain(3, 12), {{0, 0, 4, 0.0f, 1.0f}, {kSlot, 0, 1}, {2, 0, 0, 0.5f, -1.0f}},
                     set);
}

TEST(Update, ADriverWithoutALaneOnlyClearsTheRangeCount) {
    PathWorld world = Straight();
    world.image().Write<int16_t>(world.driver() + dr::kLane, -1);
    world.image().Write<uint32_t>(kUpdateFrame + pf::kRangeCountWord, 0xDEADBEEFu);
    const PPCContext ctx = UpdateContext(world);
    const PPCContext left = ExpectSameForms(Call::kUpdate, world.image(), ctx);
    EXPECT_EQ(left.r3, world.path());
    test_support::GuestImage copy = world.image().Clone();
    PPCContext run = ctx;
    RunNative(Call::kUpdate, run, copy.base());
    EXPECT_EQ(ChangedWords(world.image(), copy), std::vector<uint32_t>{kUpdateFrame + pf::kRangeCountWord});
    EXPECT_EQ(copy.Read<uint32_t>(kUpdateFrame + pf::kRangeCountWord), 0u);
}

TEST(Update, AHeldPathStopsAfterTheExtensionWithTheOwnerInR3) {
    PathWorld world = Straight();
    world.image().Write<uint32_t>(world.driver() + dr::kFlags, dr::kDriving | dr::kPathHold);
    const PPCContext ctx = UpdateContext(world);
    const PPCContext left = ExpectSameForms(Call::kUpdate, world.image(), ctx);
    EXPECT_EQ(left.r3, world.driver());
    RunNativeOn(Call::kUpdate, world.image(), ctx);
    EXPECT_GT(world.Half(world.path() + pa::kEntryCount), 1);
    EXPECT_EQ(world.Word(kUpdateFrame + pf::kRangeCountWord), 0u) << "no ranges while held";
}

// lineCount = targetEntry - n + 1 (n the line look-ahead in entries), never
// above entryCount.
TEST(Update, TheLineCountNeverExceedsTheEntries) {
    for (const int16_t target : {int16_t{1}, int16_t{5}, int16_t{40}, int16_t{-7}}) {
        SCOPED_TRACE(target);
        PathWorld world = Straight(ConstantSet::kPlausible);
        world.image().Write<int16_t>(world.path() + pa::kTargetEntry, target);
        const PPCContext ctx = UpdateContext(world);
        ExpectSameForms(Call::kUpdate, world.image(), ctx);
        RunNativeOn(Call::kUpdate, world.image(), ctx);
        const int16_t entries = world.Half(world.path() + pa::kEntryCount);
        EXPECT_LE(world.Half(world.path() + pa::kLineCount), entries);
    }
}

TEST(Update, APathWhoseCornerSpanLeavesItsRegionIsLeftAlone) {
    PathWorld world = Straight();
    // The span from path + 5164 crosses 0xA0000000, and one starting above it.
    for (const uint32_t p : {0xA0000000u - 5164u - 100u, 0xA0001000u}) {
        SCOPED_TRACE(p);
        test_support::GuestImage copy = world.image().Clone();
        PPCContext ctx = world.Context(p);
        RunNative(Call::kUpdate, ctx, copy.base());
        EXPECT_TRUE(ChangedWords(world.image(), copy).empty());
        EXPECT_EQ(ctx.r3, p);
    }
}

// A route and where a car stands after moving n slices from the start.
struct RouteCase {
    const char* name;
    course::RouteBuilder (*make)();
    std::pair<int, int> (*at)(int n);
    int last;                  // the farthest slice count a car reaches
    float turns[2] = {0, 0};   // the two corners' turns; 0: no corners
};

// Two corners of the given turns on the straight route, the first from slice
// 6 of section 0, the second from slice 4 of section 1.
void Corners(float first, float second, std::vector<std::optional<ai::CornerProfile>>& corners,
             std::vector<ai::CornerReference>& references) {
    ai::CornerProfile a;
    a.turn = first;
    a.sections = {0};
    ai::CornerProfile b;
    b.turn = second;
    b.sections = {1};
    b.offsets = {-0.5f, -1.0f, -1.5f, -1.0f, -0.5f};
    corners = {a, b};
    for (int k = 0; k < 5; ++k) {
        references.push_back({0, 6 + k, 0, static_cast<uint16_t>(k)});
        references.push_back({1, 4 + k, 1, static_cast<uint16_t>(k)});
    }
}

std::pair<int, int> Along12(int n) { return {n / 12, n % 12}; }
std::pair<int, int> Along5(int n) { return {n / 5, n % 5}; }
// The fork's trunk (6 slices), branch 1 (10) and the merge (6).
std::pair<int, int> AlongFork(int n) {
    if (n < 6) return {0, n};
    if (n < 16) return {1, n - 6};
    return {4, n - 16};
}

course::RouteBuilder StraightRoute() { return course::StraightChain(3, 12); }
course::RouteBuilder TenShortSections() { return course::StraightChain(10, 5); }
course::RouteBuilder ZeroLaneSlice() {
    auto route = course::StraightChain(3, 12);
    route.sections[1].slices[5].lanes = 0;
    return route;
}
course::RouteBuilder Fork() { return course::ThreeWayFork(); }

class UpdateTicks : public testing::TestWithParam<std::tuple<RouteCase, uint32_t, ConstantSet>> {};

TEST_P(UpdateTicks, AHundredTicksAgreeInBothFormsWithOtherCarsAbout) {
    const auto& [route, mode, set] = GetParam();
    const struct {
        RouteCase route;
        uint32_t mode;
        ConstantSet set;
    } c{route, mode, set};
    // The car ahead slower, the one behind faster: the driver closes on one
    // and is caught by the other.
    std::vector<Car> cars = {{0, 0, 0, 0.0f, 1.0f, 60.0f}, {kSlot, 0, 0, 0.0f, 0.0f, 130.0f},
                             {2, 0, 0, 0.25f, -1.0f, 150.0f}};
    const int starts[] = {5, 1, 0};
    const int pace[] = {6, 4, 3};  // ticks per slice
    auto place = [&](size_t i, int tick) {
        const int n = std::min(c.route.last, starts[i] + tick / pace[i]);
        const auto [section, slice] = c.route.at(n);
        cars[i].section = section;
        cars[i].slice = slice;
        cars[i].ahead = 0.5f * static_cast<float>(tick % 4) - 0.75f;
    };
    for (size_t i = 0; i < cars.size(); ++i) place(i, 0);
    std::vector<std::optional<ai::CornerProfile>> corners;
    std::vector<ai::CornerReference> references;
    if (c.route.turns[0] != 0.0f) Corners(c.route.turns[0], c.route.turns[1], corners, references);
    PathWorld world(c.route.make(), cars, c.set, corners, references);
    world.SetPlanMode(c.mode, c.mode == 1 ? ai_drivers::kNormalizeByLane : ai_drivers::kNormalizeByBranch);
    int grown = 0, reacting = 0, cornered = 0;
    for (int tick = 0; tick < 100; ++tick) {
        SCOPED_TRACE(tick);
        for (size_t i = 0; i < cars.size(); ++i) {
            place(i, tick);
            world.MoveCar(cars[i]);
        }
        // The pairs compared as the table's update does, lower slot first.
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                world.image().Write<uint32_t>(kSlotWord, static_cast<uint32_t>(b));
                ai_drivers::CompareWith(world.base(), world.driver(a), kSlotWord,
                                        kEntryR1 - ai_drivers::others_frames::kCompareWith);
            }
        const PPCContext ctx = UpdateContext(world);
        const auto outcome = RunForms(Call::kUpdate, world.image(), ctx);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        if (!outcome.differences.empty()) return;
        RunNativeOn(Call::kUpdate, world.image(), ctx);
        const int16_t entries = world.Half(world.path() + pa::kEntryCount);
        ASSERT_LE(world.Half(world.path() + pa::kLineCount), entries);
        const int16_t corners = world.Half(world.path() + pa::kCornerCount);
        ASSERT_GE(corners, 0);
        ASSERT_LE(corners, 8);
        ASSERT_LE(world.Half(world.path() + pa::kSectionCount), 8);
        if (entries > 2) ++grown;
        if (static_cast<int32_t>(world.Word(world.driver() + dr::kReactionList)) >= 0) ++reacting;
        if (corners > 0) ++cornered;
    }
    EXPECT_GT(grown, 50) << "the path holds entries on most ticks";
    RecordProperty("ticks_with_a_listed_car", reacting);
    if (c.route.turns[0] != 0.0f) {
        EXPECT_GT(cornered, 10) << "the corners are on the path";
    }
}

const RouteCase kRoutes[] = {
    {"Straight", &StraightRoute, &Along12, 35},
    {"TenShortSections", &TenShortSections, &Along5, 49},
    {"ZeroLaneSlice", &ZeroLaneSlice, &Along12, 35},
    {"Fork", &Fork, &AlongFork, 21},
    {"SOfTwoCorners", &StraightRoute, &Along12, 35, {0.5f, -0.625f}},
    {"SameTurnCorners", &StraightRoute, &Along12, 35, {0.5f, 0.75f}},
};

INSTANTIATE_TEST_SUITE_P(
    Routes, UpdateTicks,
    testing::Combine(testing::ValuesIn(kRoutes), testing::Values(0u, 1u),
                     testing::Values(ConstantSet::kScrambled, ConstantSet::kPlausible)),
    [](const auto& info) {
        const RouteCase& route = std::get<0>(info.param);
        const uint32_t mode = std::get<1>(info.param);
        const ConstantSet set = std::get<2>(info.param);
        return std::string(route.name) + (mode == 1 ? "ByLane" : "ByBranch") +
               (set == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_path_test
