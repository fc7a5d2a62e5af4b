// The blend and morph routines against the host models of their formulas, bit
// for bit: every layout with 1, 2 and 4 influences, a count of 0 taken as 1,
// denormal weights and products flushed, the choosers, the morphs with up to
// seven targets, and runs across the top of the 4 GiB window.
#include "skinning_world.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace skinning_test;

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

struct LayoutCase {
    uint32_t code1, code2, influences;
    ConstantSet set;
};

std::vector<LayoutCase> LayoutCases() {
    std::vector<LayoutCase> cases;
    const std::pair<uint32_t, uint32_t> codes[] = {{5, 6}, {5, 7}, {5, 8}, {9, 6}, {10, 6}};
    for (const auto& [code1, code2] : codes)
        for (uint32_t influences : {1u, 2u, 4u})
            for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled})
                cases.push_back({code1, code2, influences, set});
    return cases;
}

class BlendLayoutTest : public testing::TestWithParam<LayoutCase> {};

// The job's stream-2 destination is set even where the layout has no stream
// 2: nothing may be written there, nor past the last vertex of either stream.
TEST_P(BlendLayoutTest, EveryOutputWordIsTheHostModels) {
    const LayoutCase& c = GetParam();
    SkinningWorld world(c.set);
    constexpr uint32_t kVertices = 5;
    const SkinData d = MakeSkinData(c.code1 * 31 + c.code2 * 7 + c.influences, c.code1, c.code2, kVertices,
                                    std::vector<uint32_t>(kVertices, c.influences));
    world.WriteSkinInputs(d, SkinningWorld::Block(0), SkinningWorld::Block(1));
    world.WriteSkinJob(kJob, d, SkinningWorld::Block(0), SkinningWorld::Block(1), kOut1, kOut2);
    world.Fill(kOut1, 0x400);
    world.Fill(kOut2, 0x400);

    world.Call(&sub_8258BCD8, {kJob});

    const SkinResult expected = HostSkin(d, world.K());
    const size_t n1 = expected.out1.size(), n2 = expected.out2.size();
    ASSERT_EQ(n1, kVertices * FirstVectors(c.code1));
    EXPECT_EQ(world.ReadVecs(kOut1, n1), expected.out1);
    EXPECT_EQ(world.ReadVecs(kOut2, n2), expected.out2);
    EXPECT_EQ(world.ReadVecs(kOut1 + 16 * static_cast<uint32_t>(n1), 1)[0], (Vec{kFill, kFill, kFill, kFill}));
    EXPECT_EQ(world.ReadVecs(kOut2 + 16 * static_cast<uint32_t>(n2), 1)[0], (Vec{kFill, kFill, kFill, kFill}));
    EXPECT_EQ(world.last_.fp_control & ::guest::kFlushBits, ::guest::kFlushBits) << "vector code leaves them set";
}

INSTANTIATE_TEST_SUITE_P(Layouts, BlendLayoutTest, testing::ValuesIn(LayoutCases()),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             const LayoutCase& c = info.param;
                             return "Code" + std::to_string(c.code1) + "With" + std::to_string(c.code2) + "Influences" +
                                    std::to_string(c.influences) + SetName(c.set);
                         });

// A vertex whose count is 0 takes one influence, and the next vertex's
// influences start after that record.
TEST(BlendCounts, ACountOfZeroTakesOneInfluenceAndItsRecord) {
    SkinningWorld world(ConstantSet::kScrambled);
    const SkinData d = MakeSkinData(77, 5, 7, 4, {0, 2, 0, 1});
    world.WriteSkinInputs(d, SkinningWorld::Block(0), SkinningWorld::Block(1));
    world.WriteSkinJob(kJob, d, SkinningWorld::Block(0), SkinningWorld::Block(1), kOut1, kOut2);
    world.Call(&sub_8258BCD8, {kJob});
    const SkinResult expected = HostSkin(d, world.K());
    EXPECT_EQ(world.ReadVecs(kOut1, 4), expected.out1);
    EXPECT_EQ(world.ReadVecs(kOut2, 4), expected.out2);

    SkinData one = d;
    one.counts = {1, 2, 1, 1};
    EXPECT_EQ(HostSkin(one, world.K()).out1, expected.out1) << "the model's 0 is a 1";
}

