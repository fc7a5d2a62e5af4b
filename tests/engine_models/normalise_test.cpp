// The load's weight normalisation of skinned parts: each vertex's first k - 1
// records quantised (trunc(fma(v, Fa, Fb)) taken back as unsigned, times
// Fc), its last record the complement of their sums; a vertex without
// influences skipped. Cases with their values on the plausible set (Fa 2, Fb
// 0.5, Fc 0.001, Fu 1, Fz 0), and every case against the host model on both
// sets.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host_model.h"
#include "model_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_models_test;

struct NormaliseCase {
    std::string name;
    std::vector<uint32_t> counts;
    std::vector<std::array<float, 4>> records;
    // The records' floats after the load on the plausible set.
    std::vector<std::array<float, 4>> plausible;
};

mf::ModelPlan OneSkinnedPart(const NormaliseCase& c) {
    mf::ModelPlan plan;
    mf::PartPlan part;
    part.kind = model::kKindSkinned;
    part.list0 = {mf::EntryPlan{}};
    mf::WeightPlan weights;
    weights.counts = c.counts;
    for (const auto& r : c.records) weights.records.push_back(mf::WeightRecord(r[0], r[1], r[2], r[3]));
    weights.bones.assign(c.records.size(), 0);
    part.weights = weights;
    plan.parts = {part};
    return plan;
}

// The plausible set's quantisation of v: trunc(2v + 0.5) * 0.001.
constexpr float kStep = 0.001f;

