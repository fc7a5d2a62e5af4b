// Segments::Intersect2D, native against translated on the scrambled
// constants (r3, the crossing's two words and nothing else written), then
// what each case answers on the plausible ones: crossing, touching, the
// spans' early rejection, one side, collinear segments and NaN coordinates;
// and the one fused step whose double rounding the project's fmadds keeps.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"
#include "track_collision/wall_query.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace phys = test_support::physics;

constexpr uint32_t kPoints = test_support::kScratch + 0x3000u;  // four addresses
constexpr uint32_t kPoint0 = test_support::kScratch + 0x3100u;  // four vec4, 16 apart
constexpr uint32_t kOut = test_support::kScratch + 0x3200u;
constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Ground {
    float x, z;
};

struct SegmentCase {
    std::string name;
    Ground p[4];
    uint32_t crosses;          // on the plausible constants
    Ground at{0.0f, 0.0f};     // the crossing there, when it crosses
};

void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

std::vector<SegmentCase> Cases() {
    return {
        {"CrossingInTheMiddle", {{-1, 0}, {1, 0}, {0.5f, -1}, {0.5f, 1}}, 1, {0.5f, 0}},
        {"CrossingAtASlant", {{0, 0}, {2, 2}, {0, 2}, {2, 0}}, 1, {1, 1}},
        // A side product equal to the zero counts as crossing.
        {"OneEndTouchingTheOther", {{-1, 0}, {1, 0}, {0.25f, -1}, {0.25f, 0}}, 1, {0.25f, 0}},
        {"EndToEnd", {{0, 0}, {1, 1}, {1, 1}, {2, 0}}, 1, {1, 1}},
        // The spans reject before any product: with an infinity or a NaN the
        // products would decide otherwise.
        {"BothAboveInX", {{0, 0}, {1, 1}, {2, -5}, {kInf, 5}}, 0},
        {"BothBelowInXFallingSegment", {{1, 0}, {0, 1}, {-2, -5}, {-kInf, 5}}, 0},
        {"BothAboveInXFallingSegment", {{1, 0}, {0, 1}, {1.5f, -5}, {3, 5}}, 0},
        {"BothBelowInZ", {{0, 0}, {1, 1}, {0, -2}, {1, -kInf}}, 0},
        {"BothAboveInZFallingSegment", {{0, 1}, {1, 0}, {0, 2}, {1, 3}}, 0},
        {"BothAboveAFlatSegmentInZ", {{0, 0}, {1, 0}, {0.5f, 0.5f}, {2, 1}}, 0},
        // The second crosses the first one's line beyond its end.
        {"LinesCrossBeyondAnEnd", {{-1, 0}, {1, 0}, {2, -1}, {0.5f, 1}}, 0},
        {"OneSide", {{-1, 0}, {1, 0}, {0, 0.5f}, {0.5f, 2}}, 0},
        // Collinear: every side product is the zero, the denominator too.
        {"CollinearOverlapping", {{-1, 0}, {1, 0}, {-0.5f, 0}, {0.5f, 0}}, 0},
        // NaN compares false everywhere: it passes every test and crosses.
        {"NaNInX", {{-1, 0}, {1, 0}, {kNaN, -1}, {0.5f, 1}}, 1, {kNaN, kNaN}},
        {"NaNInZ", {{-1, kNaN}, {1, 0}, {0.5f, -1}, {0.5f, 1}}, 1, {kNaN, kNaN}},
    };
}

