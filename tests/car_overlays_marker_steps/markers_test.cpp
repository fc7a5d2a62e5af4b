// The marker step, translated, against the host model: the place, kind,
// shown word, camera mode and distance the marker is given, over the racer
// flags' bits 0, 1, 7 and 10, the split screen, race mode 8 and the task
// words +820, +824 and +828; the edges of the kinds and the distance; and a
// marker whose block was never had.
#include <bit>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "records/car_overlays.h"
#include "records/car_overlays_marker_steps.h"
#include "records/overlay_views.h"
#include "steps_fixture.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"

namespace car_overlays_marker_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace co = ::car_overlays;
namespace ms = ::car_overlays::marker_steps;
namespace ov = ::overlay_views;
using model::Vec4;


class MarkersTest : public StepsTest {
protected:
    MarkersTest() {
        race_overlays::ResetCarOverlaysLinesForTesting();
        in_.body = {40.5f, 3.25f, -12.0f, 1.0f};
        in_.eye = {10.0f, 5.0f, -2.0f, 1.0f};
        in_.direction = {0.6f, 0.0f, -0.8f, 0.0f};  // the car lies behind the eye along it
        in_.point0 = {0.75f, 1.5f, 2.25f, k_.one};
        in_.point2 = {-0.75f, 0.25f, -2.0f, k_.one};
        in_.point6 = {0.8f, 0.3f, -1.9f, k_.one};
        in_.racer_id = 200;
        in_.save = SaveFlagsReader();
    }
    ~MarkersTest() override { race_overlays::ResetCarOverlaysLinesForTesting(); }

    // Writes the inputs, runs the step, and compares what the marker was
    // told and the shown word with the model's.
    void Check() {
        SetWord(kObject + co::kCameraMode, in_.camera_mode);
        SetBody(in_.body);
        SetVec(ov::kCameraPasses + ms::kEye, in_.eye);
        SetVec(ov::kCameraPasses + ms::kDirection, in_.direction);
        SetPoint(0, in_.point0);
        SetPoint(2, in_.point2);
        SetPoint(6, in_.point6);
        in_.point0.w = in_.point2.w = in_.point6.w = k_.one;
        in_.view0_body = BodyPosition(0);
        SetRacerFlags(in_.racer_flags);
        SetWord(kObject + co::kBoundRacer, static_cast<uint32_t>(in_.racer_id));
        stage_.clear();
        if (in_.in_stage) stage_.insert(in_.racer_id);
        SetWord(oi::kViewportTable + ms::kSplitWord, in_.split ? oi::Viewport(1) : 0u);
        SetWord(test_support::race::RaceField(ov::race::kRaceMode), in_.race_mode);
        SetWord(kObject + co::kTaskWord820, in_.word820);
        SetWord(kObject + co::kTaskWord824, in_.word824);
        SetWord(kObject + co::kResetMark, in_.word828);
        SetWord(kObject + co::kMarkerShown, 0xEEEEEEEEu);
        ClearCalls();
        Run(__imp__sub_82123A80);

        const model::MarkerOutput out = model::Markers(in_, k_);
        EXPECT_EQ(Word(kObject + co::kMarkerShown), out.shown);
        const auto at = CallsTo(ms::fn::kMarkerSetCameraPosition);
        const auto set = CallsTo(ms::fn::kMarkerSet);
        ASSERT_EQ(at.size(), 1u);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(at[0].r[0], ChildBlock(ms::kMarker));
        EXPECT_EQ(at[0].lr, ms::sites::kMarkersCameraPosition);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Bits(at[0].at_r4[k]), Bits(out.camera_position[k])) << k;
        const Seen& s = set[0];
        EXPECT_EQ(s.r[0], ChildBlock(ms::kMarker));
        EXPECT_EQ(s.r[3], in_.camera_mode);  // r6
        EXPECT_EQ(s.r[4], out.kind);         // r7
        EXPECT_EQ(Bits(static_cast<float>(s.f1)), Bits(out.distance));
        EXPECT_EQ(static_cast<double>(static_cast<float>(s.f1)), s.f1);
        EXPECT_EQ(s.lr, ms::sites::kMarkersSet);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Bits(s.at_r4[k]), Bits(out.position[k])) << k;
        EXPECT_LT(at[0].lr, s.lr);
        EXPECT_EQ(s.r1, test_support::kStackTop - 0x100u - ms::frames::kMarkers);
    }

    model::MarkerInput in_;
};

TEST_P(MarkersTest, FlagBitsSplitRaceModeAndTaskWords) {
    SetSaveFlags(200, {true, false, false});
    for (uint32_t bits = 0; bits < 16; ++bits) {
        for (const bool split : {false, true}) {
            for (const uint32_t mode : {0u, 8u}) {
                for (uint32_t words = 0; words < 8; ++words) {
                    SCOPED_TRACE(testing::Message() << "bits " << bits << " split " << split << " mode " << mode
                                                    << " words " << words);
                    in_.racer_flags = ((bits & 1) ? 1u : 0u) | ((bits & 2) ? 2u : 0u) | ((bits & 4) ? 0x80u : 0u) |
                                      ((bits & 8) ? 0x400u : 0u) | 0x00F0F000u;
                    in_.split = split;
                    in_.race_mode = mode;
                    in_.word820 = words & 1;
                    in_.word824 = (words >> 1) & 1;
                    in_.word828 = (words >> 2) & 1;
                    in_.in_stage = (bits + words) % 3 == 0;
                    Check();
                }
            }
        }
    }
}

