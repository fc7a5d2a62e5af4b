// The box-box impact search and the query's contact: the natives against
// the translated forms on copies of one image (the translated chain run with
// the switch off, so that the table reaches the translated BoxBox::FindImpact),
// the override of BoxBox::FindImpact in both forms, and what the contact
// means: the time, the corner, the struck face's normal and the depth.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "box_pair_fixture.h"
#include "support/once_log_child.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kContact = kQuery + cl::kQueryContact;
constexpr uint32_t kPointVector = kScratch + 0x6C00u;
constexpr uint32_t kNormalVector = kScratch + 0x6C10u;

void TranslatedFindImpact(PPCContext& c, uint8_t* base) {
    ScopedSwitch translated{FLAGS_native_collision_storage_(), false};
    __imp__sub_820BCE80(c, base);
}
void NativeFindImpact(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    uint32_t found = 0xDEADu;
    c.r3 = cl::QueryFindImpact(base, Low(c.r3), &found) ? found : 0xDEC1u;
}

class Impacts : public BoxPairWorld {
protected:
    // A pair that the separation test leaves with its four blocks.
    void Meet(const Pose& previous_a, const Pose& current_a, const Pose& previous_b, const Pose& current_b,
              Vec4 ha = {1, 1, 1, 0}, Vec4 hb = {1, 1, 1, 0}) {
        LayOut(previous_a, current_a, previous_b, current_b, 0, ha, hb);
        for (uint32_t a = kQuery + 32; a < kQuery + 112; a += 4) image_.Write<uint32_t>(a, Pattern(a));
        ASSERT_EQ(RunSeparated(), 0u);
    }
    uint64_t ExpectSameFindImpact() {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kQuery;
        auto outcome =
            test_support::RunTwoForms(image_, ctx, &TranslatedFindImpact, &NativeFindImpact, FindImpactFrames(0));
        Report(outcome, true);
        return outcome.native.r3;
    }
    uint32_t RunFindImpact() {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kQuery;
        NativeFindImpact(ctx, image_.base());
        return Low(ctx.r3);
    }
};

TEST_F(Impacts, ACornerReachesAFaceAtAQuarterOfTheTick) {
    Plausible();
    // A (half extents 1, 0.5, 0.5) from x = -3 to x = 1 through the unit box
    // B: its corners at x = +1 reach B's face 3 (x = -1) at t = 1/4.
    Meet(At(-3, 0, 0), At(1, 0, 0), At(0, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0});
    const auto roles = Snapshot(kQuery, kQuery + 24);
    EXPECT_EQ(ExpectSameFindImpact(), 1u);
    EXPECT_EQ(RunFindImpact(), 1u);
    EXPECT_EQ(F(kContact + cl::kContactTime), 0.25f);
    EXPECT_EQ(F(kContact + cl::kContactDepth), 3.0f);  // corner x = 2 lies 3 behind the plane x = -1
    // Corners 0, 2, 4 and 6 reach the face at once: the lowest wins.
    EXPECT_EQ(Words(kContact + cl::kContactPoint), Words(cl::Corner(kCurrentA, 0)));
    // The normal points from B towards A: B's face 3, flipped twice.
    EXPECT_EQ(Words(kContact + cl::kContactNormal), Words(cl::FaceNormal(kCurrentB, 3)));
    EXPECT_EQ(Words(kContact + cl::kContactDirection), Words(cl::FaceNormal(kCurrentB, 3)));
    EXPECT_EQ(F(kContact + cl::kContactNormal), -1.0f);
    EXPECT_EQ(W(kContact + cl::kContactFirstTime), Bits(2.0f));  // reset to the start time
    EXPECT_EQ(Snapshot(kQuery, kQuery + 24), roles);
}

TEST_F(Impacts, AnEdgeRegionCornerTakesTheCrossingThatLandsInsideItsFace) {
    Plausible();
    // A's corner 0 from (-1.5, -2, 0.25) to (0.5, 0, 0.25): it crosses x = -1
    // at t = 1/4 with y = -1.5 (outside) and y = -1 at t = 1/2 with x = -0.5.
    Meet(At(-1.75f, -2.25f, 0), At(0.25f, -0.25f, 0), At(0, 0, 0), At(0, 0, 0), {0.25f, 0.25f, 0.25f, 0});
    EXPECT_EQ(ExpectSameFindImpact(), 1u);
    EXPECT_EQ(RunFindImpact(), 1u);
    EXPECT_EQ(F(kContact + cl::kContactTime), 0.5f);
    EXPECT_EQ(Words(kContact + cl::kContactNormal), Words(cl::FaceNormal(kCurrentB, 4)));
    EXPECT_EQ(Words(kContact + cl::kContactPoint), Words(cl::Corner(kCurrentA, 0)));
}

