// RaceLights::SetUp and RaceLights::SetUpLight: the counters, each record's
// kind, colours and direction by its index, the cone's cosines from the
// title's cos, and the records an index of 11 or more leaves alone.
#include <gtest/gtest.h>

#include <bit>
#include <ostream>
#include <string>
#include <vector>

#include "lights_fixture.h"

namespace lights_test {
namespace {
namespace QEL_TEST_UNIT {

namespace k = race_lights::constants;
namespace kind = race_lights::kind;

// Runs on the scrambled constant set, so an expected word built with K or KVector from a
// constant's address is matched only by a routine that loads that constant. A literal 1.0, or a
// neighbouring constant that happens to be equal on plausible values, would fail.
class LightsSetUp : public LightsTest {
protected:
    LightsSetUp() : LightsTest(ConstantSet::kScrambled) {}
};

// The three counters must agree with the kinds: 3 directional plus 8 of the second kind make the
// 11 lit, and the first three indices are the directional ones. The word at +12 must still hold
// the poison, which shows that set-up skips it rather than clearing it.
TEST_F(LightsSetUp, CountsThreeDirectionalAndEightSecondKindRecords) {
    RunSetUp();
    EXPECT_EQ(image_.Read<uint32_t>(kBlock + blk::kLitCount), 11u);
    EXPECT_EQ(image_.Read<uint32_t>(kBlock + blk::kDirectionalCount), 3u);
    EXPECT_EQ(image_.Read<uint32_t>(kBlock + blk::kSecondKindCount), 8u);
    EXPECT_EQ(image_.Read<uint32_t>(kBlock + blk::kTrailingWord), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kBlock + 12), kPoisonWord) << "the unused word is not written";
    for (uint32_t i = 0; i < blk::kRecordCount; ++i)
        EXPECT_EQ(image_.Read<uint32_t>(Record(i) + rec::kKind), i < 3 ? kind::kDirectional : kind::kSecond)
            << "record " << i;
}

// The second run begins with 11, 3 and 8 already in the block. Without a reset before counting it
// would end at 22, 6 and 16.
TEST_F(LightsSetUp, RunningTwiceCountsFromZeroAgain) {
    RunSetUp();
    RunSetUp();
    EXPECT_EQ(image_.Read<uint32_t>(kBlock + blk::kLitCount), 11u);
    EXPECT_EQ(image_.Read<uint32_t>(kBlock + blk::kDirectionalCount), 3u);
    EXPECT_EQ(image_.Read<uint32_t>(kBlock + blk::kSecondKindCount), 8u);
}

TEST_F(LightsSetUp, DirectionalRecordTakesTheTintAndOnesAndLeavesTheSecondKindsVectors) {
    RunSetUp();
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadVector(Record(i) + rec::kFirstColour),
                  KVector(k::kDirectionalTint, k::kDirectionalTint, k::kDirectionalTint, k::kOne))
            << "record " << i;
        EXPECT_EQ(ReadVector(Record(i) + rec::kSecondColour), KVector(k::kOne, k::kOne, k::kOne, k::kOne));
        // The words at +4, +8 and +12 stay poison in both kinds, so nothing may rely on set-up
        // giving them a value.
        for (uint32_t a = 4; a < 16; a += 4) EXPECT_EQ(image_.Read<uint32_t>(Record(i) + a), kPoisonWord);
        // Walks word by word from the further vector to the record's end. A directional record has
        // nothing written there, so a reader must look at the kind before using those fields.
        for (uint32_t a = rec::kFurther; a < blk::kRecordSize; a += 4)
            EXPECT_EQ(image_.Read<uint32_t>(Record(i) + a), kPoisonWord) << "record " << i << " +" << a;
    }
}

TEST_F(LightsSetUp, SecondKindRecordTakesItsColoursAndFurtherVector) {
    RunSetUp();
    for (uint32_t i = 3; i < blk::kRecordCount; ++i) {
        EXPECT_EQ(ReadVector(Record(i) + rec::kFirstColour), KVector(k::kSecondTint, k::kZero, k::kZero, k::kOne))
            << "record " << i;
        EXPECT_EQ(ReadVector(Record(i) + rec::kSecondColour), KVector(k::kOne, k::kOne, k::kOne, k::kOne));
        EXPECT_EQ(ReadVector(Record(i) + rec::kFurther), KVector(k::kFurtherX, k::kFurtherY, k::kOne, k::kOne));
        // Only the cone's last two words are constants. The first two come from cos and are
        // checked in the cosine test below.
        EXPECT_EQ(image_.Read<uint32_t>(Record(i) + rec::kCone + 8), K(k::kZero));
        EXPECT_EQ(image_.Read<uint32_t>(Record(i) + rec::kCone + 12), K(k::kOne));
        for (uint32_t a = 4; a < 16; a += 4) EXPECT_EQ(image_.Read<uint32_t>(Record(i) + a), kPoisonWord);
    }
}

