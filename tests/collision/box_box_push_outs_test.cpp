// The box-box push-out search: the natives against the translated forms on
// copies of one image (the translated chain run with the switch off, so that
// the table reaches the translated BoxBox::FindPushOut), the override of
// BoxBox::FindPushOut in both forms, one slab clip of the translated corner
// step, and what the contact means: the pushed corner, the exit face's normal,
// the push direction and the push length.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "box_pair_fixture.h"
#include "support/once_log_child.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kContact = kQuery + cl::kQueryContact;
constexpr uint32_t kDirection = kScratch + 0x6C00u;
constexpr uint32_t kFlags = kScratch + 0x6D00u;
constexpr uint32_t kSlabT = kScratch + 0x6E00u;
constexpr uint32_t kSlabFace = kScratch + 0x6E04u;
void TranslatedFindPushOut(PPCContext& c, uint8_t* base) {
    ScopedSwitch translated{FLAGS_native_collision_storage_(), false};
    __imp__sub_820BCDD0(c, base);
}
void NativeFindPushOut(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    uint32_t found = 0xDEADu;
    c.r3 = cl::QueryFindPushOut(base, Low(c.r3), Low(c.r4), Low(c.r1) - cl::kQueryFindPushOutFrame, &found)
               ? found
               : 0xDEC1u;
}

class PushOuts : public BoxPairWorld {
protected:
    PushOuts() { WritePushOutSearch(image_); }

    // Two boxes at rest that the separation test leaves overlapping, with the
    // contact and the push direction's slot filled with a pattern.
    void Overlap(const Pose& a, const Pose& b, Vec4 ha = {1, 1, 1, 0}, Vec4 hb = {1, 1, 1, 0}) {
        LayOut(a, a, b, b, 0, ha, hb);
        for (uint32_t w = kQuery + 32; w < kQuery + 112; w += 4) image_.Write<uint32_t>(w, Pattern(w));
        ASSERT_EQ(RunSeparated(), 0u);
    }
    PPCContext PushContext(const Vec4& direction) {
        ph::WriteVec4(image_, kDirection, direction);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kQuery;
        ctx.r4 = kDirection;
        return ctx;
    }
    uint64_t ExpectSameFindPushOut(const Vec4& direction) {
        auto outcome = test_support::RunTwoForms(image_, PushContext(direction), &TranslatedFindPushOut,
                                                 &NativeFindPushOut, FindPushOutFrames(0));
        Report(outcome, true);
        return outcome.native.r3;
    }
    uint32_t RunFindPushOut(const Vec4& direction) {
        PPCContext ctx = PushContext(direction);
        NativeFindPushOut(ctx, image_.base());
        return Low(ctx.r3);
    }
    static float Flipped(float v) { return (v * kMinusOne) * kMinusOne; }

    // The box's own edges (corner i takes the low end on axis k where bit k is
    // set; edge 4k + n joins the n-th corner without bit k to its neighbour
    // along k), every edge direction B's +z axis; A long along x, B long along
    // y, B's bottom 0.125 below A's top: no corner of either inside the other.
    void CrossBars() {
        WriteBoxEdgeTables(image_);
        Overlap(At(0, 0, 0), At(0, 0, 0.375f), {3, 0.25f, 0.25f, 0}, {0.25f, 3, 0.25f, 0});
        for (int n : {2, 4}) {
            for (uint32_t i = 0; i < 8; ++i) ASSERT_NE(W(BlockAt(n) + 96 + 32 * i), 0u) << n << " " << i;
        }
    }
};

TEST_F(PushOuts, ACornerOfAInsideBLeavesThroughFaceZero) {
    Plausible();
    // A (half extents 1, 0.5, 0.5) at x = 1.5 has four corners at x = 0.5
    // inside the unit box B; pushed along +x each leaves through B's face 0
    // after 0.5. B has no corner inside A.
    Overlap(At(1.5f, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0});
    EXPECT_EQ(ExpectSameFindPushOut({1, 0, 0, 0}), 1u);
    EXPECT_EQ(RunFindPushOut({1, 0, 0, 0}), 1u);
    EXPECT_EQ(F(kContact + cl::kContactDepth), 0.5f);
    EXPECT_EQ(W(kContact + cl::kContactTime), Bits(0.0f));
    EXPECT_EQ(W(kContact + cl::kContactFirstTime), Bits(2.0f));  // reset to the start word
    EXPECT_EQ(Words(kContact + cl::kContactNormal), Words(cl::FaceNormal(kCurrentB, 0)));
    EXPECT_EQ(F(kContact + cl::kContactDirection), 1.0f);  // the push direction, flipped twice
    // The lowest-numbered of the four equally deep corners.
    uint32_t first = 8;
    for (uint32_t i = 0; i < 8 && first == 8; ++i) {
        if (F(cl::Corner(kCurrentA, i)) == 0.5f) first = i;
    }
    ASSERT_LT(first, 8u);
    EXPECT_EQ(Words(kContact + cl::kContactPoint), Words(cl::Corner(kCurrentA, first)));
}

