// RaceLights::Update and RaceLights::PublishDirectional: the fixed vector,
// the directional records published in order to slots 0, 1, 2, the
// direction normalised by one refined reciprocal square root (w scaled with
// the rest, zeros for a zero length, denormals flushed), the colours copied
// bit for bit, and a golden of set-up then update on the plausible words.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "lights_fixture.h"

namespace lights_test {
namespace {
namespace QEL_TEST_UNIT {

namespace k = race_lights::constants;
namespace kind = race_lights::kind;

// The published direction worked from the normalisation's definition: the
// squared length as ((0 + z z) + (y y + x x)), y0 = 1 / sqrt(L) with the root
// rounded, one Newton-Raphson step in the stated order, every lane times y1;
// zeros for a zero length. Only for inputs whose steps stay normal.
Words Normalised(float x, float y, float z, float w) {
    const float length = (0.0f + z * z) + (y * y + x * x);
    if (length == 0.0f) return {0, 0, 0, 0};
    const float root = std::sqrt(length);
    const float y0 = 1.0f / root;
    const float half_length = 0.5f * length;
    const float square = y0 * y0;
    const float scaled = square * half_length;
    const float offset = scaled + -0.5f;
    const float step = offset * y0;
    const float y1 = y0 - step;
    return {F(x * y1), F(y * y1), F(z * y1), F(w * y1)};
}

float Lane(const Words& words, int lane) { return std::bit_cast<float>(words[lane]); }

class LightsUpdate : public LightsTest {
protected:
    Words Published(uint32_t slot) const { return ReadVector(pub::kDirections + 16 * slot); }
    void Publish(const Words& direction, uint32_t slot = 0) {
        WriteLight(0, kind::kDirectional, direction, {1, 2, 3, 4}, {5, 6, 7, 8});
        Call(sub_8215C698, Record(0), slot);
    }
};

TEST_F(LightsUpdate, GoldenOfSetUpThenUpdateOnThePlausibleWords) {
    // The plausible set's words the lights read, as the lights' records name them.
    ASSERT_EQ(test_support::physics::TitleK(k::kNear, ConstantSet::kPlausible), 2.0f);
    ASSERT_EQ(test_support::physics::TitleK(k::kFar, ConstantSet::kPlausible), 60.0f);
    ASSERT_EQ(test_support::physics::TitleK(k::kDirectionalTint, ConstantSet::kPlausible), 0.75f);
    RunSetUp();
    RunUpdate();

    EXPECT_EQ(ReadVector(pub::kFixedVector), (Words{F(0.0f), F(0.0f), F(0.0f), F(1.0f)}));
    const Words directions[3] = {Normalised(60, 2, 60, 1), Normalised(2, 2, 60, 1), Normalised(60, 2, 2, 1)};
    for (uint32_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(Published(slot), directions[slot]) << "slot " << slot;
        EXPECT_EQ(ReadVector(pub::kFirstColours + 16 * slot), (Words{F(0.75f), F(0.75f), F(0.75f), F(1.0f)}));
        EXPECT_EQ(ReadVector(pub::kSecondColours + 16 * slot), (Words{F(1.0f), F(1.0f), F(1.0f), F(1.0f)}));
    }
    // (60, 2, 60) / sqrt(7204) to single precision's refinement.
    EXPECT_NEAR(Lane(Published(0), 0), 60.0 / std::sqrt(7204.0), 2e-7);
    EXPECT_NEAR(Lane(Published(0), 3), 1.0 / std::sqrt(7204.0), 2e-7);

    // The second kind's cone: cos of pi / 8 and of pi / 4, rounded to single.
    for (uint32_t i = 3; i < blk::kRecordCount; ++i)
        EXPECT_EQ(ReadVector(Record(i) + rec::kCone),
                  (Words{F(static_cast<float>(std::cos(0.39269908169872414))),
                         F(static_cast<float>(std::cos(0.7853981633974483))), F(0.0f), F(1.0f)}))
            << "record " << i;
}

class LightsUpdateScrambled : public LightsTest {
protected:
    LightsUpdateScrambled() : LightsTest(ConstantSet::kScrambled) {}
};

TEST_F(LightsUpdateScrambled, FixedVectorIsZeroZeroZeroOneOfTheTitlesWords) {
    RunUpdate();
    EXPECT_EQ(ReadVector(pub::kFixedVector), KVector(k::kZero, k::kZero, k::kZero, k::kOne));
}

TEST_F(LightsUpdate, ScalesWWithTheSameFactorAsTheDirection) {
    Publish({F(3.0f), F(0.0f), F(4.0f), F(2.0f)});
    const Words published = Published(0);
    EXPECT_EQ(published, Normalised(3, 0, 4, 2));
    EXPECT_NEAR(Lane(published, 0), 0.6, 1e-7);
    EXPECT_NEAR(Lane(published, 2), 0.8, 1e-7);
    EXPECT_NEAR(Lane(published, 3), 0.4, 1e-7) << "w is 2 / 5, not reset to one";
}

TEST_F(LightsUpdate, CopiesBothColoursBitForBit) {
    const Words first = {0x00000001u, 0x7F800001u, 0x80000000u, 0xFFC00000u};  // denormal, signalling NaN, -0, NaN
    const Words second = {0x807FFFFFu, 0x7F7FFFFFu, 0x3F800000u, 0x00400000u};
    WriteLight(0, kind::kDirectional, {F(1.0f), F(0.0f), F(0.0f), F(1.0f)}, first, second);
    Call(sub_8215C698, Record(0), 2);
    EXPECT_EQ(ReadVector(pub::kFirstColours + 32), first);
    EXPECT_EQ(ReadVector(pub::kSecondColours + 32), second);
    EXPECT_EQ(ReadVector(pub::kDirections + 32), Normalised(1, 0, 0, 1));
    for (uint32_t slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(Published(slot), (Words{kPoisonWord, kPoisonWord, kPoisonWord, kPoisonWord})) << slot;
        EXPECT_EQ(ReadVector(pub::kFirstColours + 16 * slot),
                  (Words{kPoisonWord, kPoisonWord, kPoisonWord, kPoisonWord}));
    }
}

// Directions whose length is zero, or whose components the vector unit reads
// or makes as zero with flush-to-zero and denormals-are-zero on.
struct DirectionCase {
    const char* name;
    Words direction;
    Words published;
};
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

class PublishedDirection : public LightsUpdate, public testing::WithParamInterface<DirectionCase> {};

TEST_P(PublishedDirection, IsTheFlushedNormalisation) {
    const DirectionCase& c = GetParam();
    Publish(c.direction, 1);
    EXPECT_EQ(Published(1), c.published);
}

constexpr uint32_t kDenormal = 0x00000400u;
constexpr Words kZeros = {0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Table, PublishedDirection,
    testing::Values(
        DirectionCase{"ZeroDirectionPublishesZerosNotAMultipleOfW", {0, 0, 0, F(5.0f)}, kZeros},
        DirectionCase{"NegativeZerosCountAsZeroLength", {0x80000000u, 0x80000000u, 0, F(1.0f)}, kZeros},
        DirectionCase{"DenormalXIsReadAsZero", {kDenormal, F(3.0f), F(4.0f), F(2.0f)}, Normalised(0, 3, 4, 2)},
        DirectionCase{"DenormalLengthIsZero", {kDenormal, kDenormal, kDenormal, F(1.0f)}, kZeros},
        DirectionCase{"SquaresBelowTheNormalRangeAreFlushed",
                      {F(1e-20f), F(1e-20f), F(1e-20f), F(1.0f)},
                      kZeros},
        DirectionCase{"UnitAxisStaysAUnitAxis", {0, F(1.0f), 0, F(1.0f)}, Normalised(0, 1, 0, 1)},
        // x y1 is 1e-40: flush-to-zero makes it zero.
        DirectionCase{"NormalXWhoseProductIsDenormalIsFlushed",
                      {F(1e-30f), F(1e10f), 0, F(1.0f)},
                      Normalised(0, 1e10f, 0, 1)},
        // x y1 would be a normal 5.9e-29: only denormals-are-zero makes it zero.
        DirectionCase{"DenormalXWithASmallLengthIsReadAsZero",
                      {0x00400000u, F(1e-10f), 0, F(1.0f)},
                      Normalised(0, 1e-10f, 0, 1)},
        // (0 + z z) + (y y + x x) is 1 exactly, so y1 is 1; summing the two
        // small squares first would give 1 + 2^-23 and y1 below 1.
        DirectionCase{"SumsTheSquaresZThenYPlusX",
                      {F(1.0f), F(0x1p-12f), F(0x1p-12f), F(1.0f)},
                      {F(1.0f), F(0x1p-12f), F(0x1p-12f), F(1.0f)}}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

struct Publication {
    uint32_t record, slot;
    bool operator==(const Publication&) const = default;
};
void PrintTo(const Publication& p, std::ostream* os) { *os << "record +" << p.record << " to slot " << p.slot; }

TEST_F(LightsUpdate, PublishesOnlyKindOneRecordsNumberedInRecordOrder) {
    std::vector<Publication> publications;
    fakes_.BindBody(rl::fn::kPublishDirectional, [&](PPCContext& ctx, uint8_t*) {
        publications.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)});
        ctx.r4 = 0x77;  // a volatile register the callee may change
    });
    const uint32_t kinds[blk::kRecordCount] = {2, 1, 0, 2, 1, 3, 2, 2, 2, 2, 1};
    for (uint32_t i = 0; i < blk::kRecordCount; ++i) image_.Write<uint32_t>(Record(i) + rec::kKind, kinds[i]);
    RunUpdate();
    EXPECT_EQ(publications, (std::vector<Publication>{{Record(1), 0}, {Record(4), 1}, {Record(10), 2}}));
}

TEST_F(LightsUpdate, SecondKindRecordsAreNeverPublished) {
    RunSetUp();
    for (uint32_t i = 0; i < 3; ++i) image_.Write<uint32_t>(Record(i) + rec::kKind, kind::kSecond);
    RunUpdate();
    const Words poison = {kPoisonWord, kPoisonWord, kPoisonWord, kPoisonWord};
    for (uint32_t slot = 0; slot < pub::kSlots; ++slot) {
        EXPECT_EQ(Published(slot), poison) << "slot " << slot;
        EXPECT_EQ(ReadVector(pub::kFirstColours + 16 * slot), poison);
        EXPECT_EQ(ReadVector(pub::kSecondColours + 16 * slot), poison);
    }
    EXPECT_EQ(ReadVector(pub::kFixedVector), (Words{F(0.0f), F(0.0f), F(0.0f), F(1.0f)}));
}

TEST_F(LightsUpdate, KeepsTheCallersNonVolatileRegistersAndStack) {
    RunSetUp();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kBlock;
    ctx.r29 = 0x2929292929ull;
    ctx.r30 = 0x3030303030ull;
    ctx.r31 = 0x3131313131ull;
    ctx.lr = kReturn;
    const uint64_t r1 = ctx.r1;
    sub_8215D008(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.lr, kReturn);
    EXPECT_EQ(ctx.r29, 0x2929292929ull);
    EXPECT_EQ(ctx.r30, 0x3030303030ull);
    EXPECT_EQ(ctx.r31, 0x3131313131ull);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace lights_test