// Each record's direction (x, y, z) by its index, as the title's words.
constexpr uint32_t kDirectionRows[blk::kRecordCount][3] = {
    {k::kFar, k::kNear, k::kFar},  {k::kNear, k::kNear, k::kFar},  {k::kFar, k::kNear, k::kNear},
    {k::kNear, k::kNear, k::kNear}, {k::kZero, k::kNear, k::kFar},  {k::kFar, k::kNear, k::kZero},
    {k::kNear, k::kNear, k::kZero}, {k::kFar, k::kNear, k::kFar},  {k::kFar, k::kNear, k::kFar},
    {k::kFar, k::kNear, k::kFar},  {k::kFar, k::kNear, k::kFar}};

// The title's cos, faked: each call's argument recorded, each answer a
// double that single precision cannot hold, and every other volatile
// register left as junk, as a real callee may.
TEST_F(LightsSetUp, ConeCosinesComeFromCosOfTheTwoAnglesRoundedToSingle) {
    std::vector<uint64_t> arguments;
    std::vector<double> answers;
    fakes_.BindBody(rl::fn::kCos, [&](PPCContext& ctx, uint8_t*) {
        // Kept as raw bits so that the later comparison with the angle's stored double is exact.
        arguments.push_back(std::bit_cast<uint64_t>(ctx.f1));
        // The count is read before the push, so call n answers 0.1 + n / 64: 0.1 for the first,
        // 0.115625 for the second, 0.334375 for the sixteenth. No two answers are equal, so a
        // swapped or reused cosine shows up in the record.
        ctx.f1 = 0.1 + static_cast<double>(answers.size()) / 64.0;
        answers.push_back(ctx.f1);
        // A value wrongly held in one of these registers across the call turns into a NaN and
        // spreads through later arithmetic. f1 is left out of the list because it carries the
        // answer.
        const double nan = std::bit_cast<double>(0x7FF4A5A5A5A5A5A5ull);
        for (double* f : {&ctx.f0, &ctx.f2, &ctx.f3, &ctx.f4, &ctx.f5, &ctx.f6, &ctx.f7, &ctx.f8, &ctx.f9,
                          &ctx.f10, &ctx.f11, &ctx.f12, &ctx.f13})
            *f = nan;
        // Counts up by one per register, so each gets a different junk value. r1 is not in the
        // list, as a callee must hand the stack pointer back.
        uint64_t junk = 0xDEAD0000BEEF0000ull;
        for (uint64_t* r : {&ctx.r0, &ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10,
                            &ctx.r11, &ctx.r12})
            *r = junk++;
    });
    RunSetUp();

    const uint64_t inner = image_.Read<uint64_t>(k::kInnerAngle), outer = image_.Read<uint64_t>(k::kOuterAngle);
    // Asserted, not just expected, because the loop below indexes both vectors up to element 15.
    ASSERT_EQ(arguments.size(), 16u) << "two cosines for each of the eight second-kind records";
    for (uint32_t i = 3; i < blk::kRecordCount; ++i) {
        // Record 3 owns calls 0 and 1, record 10 owns calls 14 and 15. This fixes the order too:
        // records ascending, the inner angle before the outer.
        const size_t call = 2 * (i - 3);
        EXPECT_EQ(arguments[call], inner) << "record " << i;
        EXPECT_EQ(arguments[call + 1], outer) << "record " << i;
        EXPECT_EQ(ReadVector(Record(i) + rec::kCone),
                  (Words{F(static_cast<float>(answers[call])), F(static_cast<float>(answers[call + 1])), K(k::kZero),
                         K(k::kOne)}))
            << "record " << i;
    }
    // Directions are checked while the junk-leaving cos is in use, so an index or coordinate kept
    // in a volatile register across a call would give a wrong row here. This is also where indices
    // 8 and 9 get their directions checked.
    for (uint32_t i = 0; i < blk::kRecordCount; ++i)
        EXPECT_EQ(ReadVector(Record(i) + rec::kDirection), KVector(kDirectionRows[i][0], kDirectionRows[i][1], kDirectionRows[i][2], k::kOne))
            << "record " << i;
    EXPECT_EQ(image_.Read<uint32_t>(kBlock + blk::kLitCount), 11u);
}