TEST_F(PushOuts, ASecondPassOfEqualLengthKeepsTheFirstPassesContact) {
    Plausible();
    // Two unit boxes half a unit apart: A's corners at x = -0.5 leave B
    // after 1.5, and B's corners at x = 0.5 leave A after 1.5 too.
    Overlap(At(0.5f, 0, 0), At(0, 0, 0));
    EXPECT_EQ(ExpectSameFindPushOut({1, 0, 0, 0}), 1u);
    EXPECT_EQ(RunFindPushOut({1, 0, 0, 0}), 1u);
    EXPECT_EQ(F(kContact + cl::kContactDepth), 1.5f);
    EXPECT_EQ(Words(kContact + cl::kContactNormal), Words(cl::FaceNormal(kCurrentB, 0)));
    uint32_t first = 8;
    for (uint32_t i = 0; i < 8 && first == 8; ++i) {
        if (F(cl::Corner(kCurrentA, i)) == -0.5f) first = i;
    }
    ASSERT_LT(first, 8u);
    EXPECT_EQ(Words(kContact + cl::kContactPoint), Words(cl::Corner(kCurrentA, first)));
}

TEST_F(PushOuts, TheRolesComeBackAndThePushDirectionIsFlippedTwice) {
    Scrambled();
    Overlap(At(0.75f, 0.25f, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0});
    const auto roles = Snapshot(kQuery, kQuery + 24);
    ExpectSameFindPushOut({0.5f, 0.25f, -0.125f, 3.0f});
    RunFindPushOut({0.5f, 0.25f, -0.125f, 3.0f});
    EXPECT_EQ(Snapshot(kQuery, kQuery + 24), roles);
    const float expected[4] = {Flipped(0.5f), Flipped(0.25f), Flipped(-0.125f), Flipped(3.0f)};
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(F(kQuery + 96 + 4 * k), expected[k]) << k;
}

TEST_F(PushOuts, AWholeBlockBeyondAFacePlaneStopsTheSearch) {
    Plausible();
    for (uint32_t slot : {12u, 20u}) {
        SCOPED_TRACE(slot);
        Overlap(At(1.5f, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0});
        image_.Write<uint32_t>(W(kQuery + slot) + cl::kBlockOutcode, 4);
        EXPECT_EQ(ExpectSameFindPushOut({1, 0, 0, 0}), 0u);
        EXPECT_EQ(RunFindPushOut({1, 0, 0, 0}), 0u);
        EXPECT_EQ(W(kContact + cl::kContactDepth), Bits(0.0f));
        EXPECT_TRUE(Untouched(kContact, kContact + cl::kContactDepth));
    }
}

TEST_F(PushOuts, ADirectionWithoutAComponentInBsFrameNeverBoundsAnExit) {
    Plausible();
    // Pushed along y alone: only the y slab bounds; A's corners at y = 0.25 + 0.5.
    Overlap(At(1.5f, 0.25f, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0});
    EXPECT_EQ(ExpectSameFindPushOut({0, 1, 0, 0}), 1u);
    EXPECT_EQ(RunFindPushOut({0, 1, 0, 0}), 1u);
    EXPECT_EQ(F(kContact + cl::kContactDepth), 1.25f);  // from y = -0.25 up to y = 1
    EXPECT_EQ(Words(kContact + cl::kContactNormal), Words(cl::FaceNormal(kCurrentB, 1)));
}

// qel-fix: a deepest corner that no axis bounds keeps face -1; the words
// stay as the title writes them (the "normal" read below face 0, B's corner
// 7) and the native names the case once.
TEST_F(PushOuts, ACornerWithoutAnExitFaceKeepsTheTitlesWordsAndIsNamedOnce) {
    Plausible();
    Overlap(At(1.5f, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0});
    const Vec4 tiny = {1e-12f, 0, 0, 0};  // P * d stays far below every slab's room
    EXPECT_EQ(ExpectSameFindPushOut(tiny), 1u);
    EXPECT_EQ(RunFindPushOut(tiny), 1u);
    EXPECT_EQ(Words(kContact + cl::kContactNormal), Words(cl::Corner(kCurrentB, 7)));
    EXPECT_FLOAT_EQ(F(kContact + cl::kContactDepth), kExitStart * 1e-12f);
    const std::string text = test_support::LogOfAChild("QEL_PUSH_OUT_EXIT_LOG", "push-out-exit", [this, tiny] {
        for (int twice = 0; twice < 2; ++twice) {
            Overlap(At(1.5f, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0});
            RunFindPushOut(tiny);
        }
    });
    const std::string line = "push-out corner without an exit face";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos);
}

