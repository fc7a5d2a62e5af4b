// The part drawing's further cases: the visibility test's counting, the
// lighting fill's normalisation under flush-to-zero, and a command list
// refusing at every slot boundary of a part's draw.
#include <gtest/gtest.h>

#include <string>

#include "command_list/checked_slots.h"
#include "drawing_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace drawing_test;

constexpr std::array<float, 16> kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The visible flag holds only for the plausible constants; with scrambled ones the limits differ
// and HostVisible alone gives the answer.
struct VisibleCase {
    std::string name;
    std::array<std::array<float, 4>, 8> corners;
    bool visible;
};
void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.name; }

// Bits 0, 1 and 2 of the corner's index choose the sign of the offset in x, y and z, while w is
// the same for all eight. Corner 5 of Box(0, 0, 0.5, 1) is (0.25, -0.25, 0.75, 1).
std::array<std::array<float, 4>, 8> Box(float x, float y, float z, float w, float half = 0.25f) {
    std::array<std::array<float, 4>, 8> corners{};
    for (uint32_t c = 0; c < 8; ++c)
        corners[c] = {x + (c & 1 ? half : -half), y + (c & 2 ? half : -half), z + (c & 4 ? half : -half), w};
    return corners;
}

std::vector<VisibleCase> VisibleCases() {
    std::vector<VisibleCase> cases = {
        {"InsideTheView", Box(0, 0, 0.5f, 1), true},
        {"AllPastTheRight", Box(3, 0, 0.5f, 1), false},
        {"AllPastTheLeft", Box(-3, 0, 0.5f, 1), false},
        {"AllAboveTheTop", Box(0, 3, 0.5f, 1), false},
        {"AllBelowTheBottom", Box(0, -3, 0.5f, 1), false},
        {"AllBeforeTheNearPlane", Box(0, 0, -2, 1), false},
        {"AllBehindTheEye", Box(0, 0, 0.5f, -1), false},
        {"StraddlingTheRightEdge", Box(1, 0, 0.5f, 1), true},
    };
    // Seven corners past the right give a count of 7; only a full 8 hides the part.
    VisibleCase one{"OneCornerInside", Box(3, 0, 0.5f, 1), true};
    one.corners[5] = {0, 0, 0.5f, 1};
    cases.push_back(one);
    // Four corners add 1 and four subtract 1, so the count ends at 0 and the part stays visible
    // although no corner is inside the view.
    VisibleCase split{"PastTheRightAndTheLeft", Box(3, 0, 0.5f, 1), true};
    for (uint32_t c = 0; c < 4; ++c) split.corners[c] = {-3, 0, 0.5f, 1};
    cases.push_back(split);
    // Behind the eye the projection is scaled by K1: with the plausible K1
    // = 1, x / w of a corner at x = -3, w = -1 is 3, past the right.
    VisibleCase behind{"SevenBehindTheEyeOneInFront", Box(-3, 0, 0.5f, -1), true};
    // The corner in front keeps both counts at 7, the one for the right side and the one for
    // behind the eye. Without it each would reach 8 and the part would be hidden.
    behind.corners[0] = {0, 0, 0.5f, 1};
    cases.push_back(behind);
    return cases;
}

class PartVisibility : public testing::TestWithParam<std::tuple<VisibleCase, ConstantSet>> {};

