// The box-box separation tests: each native against its translated form on
// copies of one image (every word written, the guest stack below r1 included
// with only back chains, LR words and register saves masked, and r3), and
// what the words mean: the face cache, the four blocks, the corner outcodes,
// the re-test after a move, the declines and the dispatch by shape kind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "box_pair_fixture.h"
#include "support/once_log_child.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

// How far the full test got: which parts of the blocks it wrote.
enum class Built { kNothing, kFirstTwo, kAllFour, kCorners };

struct SeparationCase {
    const char* name;
    Pose previous_a, current_a, previous_b, current_b;
    uint32_t faces_before;
    uint32_t result;
    uint32_t faces_after;
    Built built;
    Vec4 half_a = {1, 1, 1, 0};
};

void PrintTo(const SeparationCase& c, std::ostream* os) { *os << c.name; }

class Separation : public BoxPairWorld, public testing::WithParamInterface<SeparationCase> {};

TEST_P(Separation, BothFormsWriteTheSameWordsAndTheCacheAndBlocksMeanWhatTheyShould) {
    const SeparationCase& c = GetParam();
    Plausible();
    LayOut(c.previous_a, c.current_a, c.previous_b, c.current_b, c.faces_before, c.half_a);
    EXPECT_EQ(ExpectSameSeparated(), c.result);
    EXPECT_EQ(RunSeparated(), c.result);
    EXPECT_EQ(W(kFaces), c.faces_after);
    const bool first_two = c.built != Built::kNothing;
    const bool all_four = c.built == Built::kAllFour || c.built == Built::kCorners;
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(PlacedPartUntouched(n), n <= 2 ? !first_two : !all_four) << "block " << n;
        EXPECT_EQ(CornersUntouched(n), c.built != Built::kCorners) << "block " << n;
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, Separation,
    testing::Values(
        SeparationCase{"FaceZeroOfASeparates", At(0, 0, 0), At(0, 0, 0), At(3, 0, 0), At(3.5f, 0, 0), 0, 1, 0x1,
                       Built::kFirstTwo},
        SeparationCase{"ApproachingBoxesMeetAndGetCorners", At(0, 0, 0), At(0, 0, 0), At(3, 0, 0), At(1.5f, 0, 0),
                       0, 0, 0, Built::kCorners},
        SeparationCase{"OnlyFacesOfBSeparate", TurnedAt(0, -2.6f, 0), TurnedAt(0, -2.6f, 0), At(0, 0, 0),
                       At(0, 0, 0), 0, 1, 0x800, Built::kAllFour},
        SeparationCase{"CachedFacesOneAndTwoTryFaceOne", At(0, 0, 0), At(0, 0, 0), At(0, 3, 0), At(0, 3, 0), 0x14,
                       1, 0x14, Built::kNothing},
        SeparationCase{"CachedBitThirtyTwoTriesFaceFive", At(0, 0, 0), At(0, 0, 0), At(0, 0, -3), At(0, 0, -3),
                       0x20, 1, 0x20, Built::kNothing},
        SeparationCase{"CachedSecondByteTriesAFaceOfB", At(0, 3, 0), At(0, 3, 0), At(0, 0, 0), At(0, 0, 0), 0x400,
                       1, 0x400, Built::kNothing},
        SeparationCase{"StaleCacheFindsTheNewFace", At(0, 0, 0), At(0, 0, 0), At(0, 3, 0), At(0, 3, 0), 0x1, 1, 0x4,
                       Built::kFirstTwo},
        SeparationCase{"StaleCacheOverlapClearsIt", At(0, 0, 0), At(0, 0, 0), At(1, 0.5f, 0), At(1, 0.5f, 0), 0x1, 0,
                       0, Built::kCorners},
        SeparationCase{"NaNPoseIsNeverSeparated", At(0, 0, 0), At(0, 0, 0), At(kNaN, 0, 0), At(kNaN, 0, 0), 0x1, 0,
                       0, Built::kCorners},
        SeparationCase{"ZeroHalfExtentsSeparateOnlyFromB", At(0, 0, 0), At(0, 0, 0), At(3, 0, 0), At(3, 0, 0), 0, 1,
                       0x200, Built::kAllFour, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Touching (d = r) is accepted at the previous placement and rejected at the
// current one; a NaN passes the previous step and fails the current one.
struct FaceCase {
    const char* name;
    float previous_x, current_x;  // the centre of the unit box B; the face plane lies at x = 4
    uint32_t expected;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class FaceSeparation : public BoxPairWorld, public testing::WithParamInterface<FaceCase> {};

TEST_P(FaceSeparation, BothFormsAgreeOnTheFacePlaneTest) {
    const FaceCase& c = GetParam();
    Plausible();
    BuildBox(kPreviousB, {c.previous_x - 1, -1, -1, 0}, {c.previous_x + 1, 1, 1, 0});
    BuildBox(kCurrentB, {c.current_x - 1, -1, -1, 0}, {c.current_x + 1, 1, 1, 0});
    for (uint32_t face : {kFacePrevious, kFaceCurrent}) {
        image_.Write<float>(face, 4.0f);
        ph::WriteVec4(image_, face + 16, {1.0f, 0.0f, 0.0f, 0.0f});
    }
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kFacePrevious;
    ctx.r4 = kFaceCurrent;
    ctx.r5 = kPreviousB;
    ctx.r6 = kCurrentB;
    auto outcome = test_support::RunTwoForms(
        image_, ctx, [](PPCContext& t, uint8_t* base) { __imp__sub_820BB300(t, base); },
        [](PPCContext& n, uint8_t* base) {
            guest::ClearFlushMode(n);
            n.r3 = cl::BoxBoxFaceSeparates(base, Low(n.r3), Low(n.r4), Low(n.r5), Low(n.r6));
        },
        ph::FrameWords(kEntryR1, {{0, 128, 48}}));
    Report(outcome, true);
    EXPECT_EQ(outcome.native.r3, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaceSeparation,
                         testing::Values(FaceCase{"TouchingBeforeClearAfter", 5.0f, 6.0f, 1},
                                         FaceCase{"ClearBeforeTouchingAfter", 6.0f, 5.0f, 0},
                                         FaceCase{"ClearAtBoth", 7.0f, 6.5f, 1},
                                         FaceCase{"OverlappingBefore", 4.5f, 7.0f, 0},
                                         FaceCase{"NaNBeforePasses", kNaN, 6.0f, 1},
                                         FaceCase{"NaNAfterFails", 6.0f, kNaN, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class CornerOutcodes : public BoxPairWorld {
protected:
    // A block whose corner 0 is (U, L, 0.25) exactly: T + rows, all exact.
    void WriteBoundaryBlock(uint32_t block) {
        const float rows[3][3] = {{0.5f, 0.0f, 0.0f}, {0.0f, -0.5f, 0.0f}, {0.0f, 0.0f, 0.25f}};
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t j = 0; j < 3; ++j) image_.Write<float>(block + 16 * i + 4 * j, rows[i][j]);
        ph::WriteVec4(image_, block + cl::kBlockCenter, {kOne - 0.5f, kMinusOne + 0.5f, 0.0f, 0.0f});
        for (uint32_t a = block + cl::kBlockCorners; a < block + cl::kBlockSize; a += 4)
            image_.Write<uint32_t>(a, Pattern(a));
    }
};

TEST_F(CornerOutcodes, ACornerExactlyOnTheBoundsSetsNoBitAndTheWalkAgrees) {
    // The fixture's constants: U = 1.0625, L = -0.9375 (at the lower bound's
    // address), S = 2.125.
    const uint32_t block = BlockAt(1);
    WriteBoundaryBlock(block);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = block;
    auto outcome = test_support::RunTwoForms(
        image_, ctx, [](PPCContext& t, uint8_t* base) { __imp__sub_820BC978(t, base); },
        [](PPCContext& n, uint8_t* base) {
            guest::ClearFlushMode(n);
            cl::BoxBoxBlockCorners(base, Low(n.r3), Low(n.r1) - cl::kBlockCornersFrame);
        },
        ph::FrameWords(kEntryR1, {{0, cl::kBlockCornersFrame, 8}}));
    Report(outcome, false);
    ctx = MakeContext(kEntryR1);
    ctx.r3 = block;
    __imp__sub_820BC978(ctx, image_.base());
    EXPECT_EQ(F(block + cl::kBlockCorners + 0), kOne);
    EXPECT_EQ(F(block + cl::kBlockCorners + 4), kMinusOne);
    EXPECT_EQ(W(block + cl::kBlockCorners + 12), Bits(kZero));  // corner 0 keeps the zero word
    EXPECT_EQ(W(block + cl::kBlockCorners + 16), 0u);
    // Corner 1 = corner 0 - S * row 0: x = 1.0625 - 1.0625 = 0, inside; corner
    // 2 = corner 1 - S * row 1 + S * row 0... each step's words as the walk
    // rounds them; corner 3's y = L + S * 0.5 = 0.125.
    EXPECT_EQ(F(block + cl::kBlockCorners + 32), 0.0f);
    EXPECT_EQ(W(block + cl::kBlockCorners + 32 + 12), Bits(kOne));
    EXPECT_EQ(F(block + cl::kBlockCorners + 96 + 4), kMinusOne + kSpan * 0.5f);
}

TEST_F(CornerOutcodes, MovedCornersGetTheirOutcodesAgain) {
    const uint32_t block = BlockAt(2);
    WriteBoundaryBlock(block);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = block;
    __imp__sub_820BC978(ctx, image_.base());
    // A shift of (+1/16, -1/16, 0): corner 0 leaves the cube past U and past L.
    ph::WriteVec4(image_, kShift, {0.0625f, -0.0625f, 0.0f, 0.0f});
    ctx = MakeContext(kEntryR1);
    ctx.r3 = block + cl::kBlockCorners;
    ctx.r4 = kShift;
    auto outcome = test_support::RunTwoForms(
        image_, ctx, [](PPCContext& t, uint8_t* base) { __imp__sub_820BCCE8(t, base); },
        [](PPCContext& n, uint8_t* base) {
            guest::ClearFlushMode(n);
            cl::BoxBoxMoveCorners(base, Low(n.r3), Low(n.r4));
        },
        ph::FrameWords(kEntryR1, {{0, 112, 24}}));
    Report(outcome, false);
    cl::BoxBoxMoveCorners(image_.base(), block + cl::kBlockCorners, kShift);
    EXPECT_EQ(W(block + cl::kBlockCorners + 16), 1u | 8u);
    EXPECT_EQ(W(block + cl::kBlockCorners + 12), Bits(kOne));  // the add leaves U in w
}

TEST_F(CornerOutcodes, OutcodeComparesStrictlyAgainstTheZeroWord) {
    Plausible();
    const uint32_t block = BlockAt(3);
    // Rows summing to 0.5 per axis with U = 1: e = 1.5. T_0 - e = 0 exactly
    // (no bit), T_1 - e > 0 (bit 4), T_2 + e < 0 (bit 32).
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j) image_.Write<float>(block + 16 * i + 4 * j, i == 0 ? -0.25f : 0.125f);
    ph::WriteVec4(image_, block + cl::kBlockCenter, {1.5f, 1.625f, -1.625f, 0.0f});
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = block;
    auto outcome = test_support::RunTwoForms(
        image_, ctx, [](PPCContext& t, uint8_t* base) { __imp__sub_820BD0C8(t, base); },
        [](PPCContext& n, uint8_t* base) { n.r3 = cl::BoxBoxOutcode(base, Low(n.r3)); });
    Report(outcome, true);
    EXPECT_EQ(outcome.native.r3, 4u | 32u);
}

class AfterMove : public BoxPairWorld {
protected:
    // Overlapping at the current placement: the full test leaves all four
    // blocks with corners.
    void Overlap() {
        Plausible();
        LayOut(At(0, 0, 0), At(0, 0, 0), At(3, 0, 0), At(1.5f, 0, 0), 0x5EED);
        ASSERT_EQ(RunSeparated(), 0u);
    }
};

TEST_F(AfterMove, AMoveApartSharesABitWithTheFirstBlockAndLeavesTheCornersAndCache) {
    Overlap();
    TranslateCurrentB({5.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(ExpectSameAfterMove(), 1u);
    const auto corners2 = Snapshot(BlockAt(2) + cl::kBlockCorners, BlockAt(3));
    const auto block4 = Snapshot(BlockAt(4), BlockAt(5));
    image_.Write<uint32_t>(kFaces, 0x5EED);
    EXPECT_EQ(RunAfterMove(), 1u);
    EXPECT_EQ(W(BlockAt(2) + cl::kBlockOutcode), 1u);
    EXPECT_EQ(Snapshot(BlockAt(2) + cl::kBlockCorners, BlockAt(3)), corners2);
    EXPECT_EQ(Snapshot(BlockAt(4), BlockAt(5)), block4);
    EXPECT_EQ(W(kFaces), 0x5EEDu);
}

TEST_F(AfterMove, ASmallMoveShiftsTheCornersOfBlocksTwoAndFour) {
    Overlap();
    TranslateCurrentB({-0.25f, 0.125f, 0.0f, 0.0f});
    const float corner2_x = F(BlockAt(2) + cl::kBlockCorners);
    const float center2_x = F(BlockAt(2) + cl::kBlockCenter);
    const float corner4_y = F(BlockAt(4) + cl::kBlockCorners + 4);
    const auto block1 = Snapshot(BlockAt(1), BlockAt(2));
    EXPECT_EQ(ExpectSameAfterMove(), 0u);
    EXPECT_EQ(RunAfterMove(), 0u);
    // With U = 1 and unit boxes the normalised shift is the move itself; A
    // seen from B moves the other way.
    EXPECT_EQ(F(BlockAt(2) + cl::kBlockCenter), center2_x - 0.25f);
    EXPECT_EQ(F(BlockAt(2) + cl::kBlockCorners), corner2_x - 0.25f);
    EXPECT_EQ(F(BlockAt(4) + cl::kBlockCorners + 4), corner4_y - 0.125f);
    EXPECT_EQ(Snapshot(BlockAt(1), BlockAt(2)), block1);
    EXPECT_EQ(W(kFaces), 0u);  // as the full test left it
}

// The native declines, writing nothing, unless every shape it reads is a box.
class Declines : public BoxPairWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(Declines, NotABoxAnywhereInTheRecordsMakesTheSeparationTestDecline) {
    Plausible();
    LayOut(At(0, 0, 0), At(0, 0, 0), At(3, 0, 0), At(1.5f, 0, 0), 0);
    const uint32_t word = GetParam();
    image_.Write<uint32_t>(word, kPlainShape);
    const auto before = Snapshot(kQuery, kFaces + 16);
    const auto stack = Snapshot(kEntryR1 - 0x800u, kEntryR1);
    uint32_t result = 0xABCDu;
    EXPECT_FALSE(cl::QuerySeparated(image_.base(), kQuery, kFaces, kEntryR1 - cl::kQuerySeparatedFrame, &result));
    EXPECT_EQ(result, 0xABCDu);
    EXPECT_EQ(Snapshot(kQuery, kFaces + 16), before);
    EXPECT_EQ(Snapshot(kEntryR1 - 0x800u, kEntryR1), stack);
    // The re-test looks only at the shapes at +0.
    const bool shape_word = word == kRecordA || word == kRecordB;
    EXPECT_EQ(cl::QuerySeparatedAfterMove(image_.base(), kQuery, kEntryR1 - 96, &result), !shape_word);
}

INSTANTIATE_TEST_SUITE_P(Words, Declines,
                         testing::Values(kRecordA, kRecordA + 4, kRecordA + 8, kRecordB, kRecordB + 4,
                                         kRecordB + 8));

TEST_F(BoxPairWorld, AShapeThatIsNoBoxGoesToTheSphereTestAndKindBIsAskedOnlyAfterABox) {
    Plausible();
    LayOut(At(0, 0, 0), At(0, 0, 0), At(3, 0, 0), At(3, 0, 0), 0x1234);
    const auto blocks = Snapshot(kBlocks, BlockAt(5));
    for (PPCFunc* function : {&__imp__sub_820BD508, &__imp__sub_820BD6E0}) {
        for (uint32_t record : {kRecordB, kRecordA}) {
            image_.Write<uint32_t>(kRecordA, kLocalA);
            image_.Write<uint32_t>(kRecordB, kLocalB);
            image_.Write<uint32_t>(record, kPlainShape);
            const uint64_t box_kinds = fakes_.CallCount(kBoxKindFake);
            const uint64_t spheres = fakes_.CallCount(kSphereTest);
            PPCContext ctx = QueryContext();
            function(ctx, image_.base());
            EXPECT_EQ(ctx.r3, 7u);
            ASSERT_EQ(fakes_.CallCount(kSphereTest), spheres + 1);
            EXPECT_EQ(fakes_.CallsTo(kSphereTest).back().at_entry.r3, kQuery);
            // A box at +0 of record A is asked, then B's kind; a sphere at A ends the asking.
            EXPECT_EQ(fakes_.CallCount(kBoxKindFake) - box_kinds, record == kRecordB ? 1u : 0u);
        }
    }
    EXPECT_EQ(W(kFaces), 0x1234u);
    EXPECT_EQ(Snapshot(kBlocks, BlockAt(5)), blocks);
}

// Seeded poses, sizes and caches, with the scrambled constants half the
// time: the full test, and the re-test after a move where the boxes met.
TEST_F(BoxPairWorld, SeededPairsAgreeInBothFormsThroughTheTestAndTheReTest) {
    std::mt19937 engine(4711);
    auto uniform = [&engine](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); };
    auto pose = [&] {
        Vec4 q = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (float& v : q) v /= n;
        return Pose{q, {uniform(-3, 3), uniform(-3, 3), uniform(-3, 3), 1.0f}};
    };
    const uint32_t caches[] = {0, 0x1, 0x14, 0x20, 0x400, 0x2000, 0x3F3F};
    int met = 0;
    for (int seed = 0; seed < 48; ++seed) {
        SCOPED_TRACE(seed);
        if (seed % 2 == 0) {
            Plausible();
        } else {
            Scrambled();
        }
        const Vec4 ha = {uniform(0.25f, 2), uniform(0.25f, 2), uniform(0.25f, 2), 0};
        const Vec4 hb = {uniform(0.25f, 2), uniform(0.25f, 2), uniform(0.25f, 2), 0};
        const Pose previous_b = pose();
        Pose current_b = previous_b;
        for (int k = 0; k < 3; ++k) current_b.at[k] += uniform(-1, 1);
        LayOut(pose(), pose(), previous_b, current_b, caches[seed % std::size(caches)], ha, hb);
        ExpectSameSeparated();
        if (RunSeparated() != 0) continue;
        ++met;
        TranslateCurrentB({uniform(-2, 2), uniform(-2, 2), uniform(-2, 2), 0.0f});
        ExpectSameAfterMove();
    }
    EXPECT_GT(met, 4);  // the re-test ran on enough pairs to mean something
}

TEST_F(BoxPairWorld, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_BOX_BOX_ONCE_LOG", "box-box-once", [this] {
        Plausible();
        for (int twice = 0; twice < 2; ++twice) {
            LayOut(At(0, 0, 0), At(0, 0, 0), At(3, 0, 0), At(1.5f, 0, 0), 0x1);
            RunSeparated();
            TranslateCurrentB({-0.25f, 0.0f, 0.0f, 0.0f});
            RunAfterMove();
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label :
         {"sub_820BA408 BoxShape::RelativePlacement", "sub_820BA5D8 BoxShape::RelativeCenter",
          "sub_820BD0C8 BoxBox::Outcode", "sub_820BC978 BoxBox::BlockCorners", "sub_820BCCE8 BoxBox::MoveCorners",
          "sub_820BB300 BoxBox::FaceSeparates", "sub_820BD280 BoxBox::Separated",
          "sub_820BD578 BoxBox::SeparatedAfterMove", "sub_820BD508 Query::Separated",
          "sub_820BD6E0 Query::SeparatedAfterMove"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