// With the flush bits clear on entry: a denormal weight lane reads as 0, and
// a product below the normal range is flushed, where the plain arithmetic
// would keep both.
TEST(BlendFlush, DenormalWeightsAndProductsAreZero) {
    SkinningWorld world(ConstantSet::kPlausible);
    SkinData d = MakeSkinData(5, 5, 7, 1, {1});
    d.palette.assign(4, Vec{});
    for (uint32_t r = 0; r < 4; ++r) d.palette[r][r] = W(1.0f);  // identity
    d.bones = {0};
    d.records = {{0x00000001u, W(1.0f), 0x807FFFFFu, W(0x1p-100f)}};
    d.source1 = {{W(1.0f), W(2.0f), W(3.0f), W(0x1p-30f)}};
    d.source2 = {{0x00400000u, W(0.5f), W(0.25f), W(7.0f)}};
    world.WriteSkinInputs(d, SkinningWorld::Block(0), SkinningWorld::Block(1));
    world.WriteSkinJob(kJob, d, SkinningWorld::Block(0), SkinningWorld::Block(1), kOut1, kOut2);
    world.Call(&sub_8258BCD8, {kJob}, /*flush_bits_set=*/false);

    const SkinResult expected = HostSkin(d, world.K());
    EXPECT_EQ(world.ReadVecs(kOut1, 1), expected.out1);
    EXPECT_EQ(world.ReadVecs(kOut2, 1), expected.out2);
    EXPECT_EQ(world.ReadVecs(kOut1, 1)[0], (Vec{0, W(2.0f), 0, 0}));
    // The direction's x is denormal and reads as 0; its w lane takes row 3's
    // three-lane dot product, 0; the negative denormal weight gives -0, and
    // K's +0 plus -0 is +0.
    EXPECT_EQ(world.ReadVecs(kOut2, 1)[0], (Vec{0, W(0.5f), 0, 0}));
}

// Skinning with one influence of weight (1, 1, 1, 1) and the identity gives
// K + the source position.
TEST(BlendEdges, OneUnitInfluenceAndTheIdentityGiveKPlusThePosition) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SkinningWorld world(set);
        SkinData d = MakeSkinData(9, 5, 6, 3, {1, 1, 1});
        d.palette.assign(4, Vec{});
        for (uint32_t r = 0; r < 4; ++r) d.palette[r][r] = W(1.0f);
        d.bones.assign(3, 0);
        d.records.assign(3, Vec{W(1.0f), W(1.0f), W(1.0f), W(1.0f)});
        world.WriteSkinInputs(d, SkinningWorld::Block(0), SkinningWorld::Block(1));
        world.WriteSkinJob(kJob, d, SkinningWorld::Block(0), SkinningWorld::Block(1), kOut1, 0);
        world.Call(&sub_8258BCD8, {kJob});
        const Vec k = world.K();
        for (uint32_t v = 0; v < 3; ++v) {
            Vec sum;
            for (int l = 0; l < 4; ++l) sum[l] = W(F(k[l]) + F(d.source1[v][l]));
            EXPECT_EQ(world.ReadVecs(kOut1 + 16 * v, 1)[0], sum) << SetName(set) << " vertex " << v;
        }
    }
}

// Any pair of codes but 5 with 6, 7 or 8, 9 and 10 computes nothing.
TEST(BlendChooser, OtherCodesComputeNothing) {
    const std::pair<uint32_t, uint32_t> codes[] = {{5, 5}, {5, 9}, {4, 6}, {6, 7}, {11, 7}, {0, 0}, {0xFFFFFFFFu, 6}};
    for (const auto& [code1, code2] : codes) {
        SkinningWorld world;
        SkinData d = MakeSkinData(3, 5, 8, 4, {2, 2, 2, 2});
        world.WriteSkinInputs(d, SkinningWorld::Block(0), SkinningWorld::Block(1));
        d.code1 = code1;
        d.code2 = code2;
        world.WriteSkinJob(kJob, d, SkinningWorld::Block(0), SkinningWorld::Block(1), kOut1, kOut2);
        world.Fill(kOut1, 0x100);
        world.Fill(kOut2, 0x100);
        world.Call(&sub_8258BCD8, {kJob});
        for (uint32_t i = 0; i < 0x100; i += 4) {
            ASSERT_EQ(world.Word(kOut1 + i), kFill) << code1 << "/" << code2;
            ASSERT_EQ(world.Word(kOut2 + i), kFill) << code1 << "/" << code2;
        }
    }
}

// A part without a stream-2 size has destination 0: the blend writes its
// points and nothing at guest address 0.
TEST(BlendEdges, NoStreamTwoDestinationWritesNothingAtZero) {
    SkinningWorld world;
    const SkinData d = MakeSkinData(21, 5, 8, 3, {2, 1, 3});
    world.WriteSkinInputs(d, SkinningWorld::Block(0), SkinningWorld::Block(1));
    world.WriteSkinJob(kJob, d, SkinningWorld::Block(0), SkinningWorld::Block(1), kOut1, 0);
    world.Fill(0, 0x100, 0x3C3C3C3Cu);
    world.Call(&sub_8258BCD8, {kJob});
    EXPECT_EQ(world.ReadVecs(kOut1, 3), HostSkin(d, world.K()).out1);
    for (uint32_t i = 0; i < 0x100; i += 4) ASSERT_EQ(world.Word(i), 0x3C3C3C3Cu) << "guest " << i;
}