TEST_P(PartVisibility, CountsTheCornersByEachSide) {
    const auto& [c, set] = GetParam();
    DrawingWorld world(set);
    for (uint32_t corner = 0; corner < 8; ++corner)
        for (uint32_t i = 0; i < 4; ++i)
            world.image().Write<uint32_t>(world.Part(0) + model::kPartCorners + 16 * corner + 4 * i,
                                          F(c.corners[corner][i]));
    // With both matrices the identity, the stored corners are already the projected coordinates,
    // so each case's numbers can be compared with the limits directly.
    WriteMatrix(world, kMatrixA, kIdentityMatrix);
    WriteMatrix(world, kMatrixB, kIdentityMatrix);
    const PPCContext ctx = world.Run(&sub_825951E0, {kModel, kMatrixA, kMatrixB, 0});
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), HostVisible(world, kIdentityMatrix, 0) ? 1u : 0u);
    if (set == ConstantSet::kPlausible) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.visible ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Model, PartVisibility,
                         testing::Combine(testing::ValuesIn(VisibleCases()),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// The product is B x A: a part visible only through B's move then A's scale.
TEST(PartVisibilityOrder, TheBoxIsTakenThroughBThenA) {
    DrawingWorld world;
    // B moves by 1.5 in x, A halves x: visible (0.75 +- 0.125); A then B
    // would be outside (1.5 +- 0.125).
    WriteMatrix(world, kMatrixA, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Points are row vectors, so the move sits in the fourth row, at word 12. The fixture's
    // corners at x = +-0.25 go to 1.25 and 1.75, then halve to 0.625 and 0.875.
    WriteMatrix(world, kMatrixB, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5f, 0, 0, 1});
    EXPECT_EQ(static_cast<uint32_t>(world.Run(&sub_825951E0, {kModel, kMatrixA, kMatrixB, 0}).r3), 1u);
    EXPECT_EQ(static_cast<uint32_t>(world.Run(&sub_825951E0, {kModel, kMatrixB, kMatrixA, 0}).r3), 0u);
}

struct FillCase {
    std::string name;
    std::array<float, 4> vector;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class LightingFill : public testing::TestWithParam<FillCase> {};

// Compares words bit for bit with HostFill, which repeats the arithmetic under the same
// flush-to-zero rules; a host result computed in the default mode would differ for the denormal
// cases.
TEST_P(LightingFill, NormalisesWithFlushToZeroAndCopiesTheBlocks) {
    const FillCase& c = GetParam();
    DrawingWorld world;
    // The case's vector as the first of the three and the fifth of the eight.
    for (const uint32_t at : {model::kLightVectors, model::kLightMore + 64})
        for (uint32_t i = 0; i < 4; ++i) world.image().Write<uint32_t>(at + 4 * i, F(c.vector[i]));
    constexpr uint32_t kOut = kScratch + 0x00130000u;
    // The output area is painted for 160 words, 20 more than the fill writes, so that an overrun
    // changes a known pattern.
    for (uint32_t w = 0; w < 4 * 40; ++w) world.image().Write<uint32_t>(kOut + 4 * w, Pattern(kOut + 4 * w));
    PPCContext ctx = world.Run(&sub_8258B980, {kOut});
    const std::vector<uint32_t> want = HostFill(world);
    // The size is asserted first because the loop below takes its bound from the host's list.
    ASSERT_EQ(want.size(), 4u * md::lighting::kRegisters);
    for (uint32_t w = 0; w < want.size(); ++w)
        EXPECT_EQ(world.image().Read<uint32_t>(kOut + 4 * w), want[w]) << "register c" << 5 + w / 4 << " word " << w % 4;
    EXPECT_EQ(world.image().Read<uint32_t>(kOut + 4 * 140), Pattern(kOut + 4 * 140)) << "nothing past c39";
    (void)ctx;
}

// The squares of 1e-20 are 1e-40, below the smallest normal float, so that vector counts as zero
// although its components are normal. The large case sums to 1.4e37, still within float range.
// Beside a normal 2, the denormals become 0 and y becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Model, LightingFill,
    testing::Values(FillCase{"AThreeFourFiveVector", {3, 0, 4, 7}}, FillCase{"AZeroVectorKeepsNoW", {0, 0, 0, 9}},
                    FillCase{"NegativeZerosAreZero", {-0.0f, 0, -0.0f, 1}},
                    FillCase{"DenormalComponentsFlushToTheZeroVector", {1e-40f, -2e-40f, 3e-41f, 1}},
                    FillCase{"ADenormalBesideANormal", {1e-40f, 2, 0, 1e-39f}},
                    FillCase{"SquaresThatFlushToZero", {1e-20f, 1e-20f, 0, 1}},
                    FillCase{"LargeComponents", {1e18f, -3e18f, 2e18f, 4}}),
    [](const auto& info) { return info.param.name; });

TEST(LightingFillValues, AThreeFourVectorIsAUnitVectorScaledW) {
    DrawingWorld world;
    constexpr uint32_t kOut = kScratch + 0x00130000u;
    world.Run(&sub_8258B980, {kOut});
    // The fixture's first vector is (3, 0, 4, 2): about (0.6, 0, 0.8, 0.4).
    EXPECT_NEAR(AsFloat(world.image().Read<uint32_t>(kOut)), 0.6f, 1e-6f);
    EXPECT_NEAR(AsFloat(world.image().Read<uint32_t>(kOut + 8)), 0.8f, 1e-6f);
    // The fourth word takes no part in the length but is scaled by it as well: 2 / 5 is 0.4.
    EXPECT_NEAR(AsFloat(world.image().Read<uint32_t>(kOut + 12)), 0.4f, 1e-6f);
    // The second, (0, 0, 0, 5), is the zero vector: all four words 0.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(world.image().Read<uint32_t>(kOut + 16 + 4 * i), 0u);
}

// A list whose capacity ends at each slot boundary of a part's whole draw:
// nothing is queued, nothing written at guest 0 and no chunk left open,
// until the capacity holds the whole draw.
struct FullCase {
    std::string name;
    bool simple_recorder;
};
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class FullCommandList : public testing::TestWithParam<FullCase> {};

// First measures the draw on the host, then repeats it with every capacity up to one slot beyond
// that size. Kind 1 with a wait handle and an entry with two textures bring the optional commands
// into the sequence.
TEST_P(FullCommandList, RefusingAtEverySlotQueuesNothing) {
    PartPlan p;
    EntryPlan e;
    e.textures = 2;
    e.tracks = {2, -1, 5, -1};
    p.list0 = {EntryPlan{}, e};
    p.kind = 1;
    p.wait_handle = 0x77;
    uint32_t slots = 0;
    {
        DrawingWorld world;
        world.WriteParts({p});
        const Expected all = GetParam().simple_recorder ? HostRecordSimple(world, {0, 0, 0, 1})
                                                        : HostRecord(world, {0, 0, kPixelVector, kRange});
        // A slot is 16 bytes, so the distance from the start of the storage to the predicted end
        // gives the number of slots used.
        slots = (all.end - test_support::kListStorage) / 16;
        ASSERT_GT(slots, 20u);
    }
    command_list::ResetRecorderReportsForTest();
    for (uint32_t capacity = 1; capacity <= slots + 1; ++capacity) {
        // A new world for each capacity gives every run an untouched list, queue and pattern;
        // leftovers of an earlier refusal would otherwise hide or fake a failure.
        DrawingWorld world;
        world.WriteParts({p});
        world.SetCapacity(capacity);
        if (GetParam().simple_recorder) {
            world.Run(&sub_82596D48, {kModel, kMatrixA, kMatrixB, 0, 0, 0, 1});
        } else {
            world.Run(&sub_82596B18, {kModel, kMatrixA, kMatrixB, 0, 0, kPixelVector, kRange});
        }
        // A capacity equal to the draw's size is still refused. If the draw takes 40 slots,
        // capacities 1 to 40 queue nothing and 41 queues one call, which agrees with the used
        // count having to stay below the capacity.
        EXPECT_EQ(world.queued().size(), capacity > slots ? 1u : 0u) << "capacity " << capacity;
        EXPECT_EQ(world.image().Read<uint32_t>(command_list::kOpenChunkCount), 0u) << "capacity " << capacity;
        EXPECT_LT(world.image().Read<uint32_t>(world.list() + command_list::kUsed), capacity);
        // The fixture painted these low addresses, so a store through a zero or small pointer
        // shows as a changed word. One report per capacity is enough, hence the break.
        for (uint32_t at = 0; at < 0x2000; at += 4)
            if (world.image().Read<uint32_t>(at) != Pattern(at)) {
                ADD_FAILURE() << "capacity " << capacity << ": guest address 0x" << std::hex << at << " written";
                break;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Model, FullCommandList,
                         testing::Values(FullCase{"Record", false}, FullCase{"RecordSimple", true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