TEST_F(Impacts, ACrossingOnTheEdgeOfTheFaceSquareIsNotAccepted) {
    Plausible();
    // Corner 0 from (-1.5, -1.5, 0.25) to (0.5, 0.5, 0.25) meets both planes
    // at t = 1/4 on B's edge (|y| = U, |x| = U): rejected. Corner 1 crosses
    // x = -1 at t = 1/2 inside; corner 2's y crossing at 1/2 is no earlier.
    Meet(At(-1.75f, -1.75f, 0), At(0.25f, 0.25f, 0), At(0, 0, 0), At(0, 0, 0), {0.25f, 0.25f, 0.25f, 0});
    EXPECT_EQ(ExpectSameFindImpact(), 1u);
    EXPECT_EQ(RunFindImpact(), 1u);
    EXPECT_EQ(F(kContact + cl::kContactTime), 0.5f);
    EXPECT_EQ(Words(kContact + cl::kContactPoint), Words(cl::Corner(kCurrentA, 1)));
    EXPECT_EQ(Words(kContact + cl::kContactNormal), Words(cl::FaceNormal(kCurrentB, 3)));
}

TEST_F(Impacts, ASearchWithoutCrossingsResetsOnlyTheDepthAndTimes) {
    Plausible();
    Meet(At(0.5f, 0, 0), At(0.5f, 0, 0), At(0, 0, 0), At(0, 0, 0));
    EXPECT_EQ(ExpectSameFindImpact(), 0u);  // the start time 2 is not below the end time 1
    EXPECT_EQ(RunFindImpact(), 0u);
    EXPECT_EQ(W(kContact + cl::kContactDepth), Bits(0.0f));
    EXPECT_EQ(W(kContact + cl::kContactTime), Bits(2.0f));
    EXPECT_EQ(W(kContact + cl::kContactFirstTime), Bits(2.0f));
    EXPECT_TRUE(Untouched(kContact, kContact + cl::kContactDepth));
}

TEST_F(Impacts, TheNativeDeclinesForAPatchedTableWordOrAShapeThatIsNoBox) {
    Plausible();
    Meet(At(-3, 0, 0), At(1, 0, 0), At(0, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0});
    const auto before = Snapshot(kQuery, kQuery + 112);
    uint32_t found = 0xABCDu;
    image_.Write<uint32_t>(cl::kBoxBoxImpactWord, 0x820BF03Cu);
    EXPECT_FALSE(cl::QueryFindImpact(image_.base(), kQuery, &found));
    image_.Write<uint32_t>(cl::kBoxBoxImpactWord, cl::kBoxBoxFindImpact);
    for (uint32_t word : {kRecordA, kRecordA + 8, kRecordB, kRecordB + 8}) {
        const uint32_t kept = W(word);
        image_.Write<uint32_t>(word, kPlainShape);
        EXPECT_FALSE(cl::QueryFindImpact(image_.base(), kQuery, &found)) << std::hex << word;
        EXPECT_FALSE(cl::BoxBoxFindImpact(image_.base(), kQuery)) << std::hex << word;
        image_.Write<uint32_t>(word, kept);
    }
    EXPECT_EQ(found, 0xABCDu);
    EXPECT_EQ(Snapshot(kQuery, kQuery + 112), before);
}

TEST_F(Impacts, TheFindImpactOverrideAgreesWithItsTranslatedForm) {
    Plausible();
    Meet(At(-1.75f, -2.25f, 0), At(0.25f, -0.25f, 0), At(0, 0, 0), At(0, 0, 0), {0.25f, 0.25f, 0.25f, 0});
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kQuery;
    EXPECT_SAME_FORMS(image_, ctx, sub_820BF038, FLAGS_native_collision_storage_(),
                      ph::FrameWords(kEntryR1, {{0, 96, 8}, {96, 176, 80}, {96, 96, 8}, {192, 96, 8}, {272, 96, 8}}));
}

