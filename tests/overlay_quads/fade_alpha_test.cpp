// The alphas a fade shows, tick by tick, for falling and rising fades of
// several lengths and alpha scales: A(L, n) = the scale over L (a double
// division of singles, rounded to single) times n as a single product,
// truncated toward zero. A falling fade shows A(L, L-1) .. A(L, 0) = 0; a
// rising one A(L, 1) .. A(L, L-1) and then exactly 255. The quad is drawn on
// the ticks whose alpha is above 0, and the fades are busy until the last.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "fade_world.h"

namespace overlay_quads_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr int32_t kNaNAlpha = std::numeric_limits<int32_t>::min();
constexpr int32_t kSaturated = std::numeric_limits<int32_t>::max();

struct FadeCase {
    const char* name;
    float scale;
    bool rising;
    std::vector<int32_t> alphas;  // after each update; the fade's length is their count
};

void PrintTo(const FadeCase& c, std::ostream* out) { *out << c.name; }

class FadeAlphas : public testing::TestWithParam<std::tuple<FadeCase, uint32_t>> {};

TEST_P(FadeAlphas, FollowTheTickCounter) {
    const auto& [c, slot] = GetParam();
    FadeWorld world(c.scale);
    world.Init();
    const auto length = static_cast<int32_t>(c.alphas.size());
    if (c.rising) {
        world.SetToColor(length, 0x10, 0x20, 0x30, slot);
    } else {
        world.Set(length, 0x10, 0x20, 0x30, slot);
    }
    for (int32_t tick = 1; tick <= length; ++tick) {
        world.ForgetCalls();
        const uint32_t busy = world.Update();
        const int32_t alpha = c.alphas[static_cast<size_t>(tick - 1)];
        ASSERT_EQ(world.Alpha(slot), alpha) << "tick " << tick;
        EXPECT_EQ(busy, tick < length ? 1u : 0u) << "tick " << tick;
        ASSERT_EQ(world.Quads().size(), alpha > 0 ? 1u : 0u) << "tick " << tick;
        if (alpha > 0) { EXPECT_EQ(world.Quads()[0].words[27], static_cast<uint32_t>(alpha)); }
    }
    // Idle afterwards: the last alpha stays, and a risen slot keeps drawing.
    world.ForgetCalls();
    EXPECT_EQ(world.Update(), 0u);
    EXPECT_EQ(world.Alpha(slot), c.alphas.back());
    EXPECT_EQ(world.Quads().size(), c.alphas.back() > 0 ? 1u : 0u);
}

const FadeCase kFades[] = {
    {"AFallOf4At255", 255.0f, false, {191, 127, 63, 0}},
    {"ARiseOf4At255", 255.0f, true, {63, 127, 191, 255}},
    {"AFallOf1DrawsNothing", 255.0f, false, {0}},
    {"ARiseOf1IsOpaqueOnItsFirstTick", 255.0f, true, {255}},
    {"AFallOf3At200", 200.0f, false, {133, 66, 0}},
    {"ARiseOf7At100", 100.0f, true, {14, 28, 42, 57, 71, 85, 255}},
    // 255/25 = 10.2 is a little above as a single, and 10.2 x 5 rounds to 51
    // as a single product (50.99... as a double).
    {"AFallOf25RoundsEachProductToSingle", 255.0f, false, {244, 234, 224, 214, 204, 193, 183, 173, 163,
                                                           153, 142, 132, 122, 112, 102, 91,  81,  71,
                                                           61,  51,  40,  30,  20,  10,  0}},
    // 200/24 is a little below as a single: tick 15 shows 124, not 125.
    {"ARiseOf24KeepsTheSingleQuotient", 200.0f, true, {8,   16,  25,  33,  41,  50,  58,  66,  75,  83,  91,  100,
                                                       108, 116, 124, 133, 141, 150, 158, 166, 175, 183, 191, 255}},
    {"ANaNScaleGivesTheLowestWordAndDrawsNothing",
     std::numeric_limits<float>::quiet_NaN(),
     false,
     {kNaNAlpha, kNaNAlpha, kNaNAlpha, kNaNAlpha}},
    {"ANaNScaleStillEndsARiseOpaque",
     std::numeric_limits<float>::quiet_NaN(),
     true,
     {kNaNAlpha, kNaNAlpha, kNaNAlpha, 255}},
    {"AHugeScaleSaturatesUntilTheLastTick", 1.0e10f, false, {kSaturated, kSaturated, kSaturated, 0}},
};

INSTANTIATE_TEST_SUITE_P(Fades, FadeAlphas, testing::Combine(testing::ValuesIn(kFades), testing::Values(0u, 1u)),
                         [](const testing::TestParamInfo<std::tuple<FadeCase, uint32_t>>& info) {
                             return std::string(std::get<0>(info.param).name) + "OnSlot" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace overlay_quads_test