struct KindCase {
    const char* name;
    int32_t id;
    uint32_t flags;
    model::SaveFlags own;
    uint32_t word820;
    bool in_stage;
    uint32_t expected;  // the kind handed on
};
const KindCase kKindCases[] = {
    {"Id200WithoutBit1TakesKind0", 200, 0, {true, true, true}, 0, false, 0},
    {"Id200WithBit1AndFlag199FA", 200, 2, {false, true, false}, 0, false, 2},
    {"Id200WithBit1AndFlag199F8", 200, 2, {true, false, false}, 0, false, 1},
    {"Id200WithBit1AndFlag199FC", 200, 2, {false, false, true}, 0, false, 1},
    {"Id200WithBit1AndNoFlags", 200, 2, {}, 0, false, 0},
    {"Id67WithItsOwnFlagsClear", 67, 2, {}, 0, false, 0},
    {"InTheCurrentStageWith820", 200, 0, {}, 1, true, 3},
    {"InTheCurrentStageWithout820", 200, 0, {}, 0, true, 0},
    {"NoRacerWithBit1And820", -1, 2, {}, 1, false, 3},
    {"NoRacerWithoutBit1", -1, 0, {}, 1, false, 0},
};

TEST_P(MarkersTest, KindEdges) {
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.name);
        in_.racer_id = c.id;
        in_.racer_flags = c.flags;
        in_.word820 = c.word820;
        in_.in_stage = c.in_stage;
        if (c.id >= 0) SetSaveFlags(c.id, c.own);
        if (c.id == 67) SetSaveFlags(68, {false, true, false});
        Check();
        EXPECT_EQ(CallsTo(ms::fn::kMarkerSet).at(0).r[4], c.expected);
    }
}

// The distance is handed on in camera mode 0 only, and only when (B - E).V
// is below 0.0: the pass's direction word points from the car to the eye.
TEST_P(MarkersTest, DistanceOnlyInCameraModeZeroAndAgainstTheDirection) {
    for (const uint32_t mode : {0u, 1u, 2u, 3u}) {
        for (const float dir : {1.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " direction " << dir);
            in_.camera_mode = mode;
            in_.direction = {0.6f * dir, 0.0f, -0.8f * dir, 0.0f};
            Check();
            const float distance = static_cast<float>(CallsTo(ms::fn::kMarkerSet).at(0).f1);
            // B - E = (30.5, -1.75, -10): its dot with (0.6, 0, -0.8) is 26.3.
            if (mode == 0 && dir < 0) {
                EXPECT_NEAR(distance, 32.144f, 0.01f);
            } else {
                EXPECT_EQ(Bits(distance), 0u);
            }
        }
    }
}

TEST_P(MarkersTest, CoincidingPointsHideTheMarker) {
    in_.racer_flags = 2;
    in_.point6 = in_.point2;
    Check();
    EXPECT_EQ(Word(kObject + co::kMarkerShown), 0u);
    in_.point6.w = 7.0f;  // the view answers w ONE for both: still equal
    Check();
    EXPECT_EQ(Word(kObject + co::kMarkerShown), 0u);
    in_.point6.z += 0.5f;
    Check();
    EXPECT_EQ(Word(kObject + co::kMarkerShown), 1u);
}

// A car without a model-point object: every point is ZERO, points 6 and 2
// coincide, the marker stays hidden.
TEST_P(MarkersTest, ACarWithoutModelPointsIsHidden) {
    SetWord(kObject + co::kOwnView, oi::kNoModelPointsCar);
    SetWord(test_support::race::CarEntry(oi::kNoModelPointsCar) + ov::car_entry::kRacerFlags, 2);
    Run(__imp__sub_82123A80);
    EXPECT_EQ(Word(kObject + co::kMarkerShown), 0u);
    const Vec4 p = CallsTo(ms::fn::kMarkerSet).at(0).at_r4;
    const Vec4 b = BodyPosition(oi::kNoModelPointsCar);
    EXPECT_EQ(Bits(p.x), Bits(b.x + (k_.zero - k_.zero)));
}

// qel-fix: a marker word of 0 calls nothing and says so once; the shown
// word is decided as with a marker, and guest page 0 is left alone.
TEST_P(MarkersTest, AMissingMarkerIsLeftOut) {
    FillPageZero();
    in_.racer_flags = 2;
    Check();
    const uint32_t shown = Word(kObject + co::kMarkerShown);
    SetWord(kObject + ms::kMarker, 0);
    ClearCalls();
    test_support::LogFileCapture log;
    Run(__imp__sub_82123A80);
    EXPECT_TRUE(CallsTo(ms::fn::kMarkerSet).empty());
    EXPECT_TRUE(CallsTo(ms::fn::kMarkerSetCameraPosition).empty());
    EXPECT_EQ(Word(kObject + co::kMarkerShown), shown);
    ExpectLine(log.Text(), "CarOverlays: the object at 0x49070000 has no child in its word +376 (its block was never had); the step at 0x82123A80 leaves it out");
    ExpectPageZeroUntouched();
}

INSTANTIATE_TEST_SUITE_P(Sets, MarkersTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_marker_steps_test