// The sources end at the top of the window; a destination runs over it into
// the bottom: every vector is read and lands where the addresses wrap to.
TEST(BlendWindow, SourcesAtTheTopAndADestinationWrappingToTheBottom) {
    SkinningWorld world;
    const SkinData d = MakeSkinData(31, 10, 6, 2, {2, 3});
    const SkinResult expected = HostSkin(d, world.K());
    constexpr uint32_t kSource = 0xFFFFFFA0u;  // 2 x 48 bytes, to the last byte
    world.WriteSkinInputs(d, kSource, SkinningWorld::Block(1));
    world.WriteSkinJob(kJob, d, kSource, SkinningWorld::Block(1), kOut1, 0);
    world.Call(&sub_8258BCD8, {kJob});
    EXPECT_EQ(world.ReadVecs(kOut1, 6), expected.out1);

    constexpr uint32_t kWrapped = 0xFFFFFFD0u;
    world.WriteSkinInputs(d, SkinningWorld::Block(0), SkinningWorld::Block(1));
    world.WriteSkinJob(kJob, d, SkinningWorld::Block(0), SkinningWorld::Block(1), kWrapped, 0);
    world.Call(&sub_8258BCD8, {kJob});
    std::vector<Vec> got = world.ReadVecs(kWrapped, 3);
    const std::vector<Vec> low = world.ReadVecs(0, 3);
    got.insert(got.end(), low.begin(), low.end());
    EXPECT_EQ(got, expected.out1);
}

struct MorphCase {
    uint32_t code, targets;
    ConstantSet set;
};

std::vector<MorphCase> MorphCases() {
    std::vector<MorphCase> cases;
    for (uint32_t code : {6u, 7u, 8u})
        for (uint32_t targets : {0u, 1u, 3u, 7u})
            for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled})
                cases.push_back({code, targets, set});
    return cases;
}

class MorphTest : public testing::TestWithParam<MorphCase> {};