// Only edges cross: the corner passes find nothing.
TEST_F(PushOuts, OnlyCrossingEdgesReachTheEdgeStage) {
    Plausible();
    CrossBars();
    EXPECT_EQ(ExpectSameFindPushOut({0, 0, -1, 0}), 1u);
    EXPECT_EQ(RunFindPushOut({0, 0, -1, 0}), 1u);
    EXPECT_FLOAT_EQ(F(kContact + cl::kContactDepth), 0.125f);
    EXPECT_EQ(W(kContact + cl::kContactTime), Bits(0.0f));
    // The normal turned against B's edge direction; the point halfway along
    // B's first crossing edge (corners 4 and 6); the normal in both fields.
    EXPECT_FLOAT_EQ(F(kContact + cl::kContactNormal + 8), -1.0f);
    EXPECT_EQ(Words(kContact + cl::kContactNormal), Words(kContact + cl::kContactDirection));
    EXPECT_EQ(F(kContact + cl::kContactPoint + 0), 0.25f);
    EXPECT_EQ(F(kContact + cl::kContactPoint + 4), 0.0f);
    EXPECT_EQ(F(kContact + cl::kContactPoint + 8), 0.125f);
}

// Pushed up, no crossing pair's normal agrees with the push; with the least
// separation above every pair's, no pair is close enough: either way the
// contact keeps all but the reset depth and times.
TEST_F(PushOuts, WithoutACandidateEdgePairTheContactIsLeftAsItWas) {
    struct Case {
        float direction_z;
        double least;
    };
    for (const Case& c : {Case{1.0f, -0.75}, Case{-1.0f, 0.25}}) {
        SCOPED_TRACE(c.direction_z);
        Plausible();
        image_.Write<uint64_t>(cl::kEdgeSeparationLeast, std::bit_cast<uint64_t>(c.least));
        CrossBars();
        EXPECT_EQ(ExpectSameFindPushOut({0, 0, c.direction_z, 0}), 0u);
        EXPECT_EQ(RunFindPushOut({0, 0, c.direction_z, 0}), 0u);
        EXPECT_TRUE(Untouched(kContact, kContact + cl::kContactDepth));
        EXPECT_EQ(W(kContact + cl::kContactDepth), Bits(0.0f));
    }
}

// The least separation is a double compared with the single separation: a
// least separation a little above 0.125, which rounds to 0.125 as a single,
// leaves out the pair the bars cross at 0.125; 0.125 itself keeps it.
TEST_F(PushOuts, TheLeastSeparationIsComparedAsADouble) {
    struct Case {
        double least;
        bool taken;
    };
    for (const Case& c : {Case{0.125, true}, Case{0.125 + 0x1p-30, false}}) {
        SCOPED_TRACE(c.least);
        ASSERT_EQ(static_cast<float>(c.least), 0.125f);
        Plausible();
        image_.Write<uint64_t>(cl::kEdgeSeparationLeast, std::bit_cast<uint64_t>(c.least));
        CrossBars();
        ExpectSameFindPushOut({0, 0, -1, 0});
        RunFindPushOut({0, 0, -1, 0});
        EXPECT_EQ(F(kContact + cl::kContactDepth) == 0.125f, c.taken) << F(kContact + cl::kContactDepth);
    }
}