TEST_F(Impacts, ContactSetRoundsAndCopiesTheNormalTwiceAndSwapTwiceRestoresTheRoles) {
    ph::WriteVec4(image_, kPointVector, {1.5f, -2.5f, 3.5f, 0.125f});
    ph::WriteVec4(image_, kNormalVector, {0.0f, -1.0f, 0.0f, 7.0f});
    for (uint32_t a = kQuery; a < kQuery + 112; a += 4) image_.Write<uint32_t>(a, Pattern(a));
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kContact;
    ctx.r4 = kPointVector;
    ctx.r5 = kNormalVector;
    ctx.f1 = 0.1;  // doubles that only a rounding makes floats
    ctx.f2 = 1.0 / 3.0;
    auto outcome = test_support::RunTwoForms(
        image_, ctx, [](PPCContext& t, uint8_t* base) { __imp__sub_820BC908(t, base); },
        [](PPCContext& n, uint8_t* base) {
            cl::ContactSet(base, Low(n.r3), Low(n.r4), Low(n.r5), n.f1, n.f2);
        });
    Report(outcome, false);
    cl::ContactSet(image_.base(), kContact, kPointVector, kNormalVector, 0.1, 1.0 / 3.0);
    EXPECT_EQ(Words(kContact), Words(kPointVector));
    EXPECT_EQ(Words(kContact + 16), Words(kNormalVector));
    EXPECT_EQ(Words(kContact + 32), Words(kNormalVector));
    EXPECT_EQ(F(kContact + 48), 0.1f);
    EXPECT_EQ(F(kContact + 52), 1.0f / 3.0f);
    EXPECT_TRUE(Untouched(kContact + 56, kQuery + 112));

    const auto roles = Snapshot(kQuery, kQuery + 24);
    ctx = MakeContext(kEntryR1);
    ctx.r3 = kQuery;
    outcome = test_support::RunTwoForms(
        image_, ctx, [](PPCContext& t, uint8_t* base) { __imp__sub_820BE490(t, base); },
        [](PPCContext& n, uint8_t* base) { cl::BoxBoxSwapForImpact(base, Low(n.r3)); },
        ph::FrameWords(kEntryR1, {{0, 96, 8}, {96, 96, 8}}));
    Report(outcome, false);
    cl::BoxBoxSwapForImpact(image_.base(), kQuery);
    EXPECT_EQ(W(kQuery + 0), roles[1]);
    EXPECT_EQ(W(kQuery + 8), roles[4]);
    EXPECT_EQ(W(kQuery + 12), roles[5]);
    EXPECT_EQ(F(kContact + 20), -kMinusOne);  // -1 scaled by the flip factor
    cl::BoxBoxSwapForImpact(image_.base(), kQuery);
    EXPECT_EQ(Snapshot(kQuery, kQuery + 24), roles);
    EXPECT_EQ(Words(kContact), Words(kPointVector));
}

// Seeded moving pairs, the scrambled constants half the time: every pair the
// separation test leaves with blocks is searched in both forms.
TEST_F(Impacts, SeededMovingPairsAgreeInBothForms) {
    std::mt19937 engine(1234);
    auto uniform = [&engine](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); };
    auto pose = [&](float spread) {
        Vec4 q = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (float& v : q) v /= n;
        return Pose{q, {uniform(-spread, spread), uniform(-spread, spread), uniform(-spread, spread), 1.0f}};
    };
    int searched = 0;
    for (int seed = 0; seed < 64; ++seed) {
        SCOPED_TRACE(seed);
        if (seed % 2 == 0) {
            Plausible();
        } else {
            Scrambled();
        }
        const Vec4 ha = {uniform(0.25f, 2), uniform(0.25f, 2), uniform(0.25f, 2), 0};
        const Vec4 hb = {uniform(0.25f, 2), uniform(0.25f, 2), uniform(0.25f, 2), 0};
        const Pose previous_a = pose(4);
        Pose current_a = pose(0.5f);
        current_a.rotation = previous_a.rotation;
        LayOut(previous_a, current_a, pose(0.5f), pose(0.5f), 0, ha, hb);
        for (uint32_t a = kQuery + 32; a < kQuery + 112; a += 4) image_.Write<uint32_t>(a, Pattern(a));
        if (RunSeparated() != 0) continue;
        ++searched;
        ExpectSameFindImpact();
    }
    EXPECT_GT(searched, 8);
}

TEST_F(Impacts, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_BOX_IMPACTS_ONCE_LOG", "box-impacts-once", [this] {
        Plausible();
        for (int twice = 0; twice < 2; ++twice) {
            Meet(At(-3, 0, 0), At(1, 0, 0), At(0, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0});
            RunFindImpact();
        }
    });
    ExpectEachLabelOnce(test_support::NativeLabelCounts(text),
                        {"sub_820BCE80 Query::FindImpact", "sub_820BF038 BoxBox::FindImpact",
                         "sub_820BECA0 BoxBox::CornerImpacts", "sub_820BE490 BoxBox::SwapForImpact",
                         "sub_820BC858 Contact::Flip", "sub_820BC908 Contact::Set"});
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