// Each target's own stream-2 data (not the base's, as the preparation leaves
// it), so that the stream-2 morph shows.
TEST_P(MorphTest, EveryOutputWordIsTheHostModels) {
    const MorphCase& c = GetParam();
    SkinningWorld world(c.set);
    constexpr uint32_t kVertices = 6;
    const MorphData d = MakeMorphData(c.code * 13 + c.targets, c.code, kVertices, c.targets);
    world.WriteMorphJob(kJob, d, kOut1, kOut2);
    world.Fill(kOut1, 0x400);
    world.Fill(kOut2, 0x400);

    world.Call(&sub_8258BD28, {kJob});

    const SkinResult expected = HostMorph(d, world.K34());
    EXPECT_EQ(world.ReadVecs(kOut1, kVertices), expected.out1);
    EXPECT_EQ(world.ReadVecs(kOut2, expected.out2.size()), expected.out2);
    EXPECT_EQ(world.ReadVecs(kOut1 + 16 * kVertices, 1)[0], (Vec{kFill, kFill, kFill, kFill}));
    EXPECT_EQ(world.ReadVecs(kOut2 + 16 * static_cast<uint32_t>(expected.out2.size()), 1)[0],
              (Vec{kFill, kFill, kFill, kFill}));
    if (c.targets == 0) {
        EXPECT_EQ(world.ReadVecs(kOut1, kVertices), d.base1) << "no target: an exact copy";
        EXPECT_EQ(world.ReadVecs(kOut2, d.base2.size()), d.base2);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, MorphTest, testing::ValuesIn(MorphCases()),
                         [](const testing::TestParamInfo<MorphCase>& info) {
                             return "Code" + std::to_string(info.param.code) + "Targets" +
                                    std::to_string(info.param.targets) + SetName(info.param.set);
                         });

// Weights of 0 leave x, y and z of stream 1 the base's; the fourth lane moves
// by K34 times the target's difference.
TEST(MorphEdges, ZeroWeightsMoveOnlyTheFourthLane) {
    SkinningWorld world(ConstantSet::kScrambled);
    MorphData d = MakeMorphData(41, 6, 4, 2);
    d.weights = {0, 0};
    world.WriteMorphJob(kJob, d, kOut1, kOut2);
    world.Call(&sub_8258BD28, {kJob});
    const float c = F(world.K34());
    ASSERT_NE(c, 0.0f);
    for (uint32_t v = 0; v < 4; ++v) {
        const Vec got = world.ReadVecs(kOut1 + 16 * v, 1)[0];
        for (int l = 0; l < 3; ++l) EXPECT_EQ(got[l], d.base1[v][l]) << "vertex " << v << " lane " << l;
        float w = F(d.base1[v][3]);
        for (int i = 0; i < 2; ++i) w = w + c * (F(d.targets1[i][v][3]) - F(d.base1[v][3]));
        EXPECT_EQ(got[3], W(w)) << "vertex " << v;
    }
}

// A count above 7 morphs the seven targets the job holds, nothing more: the
// words after the seventh target and weight are not a target.
TEST(MorphEdges, ACountAboveSevenMorphsSeven) {
    SkinningWorld world;
    const MorphData d = MakeMorphData(51, 7, 3, 7);
    world.WriteMorphJob(kJob, d, kOut1, kOut2);
    world.WriteVecs(SkinningWorld::Block(20), std::vector<Vec>(3, Vec{W(100.0f), W(100.0f), W(100.0f), W(100.0f)}));
    world.image_.Write<uint32_t>(kJob + mj::kTargets1 + 4 * 7, SkinningWorld::Block(20));
    world.image_.Write<uint32_t>(kJob + mj::kWeights + 4 * 7, W(1.0f));
    const SkinResult expected = HostMorph(d, world.K34());
    for (uint32_t count : {8u, 0xFFFFFFFFu}) {
        world.image_.Write<uint32_t>(kJob + mj::kTargetCount, count);
        world.Call(&sub_8258BD28, {kJob});
        EXPECT_EQ(world.ReadVecs(kOut1, 3), expected.out1) << count;
        EXPECT_EQ(world.ReadVecs(kOut2, 3), expected.out2) << count;
    }
}

// A morph of code 7 or 8 with no stream-2 destination copies and morphs
// stream 1 and writes nothing at guest address 0.
TEST(MorphEdges, NoStreamTwoDestinationWritesNothingAtZero) {
    for (uint32_t code : {7u, 8u}) {
        SkinningWorld world;
        const MorphData d = MakeMorphData(61, code, 4, 2);
        world.WriteMorphJob(kJob, d, kOut1, 0);
        world.Fill(0, 0x100, 0x3C3C3C3Cu);
        world.Call(&sub_8258BD28, {kJob});
        EXPECT_EQ(world.ReadVecs(kOut1, 4), HostMorph(d, world.K34()).out1) << code;
        for (uint32_t i = 0; i < 0x100; i += 4) ASSERT_EQ(world.Word(i), 0x3C3C3C3Cu) << code << ": guest " << i;
    }
}

// Codes other than 6, 7 and 8 morph nothing.
TEST(MorphEdges, OtherCodesComputeNothing) {
    for (uint32_t code : {0u, 5u, 9u, 0xFFFFFFFFu}) {
        SkinningWorld world;
        const MorphData d = MakeMorphData(71, 6, 4, 2);
        world.WriteMorphJob(kJob, d, kOut1, kOut2);
        world.image_.Write<uint32_t>(kJob + mj::kCode, code);
        world.Fill(kOut1, 0x80);
        world.Call(&sub_8258BD28, {kJob});
        for (uint32_t i = 0; i < 0x80; i += 4) ASSERT_EQ(world.Word(kOut1 + i), kFill) << code;
    }
}

// A base at the top of the window, then a destination wrapping to the
// bottom.
TEST(MorphWindow, ABaseAtTheTopAndADestinationWrappingToTheBottom) {
    SkinningWorld world;
    const MorphData d = MakeMorphData(81, 6, 4, 3);
    const SkinResult expected = HostMorph(d, world.K34());
    world.WriteMorphJob(kJob, d, kOut1, 0);
    world.WriteVecs(0xFFFFFFC0u, d.base1);
    world.image_.Write<uint32_t>(kJob + mj::kBase1, 0xFFFFFFC0u);
    world.Call(&sub_8258BD28, {kJob});
    EXPECT_EQ(world.ReadVecs(kOut1, 4), expected.out1);

    world.WriteMorphJob(kJob, d, 0xFFFFFFE0u, 0);
    world.Call(&sub_8258BD28, {kJob});
    std::vector<Vec> got = world.ReadVecs(0xFFFFFFE0u, 2);
    const std::vector<Vec> low = world.ReadVecs(0, 2);
    got.insert(got.end(), low.begin(), low.end());
    EXPECT_EQ(got, expected.out1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