TEST_F(PushOuts, TheNativeDeclinesForAPatchedTableWordOrAShapeThatIsNoBox) {
    Plausible();
    Overlap(At(1.5f, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0});
    ph::WriteVec4(image_, kDirection, {1, 0, 0, 0});
    const auto before = Snapshot(kQuery, kQuery + 112);
    uint32_t found = 0xABCDu, left = 0;
    image_.Write<uint32_t>(cl::kBoxBoxPushOutWord, cl::kBoxBoxFindPushOut + 4);
    EXPECT_FALSE(cl::QueryFindPushOut(image_.base(), kQuery, kDirection, kEntryR1 - 112, &found));
    image_.Write<uint32_t>(cl::kBoxBoxPushOutWord, cl::kBoxBoxFindPushOut);
    for (uint32_t word : {kRecordA, kRecordA + 8, kRecordB, kRecordB + 8}) {
        const uint32_t kept = W(word);
        image_.Write<uint32_t>(word, kPlainShape);
        EXPECT_FALSE(cl::QueryFindPushOut(image_.base(), kQuery, kDirection, kEntryR1 - 112, &found)) << word;
        EXPECT_FALSE(cl::BoxBoxFindPushOut(image_.base(), kQuery, kEntryR1 - 96, left)) << word;
        image_.Write<uint32_t>(word, kept);
    }
    EXPECT_EQ(found, 0xABCDu);
    EXPECT_EQ(Snapshot(kQuery, kQuery + 112), before);
}

TEST_F(PushOuts, TheFindPushOutOverrideAgreesWithItsTranslatedForm) {
    struct Case {
        Pose a, b;
        Vec4 ha, hb, direction;
    };
    const Case cases[] = {
        {At(1.5f, 0, 0), At(0, 0, 0), {1, 0.5f, 0.5f, 0}, {1, 1, 1, 0}, {1, 0, 0, 0}},  // corners
        {At(0, 0, 0), At(0, 0, 0.375f), {3, 0.25f, 0.25f, 0}, {0.25f, 3, 0.25f, 0}, {0, 0, -1, 0}},  // edges
        {At(0.5f, 0, 0), At(0, 0, 0), {1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}},  // no direction
    };
    for (const Case& c : cases) {
        Plausible();
        Overlap(c.a, c.b, c.ha, c.hb);
        ph::WriteVec4(image_, kQuery + 96, c.direction);
        image_.Write<uint32_t>(kContact + cl::kContactDepth, Bits(0.0f));
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kQuery;
        auto mask = ph::FrameWords(kEntryR1, {{0, 96, 8}, {96, 304, 72}, {400, 96, 8}, {96, 96, 8},
                                              {192, 96, 8}, {96, 544, 96}, {640, 96, 8}, {640, 128, 48},
                                              {640, 208, 16}});
        auto outcome = test_support::RunBothForms(image_, ctx, sub_820BFB28, FLAGS_native_collision_storage_(),
                                                  mask);
        Report(outcome, true);
    }
}

TEST_F(PushOuts, EdgesCrossingCountsAMeetingOnTheSquaresBoundary) {
    Plausible();
    // Every corner far beyond x = +1 except the two ends of edge 0, one
    // beyond y = +1, the other beyond x = +1: the edge passes the cube's
    // edge exactly at (1, 1) or, a hair further out, misses both squares.
    struct Case {
        float end_x;
        uint32_t crossing;
    };
    for (const Case& c : {Case{1.5f, 1u}, Case{1.5002f, 0u}}) {
        SCOPED_TRACE(c.end_x);
        const uint32_t block = BlockAt(1);
        for (uint32_t i = 0; i < 8; ++i) {
            ph::WriteVec4(image_, block + 80 + 32 * i, {5, 0, 0, 1});
            image_.Write<uint32_t>(block + 96 + 32 * i, 1);
        }
        const uint32_t start = W(cl::kEdgeStartTable), end = W(cl::kEdgeEndTable);
        ph::WriteVec4(image_, block + 80 + 32 * start, {0.5f, 1.5f, 0, 1});
        image_.Write<uint32_t>(block + 96 + 32 * start, 4);
        ph::WriteVec4(image_, block + 80 + 32 * end, {c.end_x, 0.5f, 0, 1});
        for (uint32_t a = kFlags; a < kFlags + 48; a += 4) image_.Write<uint32_t>(a, Pattern(a));
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kFlags;
        ctx.r4 = block;
        auto outcome = test_support::RunTwoForms(
            image_, ctx, [](PPCContext& t, uint8_t* base) { __imp__sub_820BF080(t, base); },
            [](PPCContext& n, uint8_t* base) { n.r3 = cl::BoxBoxEdgesCrossing(base, Low(n.r3), Low(n.r4)); },
            ph::FrameWords(kEntryR1, {{0, 128, 48}}));
        Report(outcome, true);
        EXPECT_EQ(cl::BoxBoxEdgesCrossing(image_.base(), kFlags, block), c.crossing);
        EXPECT_EQ(W(kFlags), c.crossing);
        // The fixture's edge table may name the same two corners again.
        for (uint32_t e = 1; e < 12; ++e) {
            const uint32_t s = W(cl::kEdgeStartTable + 4 * e), t = W(cl::kEdgeEndTable + 4 * e);
            const bool same = (s == start && t == end) || (s == end && t == start);
            EXPECT_EQ(W(kFlags + 4 * e), same ? c.crossing : 0u) << e;
        }
    }
}

