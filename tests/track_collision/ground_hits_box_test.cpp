// The ground hook for a car's box, native against translated through its
// override on the scrambled constants, entered with the flush bits set: every
// word written (the hook's kept frame words, Ground's and the ground
// height's; the rest of the callee frames masked), r3 and the flush bits.
// Each corner wins in turn, ties keep the earlier corner, a later NaN height
// never wins while a NaN first corner blocks every hit, a corner without a
// track position takes no part, the ground's answer sinks only strictly past
// the zero word and never with a NaN clearance, a full buffer still gets its
// record. Then what the hit holds on the plausible constants (the polygon's
// class as its kind), the course files' state test and the once-line.
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "course_files_clock.h"
#include "course_states.h"
#include "ground_hits_fixture.h"
#include "image_changes.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/text_count.h"
#include "track_collision/course_files_ready.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gh = track_collision::ground_hit;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
float K(uint32_t word) { return phys::TitleK(word, phys::ConstantSet::kScrambled); }
const float kScrambledZero = K(phys::kZeroWord);  // the threshold of both tests, below 0
const float kGround = 1.0f + K(phys::course_words::kHeightLift);  // the flat slice's y = 1, lifted

struct BoxCase {
    std::string name;
    std::array<CornerSetUp, 4> corners;
    int winner;  // the wheel whose corner the hit carries; -1 for no hit
    int32_t capacity = 32;
    // The word that raises the ground of kinds 4 and 20 (and lifts every
    // searched height), written in place of the set's.
    std::optional<uint32_t> raise_bits = std::nullopt;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

// Corner heights over wheels whose last ground point is at y = 0 (so each
// corner's height is its depth in the minimum), the ground itself at y = 1.
std::array<CornerSetUp, 4> Heights(float a, float b, float c, float d) {
    return {CornerSetUp{.corner_y = a}, CornerSetUp{.corner_y = b}, CornerSetUp{.corner_y = c},
            CornerSetUp{.corner_y = d}};
}

std::vector<BoxCase> BoxCases() {
    std::vector<BoxCase> cases;
    const char* ordinal[] = {"First", "Second", "Third", "Fourth"};
    for (int k = 0; k < 4; ++k) {
        auto corners = Heights(-0.25f, -0.375f, -0.3125f, -0.25f);
        corners[k].corner_y = -0.75f;
        cases.push_back({std::string(ordinal[k]) + "CornerLowestWins", corners, k});
    }
    cases.push_back({"FourEqualCornersKeepTheFirst", Heights(-0.5f, -0.5f, -0.5f, -0.5f), 0});
    cases.push_back({"ALaterEqualCornerKeepsTheEarlier", Heights(-0.25f, -0.75f, -0.5f, -0.75f), 1});
    cases.push_back({"AllCornersAbove", Heights(0.5f, 0.25f, 1.5f, 0.75f), -1});
    cases.push_back({"LowestExactlyAtTheThreshold", Heights(0.5f, kScrambledZero, 0.25f, 0.75f), -1});
    cases.push_back({"LowestJustBelowTheThreshold",
                     Heights(0.5f, std::nextafter(kScrambledZero, -1.0f), 0.25f, 0.75f), 1});
    cases.push_back({"AFirstNaNCornerBlocksEveryHit", Heights(kNaN, -0.75f, -0.75f, -0.75f), -1});
    cases.push_back({"ALaterNaNCornerNeverWins", Heights(-0.25f, kNaN, -0.75f, -0.5f), 2});
    // Wheel 1's last ground point lies above its corner, the ground below it:
    // the corner is asked and does not sink, and wheel 1's point moves.
    {
        auto corners = Heights(0.5f, 2.0f, 0.75f, 0.5f);
        corners[1].wheel_y = 2.5f;
        cases.push_back({"AStaleWheelPointPicksACornerAboveTheGround", corners, -1});
    }
    // The chosen corner over the ground by exactly -zero (its wheel's stored
    // point above it, so that it is chosen): the ground's test is strict, no
    // hit; a step lower it sinks.
    {
        const float at = kGround - kScrambledZero;
        auto corners = Heights(0.5f, 0.25f, at, 0.75f);
        corners[2].wheel_y = at + 0.5f;
        cases.push_back({"TheChosenCornerExactlyAtTheGroundsThreshold", corners, -1});
        corners[2].corner_y = std::nextafter(at, 0.0f);
        cases.push_back({"TheChosenCornerJustInsideTheGroundsThreshold", corners, 2});
    }
    // A NaN clearance: the chosen corner at its wheel on stored ground of kind
    // 4, raised by a NaN: no hit.
    {
        auto corners = Heights(0.5f, -0.75f, 0.25f, 0.75f);
        corners[1].at_wheel = true;
        corners[1].stored_kind = 4;
        cases.push_back({"ANaNClearanceNeverSinks", corners, -1, 32, 0xFFC0BEEFu});
        cases.push_back({"ARaisedStoredGroundSinks", corners, 1});
    }
    // The corner at its wheel's x and z: the stored point and kind stand. A
    // stored kind read as negative is no ground, whose clearance is the zero
    // word itself: on the scrambled set it sinks.
    for (const auto& [name, kind] : {std::pair{"AtTheWheelKindTwenty", uint16_t{20}},
                                     {"AtTheWheelKindWithBitFifteenIsNoGround", uint16_t{0x8004}}}) {
        auto corners = Heights(-0.25f, -0.375f, -0.75f, -0.25f);
        corners[2].at_wheel = true;
        corners[2].stored_kind = kind;
        cases.push_back({name, corners, 2});
    }
    // Cache words of 0: such a corner takes no part, however low.
    {
        auto corners = Heights(-0.75f, -0.25f, -0.5f, -0.3125f);
        corners[0].has_position = false;
        cases.push_back({"ALowestCornerWithoutPositionTakesNoPart", corners, 2});
        auto all = Heights(-0.75f, -0.25f, -0.5f, -0.3125f);
        for (auto& c : all) c.has_position = false;
        cases.push_back({"NoCornerWithAPosition", all, -1});
        auto first = Heights(-0.75f, -0.25f, -0.25f, -0.25f);
        first[0].has_position = false;
        cases.push_back({"AnEqualCornerAfterOneWithoutPositionWins", first, 1});
    }
    // A buffer without room still gets the record.
    cases.push_back({"CapacityZero", Heights(-0.25f, -0.75f, -0.5f, -0.25f), 1, 0});
    cases.push_back({"CapacityNegative", Heights(-0.25f, -0.75f, -0.5f, -0.25f), 1, -1});
    cases.push_back({"CapacityOne", Heights(-0.25f, -0.75f, -0.5f, -0.25f), 1, 1});
    return cases;
}

class GroundHitsBox : public GroundHitsWorld, public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override {
        Course(phys::ConstantSet::kScrambled, 3, GetParam().capacity);
        if (GetParam().raise_bits) image_.Write<uint32_t>(phys::course_words::kHeightLift, *GetParam().raise_bits);
        Box(GetParam().corners);
    }
};

