// The fade table after each starter, from a table whose sixteen words all
// differ: which words a starter writes, and which of the other slot's it
// stops or leaves.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "fade_world.h"
#include "records/overlay_quads.h"

namespace overlay_quads_test {
namespace {
namespace QEL_TEST_UNIT {

namespace oq = overlay_quads;

// The table, word by word: rise lengths 0 and 1, fall lengths 0 and 1,
// colour 0 (r, g, b), colour 1 (r, g, b), alphas 0 and 1, fall counters 0 and
// 1, rise counters 0 and 1.
using Table = std::array<uint32_t, 16>;
constexpr Table kBefore = {0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007,
                           0x1008, 0x1009, 0x100A, 0x100B, 0x100C, 0x100D, 0x100E, 0x100F};

// The colour the starters are given: whole words, kept as they come.
constexpr uint32_t kRed = 0xAB, kGreen = 0x1CD, kBlue = 0xFFFFFFEF;

enum class Starter { kInit, kSet, kSetToColor };

struct StarterCase {
    const char* name;
    Starter starter;
    int32_t length;
    uint32_t slot;
    Table after;
};

void PrintTo(const StarterCase& c, std::ostream* out) { *out << c.name; }

class Starters : public testing::TestWithParam<StarterCase> {};

TEST_P(Starters, WriteTheirSlotAndStopOrLeaveTheOther) {
    FadeWorld world;
    for (uint32_t i = 0; i < kBefore.size(); ++i) world.image.Write<uint32_t>(oq::kTable + 4 * i, kBefore[i]);
    const StarterCase& c = GetParam();
    switch (c.starter) {
        case Starter::kInit:
            world.Init();
            break;
        case Starter::kSet:
            world.Set(c.length, kRed, kGreen, kBlue, c.slot);
            break;
        case Starter::kSetToColor:
            world.SetToColor(c.length, kRed, kGreen, kBlue, c.slot);
            break;
    }
    for (uint32_t i = 0; i < c.after.size(); ++i) {
        EXPECT_EQ(world.image.Read<uint32_t>(oq::kTable + 4 * i), c.after[i]) << "word " << i;
    }
    EXPECT_EQ(world.image.Read<uint32_t>(oq::kTable - 4), 0u) << "nothing before the table";
    EXPECT_EQ(world.image.Read<uint32_t>(oq::kTable + oq::kTableSize), 0u) << "nothing after it";
}

// clang-format off
const StarterCase kStarters[] = {
    {"InitClearsAllSixteenWords", Starter::kInit, 0, 0, {}},
    {"SetOnSlot0FallsFromTheColourAndStopsSlot1",      Starter::kSet, 9, 0,
        {0x1000, 0x1001, 9, 0x1003, kRed, kGreen, kBlue, 0x1007, 0x1008, 0x1009, 0, 0, 9, 0, 0, 0}},
    {"SetOnSlot1FallsFromTheColourAndStopsSlot0",      Starter::kSet, 9, 1,
        {0x1000, 0x1001, 0x1002, 9, 0x1004, 0x1005, 0x1006, kRed, kGreen, kBlue, 0, 0, 0, 9, 0, 0}},
    {"SetToColorOnSlot0RisesAndLeavesSlot1",           Starter::kSetToColor, 9, 0,
        {9, 0x1001, 0x1002, 0x1003, kRed, kGreen, kBlue, 0x1007, 0x1008, 0x1009, 0, 0x100B, 0, 0x100D, 9, 0x100F}},
    {"SetToColorOnSlot1RisesAndLeavesSlot0",           Starter::kSetToColor, 9, 1,
        {0x1000, 9, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, kRed, kGreen, kBlue, 0x100A, 0, 0x100C, 0, 0x100E, 9}},
    {"SetWithANegativeLengthStoresItAsItComes",        Starter::kSet, -3, 0,
        {0x1000, 0x1001, 0xFFFFFFFD, 0x1003, kRed, kGreen, kBlue, 0x1007, 0x1008, 0x1009, 0, 0, 0xFFFFFFFD, 0, 0, 0}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, Starters, testing::ValuesIn(kStarters),
                         [](const testing::TestParamInfo<StarterCase>& info) { return std::string(info.param.name); });

// A length of 0 or below starts nothing: the slot is never stepped, its alpha
// stays 0 and nothing is drawn (a negative counter, though, is not 0 and
// keeps the fades busy).
struct IdleCase {
    const char* name;
    Starter starter;
    int32_t length;
};

class LengthsThatStartNothing : public testing::TestWithParam<IdleCase> {};

TEST_P(LengthsThatStartNothing, LeaveTheSlotIdle) {
    FadeWorld world;
    world.Init();
    const IdleCase& c = GetParam();
    if (c.starter == Starter::kSet) {
        world.Set(c.length, kRed, kGreen, kBlue, 1);
    } else {
        world.SetToColor(c.length, kRed, kGreen, kBlue, 1);
    }
    const bool busy = c.length != 0;  // a negative counter is not 0, though never stepped
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(world.Update(), busy ? 1u : 0u) << "tick " << tick;
        EXPECT_EQ(world.Alpha(1), 0);
    }
    EXPECT_TRUE(world.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, LengthsThatStartNothing,
                         testing::Values(IdleCase{"SetOfLength0", Starter::kSet, 0},
                                         IdleCase{"SetOfLengthMinus2", Starter::kSet, -2},
                                         IdleCase{"SetToColorOfLength0", Starter::kSetToColor, 0},
                                         IdleCase{"SetToColorOfLengthMinus2", Starter::kSetToColor, -2}),
                         [](const testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace overlay_quads_test