// One axis step of the translated corner stage: t falls only for a strictly
// earlier exit, through the + face for d > Z, the - face for d < Z.
TEST_F(PushOuts, ClipToSlabLowersTOnlyForAStrictlyEarlierExit) {
    Plausible();
    struct Case {
        float t, d, u, t_after;
        uint32_t face_after;
    };
    const Case cases[] = {
        {4.0f, 0.5f, 0.0f, 2.0f, 7u},            // leaves + at s = 2
        {2.0f, 0.5f, 0.0f, 2.0f, 99u},           // t * d equals U - u: kept
        {4.0f, -0.5f, 0.5f, 3.0f, 9u},           // leaves - at s = 3
        {3.0f, -0.5f, 0.5f, 3.0f, 99u},          // -(t * d) equals U + u: kept
        {4.0f, 0.0f, 0.0f, 4.0f, 99u},           // d = Z
        {4.0f, std::nanf(""), 0.0f, 4.0f, 99u},  // no order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        image_.Write<float>(kSlabT, c.t);
        image_.Write<uint32_t>(kSlabFace, 99);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kSlabT;
        ctx.r4 = kSlabFace;
        ctx.f1 = c.d;
        ctx.f2 = c.u;
        ctx.r7 = 7;
        ctx.r8 = 9;
        sub_820BE0D8(ctx, image_.base());
        EXPECT_EQ(F(kSlabT), c.t_after);
        EXPECT_EQ(W(kSlabFace), c.face_after);
    }
}

// Degenerate numbers: zero half extents, NaN poses, a NaN or zero push
// direction, the scrambled constants; seeded overlapping pairs otherwise.
TEST_F(PushOuts, SeededAndDegeneratePairsAgreeInBothForms) {
    std::mt19937 engine(4711);
    auto uniform = [&engine](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); };
    auto pose = [&](float spread) {
        Vec4 q = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (float& v : q) v /= n;
        return Pose{q, {uniform(-spread, spread), uniform(-spread, spread), uniform(-spread, spread), 1.0f}};
    };
    const float nan = std::nanf("");
    int searched = 0, found = 0;
    for (int seed = 0; seed < 96; ++seed) {
        SCOPED_TRACE(seed);
        if (seed % 2 == 0) {
            Plausible();
        } else {
            Scrambled();
        }
        Vec4 ha = {uniform(0.25f, 2), uniform(0.25f, 2), uniform(0.25f, 2), 0};
        const Vec4 hb = {uniform(0.25f, 2), uniform(0.25f, 2), uniform(0.25f, 2), 0};
        Vec4 direction = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), 0};
        Pose a = pose(1.0f);
        switch (seed % 8) {
            case 3: ha[1] = 0.0f; break;                 // a flat box: infinite inverse extent
            case 5: direction = {nan, 0.5f, 0, 0}; break;
            case 6: direction = {0, 0, 0, 0}; break;
            case 7: a.at[0] = nan; break;                // never separated
            default: break;
        }
        LayOut(a, a, pose(0.5f), pose(0.5f), 0, ha, hb);
        for (uint32_t w = kQuery + 32; w < kQuery + 112; w += 4) image_.Write<uint32_t>(w, Pattern(w));
        if (RunSeparated() != 0) continue;
        ++searched;
        found += ExpectSameFindPushOut(direction) == 1u ? 1 : 0;
    }
    EXPECT_GT(searched, 16);
    EXPECT_GT(found, 4);
}

TEST_F(PushOuts, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_PUSH_OUTS_ONCE_LOG", "push-outs-once", [this] {
        Plausible();
        for (int twice = 0; twice < 2; ++twice) {
            Overlap(At(0, 0, 0), At(0, 0, 0.375f), {3, 0.25f, 0.25f, 0}, {0.25f, 3, 0.25f, 0});
            RunFindPushOut({0, 0, -1, 0});
        }
    });
    ExpectEachLabelOnce(test_support::NativeLabelCounts(text),
                        {"sub_820BCDD0 Query::FindPushOut", "sub_820BFB28 BoxBox::FindPushOut",
                         "sub_820BE150 BoxBox::PushOutCorners", "sub_820BEBF0 BoxBox::SwapForPushOut",
                         "sub_820BF080 BoxBox::EdgesCrossing", "sub_820BF320 BoxBox::PushOutEdges"});
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