TEST_P(GroundHitsBox, NativeMatchesTranslated) {
    const BoxCase& c = GetParam();
    const test_support::GuestImage before = image_.Clone();
    const auto [translated, native] = ExpectSameForms();
    const uint32_t expected = c.winner >= 0 && c.capacity > 0 ? 1 : 0;
    EXPECT_EQ(translated, expected);
    EXPECT_EQ(native, expected);

    Run(true);
    // The depth is the zero word from the start; the rest of the record is
    // the winner's, or untouched.
    if (c.winner < 0) {
        EXPECT_EQ(W(kHits + hit::kDepth), phys::TitleWordValue(phys::kZeroWord, phys::ConstantSet::kScrambled));
        for (uint32_t k = 0; k < 2 * hit::kSize; k += 4)
            if (k != hit::kDepth) {
                EXPECT_EQ(W(kHits + k), before.Read<uint32_t>(kHits + k)) << "hit +" << k;
            }
    } else {
        EXPECT_EQ(Words(kHits + hit::kPoint), Words(LowerCornerOf(static_cast<uint32_t>(c.winner))));
        EXPECT_EQ(W(kHits + hit::kWall), 0u);
        for (uint32_t k = 0; k < hit::kSize; k += 4)  // the next record is never touched
            EXPECT_EQ(W(kHits + hit::kSize + k), before.Read<uint32_t>(kHits + hit::kSize + k)) << "next +" << k;
    }
    // The order table, and the chosen answer's w lanes where no answer
    // without ground replaced them with the title's normal.
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(W(kHitsFrame + track_collision::kGroundHitsOrder + 4 * k), track_collision::kGroundHitsOrderTable[k]);
    const uint32_t answer = kHitsFrame + track_collision::kGroundHitsAnswer;
    if (W(answer + gh::kKind) != gh::kNoGroundKind) {
        EXPECT_EQ(F(answer + gh::kNormal + 12), kScrambledZero);
        EXPECT_EQ(F(answer + gh::kVector + 12), kScrambledZero);
    }
}