const NormaliseCase kCases[] = {
    {"TruncationTowardZero",
     {3},
     {{0.6f, 1.2f, 0.2f, 7.0f}, {-0.6f, -1.4f, 0.24f, 8.0f}, {9.0f, 9.0f, 9.0f, 9.0f}},
     // 2v + 0.5: 1.7 -> 1, 2.9 -> 2, 0.9 -> 0; -0.7 -> 0 (toward zero, not -1), -2.3 -> -2, 0.98 -> 0.
     {{1 * kStep, 2 * kStep, 0.0f, 7.0f},
      {0.0f, 4294967294.0f * kStep, 0.0f, 8.0f},
      {1.0f - (1 * kStep + 0.0f), 1.0f - (2 * kStep + 4294967294.0f * kStep), 1.0f - 0.0f, 9.0f}}},
    {"NegativeIntegersComeBackUnsigned",
     {2},
     {{-3.0f, -1000.0f, -0.75f, 1.0f}, {0.0f, 0.0f, 0.0f, 2.0f}},
     // -5.5 -> -5, -1999.5 -> -1999, -1 -> -1: as unsigned 2^32 - 5, 2^32 - 1999, 2^32 - 1.
     {{4294967291.0f * kStep, 4294965297.0f * kStep, 4294967295.0f * kStep, 1.0f},
      {1.0f - 4294967291.0f * kStep, 1.0f - 4294965297.0f * kStep, 1.0f - 4294967295.0f * kStep, 2.0f}}},
    {"OneInfluenceGetsTheComplementOfZero",
     {1},
     {{0.3f, 0.4f, 0.5f, 0.25f}},
     {{1.0f, 1.0f, 1.0f, 0.25f}}},
    {"NegativeLastWeight",
     {3},
     {{400.0f, 0.1f, 0.2f, 0.0f}, {400.0f, 0.3f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
     // 800.5 -> 800 twice: 0.8 + 0.8 > 1.
     {{800 * kStep, 0.0f, 0.0f, 0.0f},
      {800 * kStep, 1 * kStep, 0.0f, 0.0f},
      {1.0f - (800 * kStep + 800 * kStep), 1.0f - (0.0f + 1 * kStep), 1.0f, 0.0f}}},
    {"VerticesFollowEachOther",
     {2, 1},
     {{1.0f, 1.0f, 1.0f, 3.0f}, {5.0f, 5.0f, 5.0f, 4.0f}, {6.0f, 6.0f, 6.0f, 5.0f}},
     {{2 * kStep, 2 * kStep, 2 * kStep, 3.0f}, {1.0f - 2 * kStep, 1.0f - 2 * kStep, 1.0f - 2 * kStep, 4.0f},
      {1.0f, 1.0f, 1.0f, 5.0f}}},
    // qel-fix: the vertex of no influence is skipped; the title wrote its
    // "last record", the one before it: vertex 0's last, with 1 - 0.
    {"VertexWithoutInfluencesIsSkipped",
     {2, 0, 1},
     {{1.0f, 1.0f, 1.0f, 3.0f}, {5.0f, 5.0f, 5.0f, 4.0f}, {6.0f, 6.0f, 6.0f, 5.0f}},
     {{2 * kStep, 2 * kStep, 2 * kStep, 3.0f}, {1.0f - 2 * kStep, 1.0f - 2 * kStep, 1.0f - 2 * kStep, 4.0f},
      {1.0f, 1.0f, 1.0f, 5.0f}}},
};

std::string CaseName(const testing::TestParamInfo<NormaliseCase>& info) { return info.param.name; }

std::vector<std::array<uint32_t, 4>> Records(const test_support::GuestImage& image, uint32_t count,
                                             uint32_t model_address) {
    const uint32_t part = image.Read<uint32_t>(model_address + model::kParts);
    const uint32_t table = image.Read<uint32_t>(part + model::kPartWeights);
    const uint32_t records = image.Read<uint32_t>(table + model::kWeightRecords);
    std::vector<std::array<uint32_t, 4>> out(count);
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t c = 0; c < 4; ++c) out[i][c] = image.Read<uint32_t>(records + 16 * i + 4 * c);
    return out;
}

class PlausibleNormalisation : public PlausibleModelWorld, public testing::WithParamInterface<NormaliseCase> {};
class ScrambledNormalisation : public ModelWorld, public testing::WithParamInterface<NormaliseCase> {};

TEST_P(PlausibleNormalisation, GivesTheCasesValues) {
    const NormaliseCase& c = GetParam();
    Write(OneSkinnedPart(c));
    Load();
    ASSERT_NE(Field(model::kLoaded), 0u);
    const auto got = Records(image_, static_cast<uint32_t>(c.records.size()), kModel);
    for (size_t i = 0; i < c.plausible.size(); ++i) {
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(got[i][k], std::bit_cast<uint32_t>(c.plausible[i][k]))
                << "record " << i << " float " << k << ": " << std::bit_cast<float>(got[i][k]) << " for "
                << c.plausible[i][k];
        }
    }
}

// Every case on both sets against the host model's description block.
void AgainstHostModel(const test_support::GuestImage& image, const NormaliseCase& c,
                      const Quantisation& q) {
    const mf::ModelFile file = mf::WriteModelFile(image, kFile, OneSkinnedPart(c));
    HostModel host(image, kFile);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kModel;
    ctx.r4 = kFile;
    ctx.r5 = 0;
    sub_82596920(ctx, image.base());
    const uint32_t B = image.Read<uint32_t>(kModel + model::kDescription);
    const uint32_t D = image.Read<uint32_t>(kModel + model::kPhysical);
    ASSERT_NE(B, 0u);
    host.Build(B, D, q);
    EXPECT_EQ(FirstDifference(Bytes(image, B, file.description_bytes), host.description), -1);
}

TEST_P(PlausibleNormalisation, MatchesTheHostModel) { AgainstHostModel(image_, GetParam(), Constants()); }
TEST_P(ScrambledNormalisation, MatchesTheHostModel) { AgainstHostModel(image_, GetParam(), Constants()); }

INSTANTIATE_TEST_SUITE_P(Weights, PlausibleNormalisation, testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Weights, ScrambledNormalisation, testing::ValuesIn(kCases), CaseName);

}  // namespace QEL_TEST_UNIT
}  // namespace