// The register patterns are wider than 32 bits, so saving and restoring only the low half would be
// noticed. The routine is called directly because the test needs to inspect its own context
// afterwards.
TEST_F(LightsSetUp, KeepsTheCallersNonVolatileRegistersAndStack) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kBlock;
    ctx.r29 = 0x2929292929ull;
    ctx.r30 = 0x3030303030ull;
    ctx.r31 = 0x3131313131ull;
    ctx.lr = kReturn;
    const uint64_t r1 = ctx.r1;
    sub_8215CF78(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.lr, kReturn);
    EXPECT_EQ(ctx.r29, 0x2929292929ull);
    EXPECT_EQ(ctx.r30, 0x3030303030ull);
    EXPECT_EQ(ctx.r31, 0x3131313131ull);
}

// One record's direction by its index, on the scrambled set so that the
// near, far, zero and one words all differ.
struct DirectionCase {
    const char* name;
    uint32_t index;
    // Addresses of constants, not values; KVector turns them into the words the image holds.
    uint32_t x, y, z;
};
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

class LightDirection : public LightsTest, public testing::WithParamInterface<DirectionCase> {
protected:
    LightDirection() : LightsTest(ConstantSet::kScrambled) {}
};

TEST_P(LightDirection, IsTheIndexsRowWithWOne) {
    const DirectionCase& c = GetParam();
    // Sets up one record by itself, so a wrong row is told apart from a fault in the loop over all
    // records.
    Call(sub_8215C368, Record(c.index), c.index);
    EXPECT_EQ(ReadVector(Record(c.index) + rec::kDirection), KVector(c.x, c.y, c.z, k::kOne));
}

// Indices 7 and 10 are the ends of the run that shares index 0's row; the indices between them are
// left to kDirectionRows.
INSTANTIATE_TEST_SUITE_P(
    Table, LightDirection,
    testing::Values(DirectionCase{"Index0IsFarNearFar", 0, k::kFar, k::kNear, k::kFar},
                    DirectionCase{"Index1IsNearNearFar", 1, k::kNear, k::kNear, k::kFar},
                    DirectionCase{"Index2IsFarNearNear", 2, k::kFar, k::kNear, k::kNear},
                    DirectionCase{"Index3IsNearNearNear", 3, k::kNear, k::kNear, k::kNear},
                    DirectionCase{"Index4IsZeroNearFar", 4, k::kZero, k::kNear, k::kFar},
                    DirectionCase{"Index5IsFarNearZero", 5, k::kFar, k::kNear, k::kZero},
                    DirectionCase{"Index6IsNearNearZero", 6, k::kNear, k::kNear, k::kZero},
                    DirectionCase{"Index7IsFarNearFar", 7, k::kFar, k::kNear, k::kFar},
                    DirectionCase{"Index10IsFarNearFar", 10, k::kFar, k::kNear, k::kFar}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

// An index past the records leaves every byte of the record as it was.
class LightOutOfRange : public LightsTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(LightOutOfRange, LeavesTheRecordUntouched) {
    // The first record is passed whatever the index is, since an address computed from 0xFFFFFFFF
    // would lie outside the block.
    const uint32_t record = kBlock + blk::kRecords;
    fakes_.BindBody(rl::fn::kCos);
    Call(sub_8215C368, record, GetParam());
    for (uint32_t a = 0; a < blk::kRecordSize; a += 4)
        EXPECT_EQ(image_.Read<uint32_t>(record + a), kPoisonWord) << "+" << a;
    // The poison alone would not reveal cosines that were computed and then dropped.
    EXPECT_EQ(fakes_.CallCount(rl::fn::kCos), 0u);
}

// 11 is the first index past the records. The two large values are negative when read as signed,
// so a signed "less than 11" test would wrongly let them through.
INSTANTIATE_TEST_SUITE_P(Table, LightOutOfRange, testing::Values(11u, 12u, 0x80000000u, 0xFFFFFFFFu),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "Index" + std::to_string(info.param);
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace lights_test
