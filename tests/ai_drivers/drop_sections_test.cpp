// DropPassedSections: the section list brought to start at the car's
// section, or cleared when the car's section is not in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drop_fixture.h"

namespace ai_drivers_drop_test {
namespace {
namespace QEL_TEST_UNIT {

struct SectionsCase {
    std::string name;
    std::vector<int16_t> list;
    int16_t car_section;
    std::vector<int16_t> slots;  // all eight after the call
    int16_t count;
};
void PrintTo(const SectionsCase& c, std::ostream* os) { *os << c.name; }

class DropPassedSectionsCases : public ::testing::TestWithParam<SectionsCase> {};

TEST_P(DropPassedSectionsCases, StartsTheListAtTheCarsSection) {
    const SectionsCase& c = GetParam();
    const DropWorld world;
    world.SetSections(c.list);
    // Slots past the count hold a stale section, which a move must not
    // take for one of the list's.
    for (size_t i = c.list.size(); i < 8; ++i)
        world.image().Write<int16_t>(world.path() + pa::kSections + 2 * static_cast<uint32_t>(i), 2);
    world.SetCarPosition(c.car_section, 3, 0);
    const PPCContext ctx = world.Context(world.path());
    const PPCContext left = ExpectSameForms(Call::kDropPassedSections, world, ctx);
    EXPECT_EQ(left.r3, ctx.r3) << "r3 is kept";
    const auto copy = AfterNative(Call::kDropPassedSections, world, ctx);
    std::vector<int16_t> slots;
    for (uint32_t i = 0; i < 8; ++i) slots.push_back(copy.Read<int16_t>(world.path() + pa::kSections + 2 * i));
    EXPECT_EQ(slots, c.slots);
    EXPECT_EQ(copy.Read<int16_t>(world.path() + pa::kSectionCount), c.count);
}

constexpr int16_t X = 2;  // a stale slot left as it was
constexpr int16_t N = -1;

INSTANTIATE_TEST_SUITE_P(
    Lists, DropPassedSectionsCases,
    ::testing::Values(
        SectionsCase{"CarsSectionInSlotThreeOfFive", {9, 8, 7, 5, 4}, 5, {5, 4, N, N, N, N, N, N}, 2},
        SectionsCase{"CarsSectionInSlotOneOfTwo", {9, 5}, 5, {5, N, N, N, N, N, N, N}, 1},
        SectionsCase{"CarsSectionLastOfEight", {1, 2, 3, 4, 5, 6, 7, 0}, 0, {0, N, N, N, N, N, N, N}, 1},
        SectionsCase{"FirstOfTwoRepeatedTakesTheFirst", {9, 5, 6, 5}, 5, {5, 6, 5, N, N, N, N, N}, 3},
        SectionsCase{"OneSectionNotTheCarsIsCleared", {9}, 5, {N, N, N, N, N, N, N, N}, 0},
        SectionsCase{"CarsSectionNotInTheListIsCleared", {9, 8, 7}, 5, {N, N, N, N, N, N, N, N}, 0},
        SectionsCase{"CarsSectionFirstChangesNothing", {5, 8, 7}, 5, {5, 8, 7, X, X, X, X, X}, 3},
        SectionsCase{"EmptyListChangesNothing", {}, 5, {X, X, X, X, X, X, X, X}, 0},
        // The car's section word read as a signed half: -1 matches a -1 slot.
        SectionsCase{"NoCarSectionMatchesAFreeSlot", {9, N, 4}, N, {N, 4, N, N, N, N, N, N}, 2}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_drop_test