// With both files ready the state test changes no word the body writes, in
// either form, and logs nothing.
void UnguardedHits(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    c.r3 = track_collision::TrackCollisionGroundHitsOfBox(base, static_cast<uint32_t>(c.r3),
                                                          static_cast<uint32_t>(c.r4), kHitsFrame);
}

TEST_P(GroundHitsBox, ReadyCourseEqualsTheBody) {
    test_support::LogFileCapture log;
    ExpectSameForms(&TranslatedHits, &UnguardedHits);
    ExpectSameForms(&NativeHits, &UnguardedHits);
    EXPECT_EQ(log.Text().find("not both loaded"), std::string::npos) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Corners, GroundHitsBox, ::testing::ValuesIn(BoxCases()),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// What the hit holds on the plausible constants (zero 0, depth base
// 0.0078125, every ground raised by 0.0625, lift 0.5): the polygon's class as
// the kind, with none of the bits 24-26 by which the world's track response
// takes a hit, so that a car's box sinking into the track gets no response
// from it; the ground's normal in both vectors; the depth base less the
// clearance; the winning wheel's position moved onto the ground.
class GroundHitsMeaning : public GroundHitsWorld, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(GroundHitsMeaning, TheHitCarriesThePolygonClass) {
    const uint8_t kind = GetParam();
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        Course(phys::ConstantSet::kPlausible, kind);
        Box(Heights(-0.25f, -0.5f, -0.125f, -0.25f));
        ASSERT_EQ(Run(native), 1u);
        const uint32_t found = W(kHits + hit::kKind);
        EXPECT_EQ(found, kind == 20 ? 4u : static_cast<uint32_t>(kind));
        EXPECT_EQ(found & 0x07000000u, 0u);  // the world's track response skips it
        const float ground = (kind == 4 || kind == 20) ? 1.0f + 0.0625f - 0.25f : 1.0f + 0.0625f;
        const float raised = (kind == 4 || kind == 20) ? ground + 0.0625f : ground;
        EXPECT_EQ(F(kHits + hit::kDepth), 0.0078125f - (-0.5f - raised));
        EXPECT_EQ(Vec(kHits + hit::kNormal), (phys::Vec4{0.0f, 1.0f, 0.0f, 0.0f}));
        EXPECT_EQ(Words(kHits + hit::kVector), Words(kHits + hit::kNormal));
        EXPECT_EQ(Words(kHits + hit::kPoint), Words(LowerCornerOf(1)));
        EXPECT_EQ(F(Wheel(1) + tpos::kPoint + 4), ground);
        EXPECT_EQ(F(Wheel(1) + tpos::kPoint + 0), F(LowerCornerOf(1)));
        EXPECT_EQ(image_.Read<uint16_t>(Wheel(1) + tpos::kGroundKind), found);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GroundHitsMeaning, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 20),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             return "PolygonKind" + std::to_string(info.param);
                         });