class SegmentsIntersect : public ::testing::Test {
protected:
    void Constants(phys::ConstantSet set) { phys::WriteTitleConstants(image_, set); }
    void Put(const Ground (&p)[4]) {
        for (uint32_t k = 0; k < 4; ++k) {
            // The points in a shuffled order, so that a form reading them by
            // place instead of through the four addresses shows.
            const uint32_t point = kPoint0 + 16 * ((k * 3 + 1) % 4);
            image_.Write<uint32_t>(kPoints + 4 * k, point);
            image_.Write<float>(point + 0, p[k].x);
            image_.Write<uint32_t>(point + 4, 0x7FC0BEEFu);  // y: never read
            image_.Write<float>(point + 8, p[k].z);
            image_.Write<uint32_t>(point + 12, 0x7F800001u);
        }
        for (uint32_t k = 0; k < 16; k += 4) image_.Write<uint32_t>(kOut + k, 0xA5A50000u + k);
    }
    static PPCContext Entry() {
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.fp_control = 0x9FC0u;  // entered with the flush bits set
        ctx.r3 = kPoints | 0x5A5A000000000000ull;
        ctx.r4 = kOut | 0x1234000000000000ull;
        return ctx;
    }
    // The translated form keeps no result in f1: the caller's is kept.
    static void Translated(PPCContext& c, uint8_t* base) {
        const double f1 = c.f1;
        __imp__sub_820FC658(c, base);
        c.f1 = f1;
    }
    static void Native(PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        c.r3 = track_collision::SegmentsIntersect2D(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
    }
    void ExpectSameForms() {
        const auto outcome = test_support::RunTwoForms(image_, Entry(), &Translated, &Native);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
    uint32_t RunNative() {
        PPCContext ctx = Entry();
        Native(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }

    test_support::GuestImage image_;
};

class SegmentCases : public SegmentsIntersect, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(SegmentCases, NativeMatchesTranslated) {
    Constants(phys::ConstantSet::kScrambled);
    Put(GetParam().p);
    ExpectSameForms();
}

TEST_P(SegmentCases, AnswersOnThePlausibleConstants) {
    Constants(phys::ConstantSet::kPlausible);
    Put(GetParam().p);
    ExpectSameForms();
    ASSERT_EQ(RunNative(), GetParam().crosses);
    if (GetParam().crosses == 0) {
        EXPECT_EQ(image_.Read<uint32_t>(kOut + 0), 0xA5A50000u);
        EXPECT_EQ(image_.Read<uint32_t>(kOut + 8), 0xA5A50008u);
    } else if (std::isnan(GetParam().at.x)) {
        EXPECT_TRUE(std::isnan(image_.Read<float>(kOut + 0)));
        EXPECT_TRUE(std::isnan(image_.Read<float>(kOut + 8)));
    } else {
        EXPECT_FLOAT_EQ(image_.Read<float>(kOut + 0), GetParam().at.x);
        EXPECT_FLOAT_EQ(image_.Read<float>(kOut + 8), GetParam().at.z);
    }
    // y and w of out are never written.
    EXPECT_EQ(image_.Read<uint32_t>(kOut + 4), 0xA5A50004u);
    EXPECT_EQ(image_.Read<uint32_t>(kOut + 12), 0xA5A5000Cu);
}

INSTANTIATE_TEST_SUITE_P(Segments, SegmentCases, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// The crossing's x is fused(nx * inv + cx). Here nx = inv = 1 + 2^-12, so
// their product 1 + 2^-11 + 2^-24 lies exactly half-way between two singles,
// and cx = 2^-60 (1 + 2^-12) tips it: rounded once, the sum is 1 + 2^-11 +
// 2^-23 (0x3F801001), which both forms give; rounded to double first, cx
// would be lost and the tie would go to the even 1 + 2^-11 (0x3F801000). The
// one and the centroid factor are chosen for it: inv = one / 4 and cx = (2 t)
// x factor.
TEST_F(SegmentsIntersect, FusedStepRoundsOnceToSingle) {
    Constants(phys::ConstantSet::kPlausible);
    phys::WriteK(image_, phys::kOneWord, 4.0f + 0x1p-10f);
    phys::WriteK(image_, phys::course_words::kQuarter, 0x1p-59f);
    const float t = 0.25f + 0x1p-14f;
    Put({{-1, 0}, {1, 0}, {t, -1}, {t, 1}});
    ExpectSameForms();
    ASSERT_EQ(RunNative(), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kOut + 0), 0x3F801001u);  // rounded through a double: 0x3F801000
    EXPECT_EQ(image_.Read<uint32_t>(kOut + 8), 0u);
    // The step itself: the host's exactly rounded single agrees.
    const float exact = std::fmaf(1.0f + 0x1p-12f, 1.0f + 0x1p-12f, 0x1p-60f * (1.0f + 0x1p-12f));
    EXPECT_EQ(std::bit_cast<uint32_t>(exact), 0x3F801001u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