// The course files' state test: unless the mesh's and the route's states are
// both 2 the hook writes nothing (not even the depth), reads no wheel and
// answers 0, in both forms, with one warning for calls within a second (on a
// still clock). Nothing of the image changes but, in the translated form, the
// hook's own frame words: its saved link register and r25..r31 below the
// entry r1, and its back chain.

class GroundHitsNotReady : public GroundHitsWorld, public ::testing::WithParamInterface<NotReady> {};

TEST_P(GroundHitsNotReady, WritesNothingAndCountsNoHit) {
    const NotReady& c = GetParam();
    test_support::ScratchMask own_frame;
    own_frame.ranges.push_back({kHooksEntryR1 - 16 - 8 * 6, 8 * 7 + 4});  // r25..r31, then the link register
    own_frame.ranges.push_back({kHitsFrame, 4});                          // the back chain
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        Course(phys::ConstantSet::kScrambled, 3, 32, c.mesh_state, c.route_state);
        if (!c.mesh_file) image_.Write<uint32_t>(kMeshFileWord, 0);
        Box(Heights(-0.25f, -0.75f, -0.5f, -0.25f));
        CanaryStack();
        const test_support::GuestImage before = image_.Clone();
        StillWarningClock clock;
        test_support::LogFileCapture log;
        for (int call = 0; call < 3; ++call) {
            PPCContext ctx = Entry();
            if (native)
                NativeHits(ctx, image_.base());
            else
                TranslatedHits(ctx, image_.base());
            EXPECT_EQ(ctx.r3, 0u);
            EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
        }
        // The native keeps no frame: not even those words change.
        for (const auto& change : ChangedOutside(before, image_, native ? test_support::ScratchMask{} : own_frame))
            ADD_FAILURE() << change;
        EXPECT_EQ(test_support::Occurrences(log.Text(), "TrackCollision::GroundHits: the course's mesh"), 1u)
            << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(States, GroundHitsNotReady, ::testing::ValuesIn(kNotReady),
                         [](const ::testing::TestParamInfo<NotReady>& info) { return info.param.name; });

// The once-line comes with the first box handled, never with a shape the
// native declines.
std::map<std::string, int> LabelsOfAChild(const char* stem, bool box) {
    const std::string text = test_support::LogOfAChild(box ? "QEL_GROUND_HITS_BOX_LOG" : "QEL_GROUND_HITS_DECLINE_LOG",
                                                       stem, [box] {
        test_support::GuestImage image;
        image.Write<uint32_t>(kMeshStateWord, 2);
        image.Write<uint32_t>(kRouteStateWord, 2);
        image.Write<uint32_t>(kWorldGlobal, kWorld);
        image.Write<uint32_t>(kBox, box ? collision::kBoxVtable : collision::kShapeVtable);
        for (int k = 0; k < 3; ++k) {
            uint32_t count = 7;
            const bool handled = track_collision::TrackCollisionGroundHits(image.base(), kHits, kBox, kHitsFrame, &count);
            if (handled != box || count != (box ? 0u : 7u)) std::exit(3);
        }
    });
    return test_support::NativeLabelCounts(text);
}

TEST(GroundHitsNative, LogsItsLabelOnceABoxIsHandled) {
    const char* label = "sub_820FEBD0 TrackCollision::GroundHits";
    const auto declined = LabelsOfAChild("ground-hits-decline", false);
    EXPECT_EQ(declined.find(label), declined.end());
    const auto boxes = LabelsOfAChild("ground-hits-box", true);
    const auto found = boxes.find(label);
    ASSERT_NE(found, boxes.end());
    EXPECT_EQ(found->second, 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
