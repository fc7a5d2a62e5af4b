// The start of a draw: the logic draw's stock-taking of the camera passes,
// the blend amount, the substitutions of a render-only draw under
// blend_while_drawing (and nothing written without it), the objects noted
// and blended before they are recorded, and the overlay allocation dump.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "command_list/slot_tables.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/pacing_clock.h"
#include "frame_pacing/pass_facts.h"
#include "guest_matrix_io.h"
#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace interpolation;
using test_support::GuestImage;
using test_support::kScratch;
using test_support::ScopedSwitch;

// The title's camera pass records.
constexpr uint32_t kPasses = 0x826BAC00u;
// All pass offsets here are in bytes, so a float element k of a matrix lies 4 * k past the
// matrix's own offset.
constexpr uint32_t kPassSize = 592;
// Three 64-byte matrices follow each other without gaps: 16 + 64 = 80 and 80 + 64 = 144.
constexpr uint32_t kView = 16, kProjection = 80, kViewProjection = 144;
// The look-at vectors sit 16 bytes apart but hold three floats each, so the last 4 bytes of each
// step belong to none of them.
constexpr uint32_t kEye = 400, kTarget = 416, kUp = 432;
// 21 passes of 592 bytes make 12,432 bytes, indexed 0 to 20.
constexpr uint32_t kPassBlock = kPassSize * 21;

// The index is not checked: 21 gives the address just past the block.
uint32_t Pass(uint32_t i) { return kPasses + kPassSize * i; }

// The pacer's clock: the tick was released at kTickStart.
constexpr int64_t kTickStart = 5'000'000'000;
// Shared by every test in the process. Time stands still unless a test moves it, which is what
// lets the amounts be compared exactly.
int64_t g_now = kTickStart;
int64_t TestNow() { return g_now; }
// Returns at once, so a wait in the pacer neither blocks the test nor moves g_now.
void NoSleep(int64_t) {}
// Progress exactly 0.5 (16,666,666 ns over 33,333,332.0).
constexpr int64_t kHalfTick = 16'666'666;

// A unit quaternion in x, y, z, w order. Half the angle goes in, so the angles given in the cases
// are full turns in radians.
Quaternion AboutZ(float angle) { return {0, 0, std::sin(angle / 2), std::cos(angle / 2)}; }

// Laid out for row vectors: p[11] copies the view's z into w, and p[14] is the depth offset. The x
// scale is the one term the cases vary, and it alone fills the first column.
Matrix Projection(float x) {
    Matrix p{};
    p[0] = x;
    p[5] = 1.6f;
    p[10] = 1.0001f;
    p[11] = 1.0f;
    p[14] = -0.1f;
    return p;
}

// The default projection lets a case name a view alone, so that last and now differ in nothing but
// the pose.
struct PassCamera {
    Transform view;
    Matrix projection = Projection(1.2f);
};

LookAt LookAtOf(Vec3 eye, Vec3 target, Vec3 up = {0, 0, 1}) { return {eye, target, up}; }

// DrawState, the pacer and the pass facts outlive a test, so they are reset both before and after
// each one. The guest image is the fixture's own and starts afresh.
class DrawStart : public testing::Test {
protected:
    DrawStart() : state_(DrawState::Get()) {
        Reset();
        frame_pacing::ResetFramePacerForTesting();
        frame_pacing::ResetPassFactsForTesting();
        frame_pacing::SetPacingClock(&TestNow, &NoSleep);
        // Set after the pacer's reset, so that the reset cannot undo it. Progress is measured from
        // this time.
        frame_pacing::GetFramePacer().tick_start = kTickStart;
        // Half a tick after the release, so unless a test moves the clock its blends land midway
        // between the two ticks.
        g_now = kTickStart + kHalfTick;
    }
    ~DrawStart() override {
        Reset();
        // Takes the test's clock out again, so that later tests do not run on the frozen g_now.
        frame_pacing::SetPacingClock(nullptr, nullptr);
        frame_pacing::ResetFramePacerForTesting();
        frame_pacing::ResetPassFactsForTesting();
    }

    void Reset() { state_.ResetForTesting(); }

    void WriteMatrix(uint32_t address, const Matrix& m) const { interpolation_test::WriteMatrix(image_, address, m); }
    Matrix ReadMatrix(uint32_t address) const { return interpolation_test::ReadMatrix(image_, address); }
    void WriteVec3(uint32_t address, const Vec3& v) const {
        // Writes 12 bytes and leaves the fourth word of the 16-byte step as it was.
        for (uint32_t c = 0; c < 3; ++c) image_.Write<float>(address + 4 * c, v[c]);
    }
    Vec3 ReadVec3(uint32_t address) const {
        return {image_.Read<float>(address), image_.Read<float>(address + 4), image_.Read<float>(address + 8)};
    }

    // A pass whose view-projection is its view times its projection.
    void WriteCamera(uint32_t i, const PassCamera& camera) const {
        // The same matrix is stored and multiplied, so the three stored matrices agree until a
        // case spoils one of them.
        const Matrix view = ViewMatrixFromTransform(camera.view);
        WriteMatrix(Pass(i) + kView, view);
        WriteMatrix(Pass(i) + kProjection, camera.projection);
        WriteMatrix(Pass(i) + kViewProjection, Multiply(view, camera.projection));
    }
    void WriteLookAt(uint32_t i, const LookAt& l) const {
        WriteVec3(Pass(i) + kEye, l.eye);
        WriteVec3(Pass(i) + kTarget, l.target);
        WriteVec3(Pass(i) + kUp, l.up);
    }

    // Copies the raw guest bytes rather than reading floats, so a comparison also sees NaNs, the
    // sign of zero and the words between the fields.
    std::vector<uint8_t> Bytes(uint32_t address, uint32_t size) const {
        std::vector<uint8_t> bytes(size);
        std::memcpy(bytes.data(), image_.base() + address, size);
        return bytes;
    }

    // Runs the start of a draw and nothing else. What it substitutes stays in the image until
    // RestoreDraw or the next write.
    void LogicDraw() { BlendState_BeforeDraw(image_.base(), false); }
    void RenderOnlyDraw() { BlendState_BeforeDraw(image_.base(), true); }

    // What the end of the draw puts back.
    void RestoreDraw() {
        // The two lists cover passes alone. An object's matrix has its own list, which the object
        // tests put back themselves.
        DrawState::Restore(image_.base(), state_.savedPassMatrices);
        DrawState::RestoreTriples(image_.base(), state_.savedLookAts);
    }

    GuestImage image_;
    DrawState& state_;
};

// --- The logic draw's views -----------------------------------------------

struct ViewCase {
    // Used as the test name's suffix, so it must be unique in its table and made of letters and
    // digits.
    std::string name;
    PassCamera last, now;
    // Spoils this tick's matrices after they are written.
    std::function<void(const GuestImage&, uint32_t pass)> spoil;
    // The outcome of the second logic draw. A cut still keeps the view (hasView true, paired
    // false), whereas a rejected view is neither paired nor counted as a cut.
    bool hasView, paired, cut;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failures in place of
// the struct's bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

// Scales one element of the stored product and leaves the view and projection alone, so the
// product no longer matches them exactly.
void NudgeViewProjection(const GuestImage& image, uint32_t pass, float by) {
    const uint32_t element = pass + kViewProjection + 4 * 5;  // m11 = 1.6 x the view's
    image.Write<float>(element, image.Read<float>(element) * by);
}

const ViewCase kViewCases[] = {
    {"AStillCameraPairs", {{AboutZ(0.3f), {1, 2, 3}}}, {{AboutZ(0.3f), {1, 2, 3}}}, nullptr, true, true, false},
    {"AnEyeMovingExactlyEightMetresIsNotACut", {{AboutZ(0), {0, 0, 0}}}, {{AboutZ(0), {8, 0, 0}}}, nullptr, true,
     true, false},
    {"AnEyeJumpingEightAndAHalfMetresIsOneCut", {{AboutZ(0), {0, 0, 0}}}, {{AboutZ(0), {0, 8.5f, 0}}}, nullptr,
     true, false, true},
    {"ATurnJustUnderHalfARadianPairs", {{AboutZ(0.1f), {0, 0, 0}}}, {{AboutZ(0.59f), {0, 0, 0}}}, nullptr, true,
     true, false},
    {"ATurnJustOverHalfARadianIsOneCut", {{AboutZ(0.1f), {0, 0, 0}}}, {{AboutZ(0.61f), {0, 0, 0}}}, nullptr, true,
     false, true},
    {"AChangedProjectionStillPairs", {{AboutZ(0), {0, 0, 0}}, Projection(1.2f)},
     {{AboutZ(0), {1, 0, 0}}, Projection(0.9f)}, nullptr, true, true, false},
    {"AViewProjectionOffByJustUnderATenthOfAPercentIsAView", {{AboutZ(0), {0, 0, 0}}}, {{AboutZ(0), {1, 0, 0}}},
     [](const GuestImage& image, uint32_t pass) { NudgeViewProjection(image, pass, 1.0009f); }, true, true, false},
    {"AViewProjectionThatIsNotViewTimesProjectionIsNoView", {{AboutZ(0), {0, 0, 0}}}, {{AboutZ(0), {1, 0, 0}}},
     [](const GuestImage& image, uint32_t pass) { NudgeViewProjection(image, pass, 1.0011f); }, false, false, false},
    {"AnInfiniteProjectionTermIsNoView", {{AboutZ(0), {0, 0, 0}}}, {{AboutZ(0), {1, 0, 0}}},
     [](const GuestImage& image, uint32_t pass) { image.Write<float>(pass + kProjection + 4 * 2, INFINITY); }, false,
     false, false},
    {"AMirroredViewIsNoView", {{AboutZ(0), {0, 0, 0}}}, {{AboutZ(0), {1, 0, 0}}},
     [](const GuestImage& image, uint32_t pass) {
         // One negated column turns the view into a reflection. The product has to follow, because
         // it would otherwise fail the view-times-projection check and the case would not reach
         // the mirror test. Negating its first column is enough, since that column depends on the
         // view's first column alone.
         for (uint32_t k = 0; k < 3; ++k) {  // negate the view's first column, and with it the product's
             image.Write<float>(pass + kView + 16 * k, -image.Read<float>(pass + kView + 16 * k));
             image.Write<float>(pass + kViewProjection + 16 * k,
                                -image.Read<float>(pass + kViewProjection + 16 * k));
         }
     },
     false, false, false},
};

class PassViews : public DrawStart, public testing::WithParamInterface<ViewCase> {};

// Three logic draws: the first has nothing to pair with, the second gives the case's outcome, and
// the third shows what the second left behind.
TEST_P(PassViews, ALogicDrawPairsEachPassWithItsViewAtTheLastLogicDraw) {
    const ViewCase& c = GetParam();
    const uint32_t i = 7;
    WriteCamera(i, c.last);
    LogicDraw();
    // Every case starts from a valid view, so a missing pair later comes from the second pose and
    // not from the first.
    ASSERT_TRUE(state_.passViews[i].has_value());
    EXPECT_TRUE(state_.passCameraPairs.empty()) << "no view to pair with on the first draw";
    WriteCamera(i, c.now);
    if (c.spoil) c.spoil(image_, Pass(i));
    LogicDraw();
    EXPECT_EQ(state_.passViews[i].has_value(), c.hasView);
    // An ASSERT, because the block below indexes the first pair.
    ASSERT_EQ(state_.passCameraPairs.size(), c.paired ? 1u : 0u);
    EXPECT_EQ(state_.stats.cameraCuts, c.cut ? 1u : 0u);
    if (c.paired) {
        const PassCameraPair& pair = state_.passCameraPairs[0];
        EXPECT_EQ(pair.pass, i);
        // The position went through a view matrix and back, so it is compared with a tolerance,
        // while the projection below is a plain copy and must match exactly.
        EXPECT_NEAR(pair.previous.position[0], c.last.view.position[0], 1e-5f);
        EXPECT_NEAR(pair.current.position[0], c.now.view.position[0], 1e-5f);
        EXPECT_EQ(pair.projection, ReadMatrix(Pass(i) + kProjection)) << "this draw's projection";
    }
    // A pass without a view this draw has none to pair with at the next.
    WriteCamera(i, c.now);
    LogicDraw();
    // The rewrite cleared any spoiling, and the pose equals the second draw's. So a cut case pairs
    // here, since its new view was remembered, and a rejected one does not. A count of 1 also
    // shows that the list is rebuilt, not added to.
    EXPECT_EQ(state_.passCameraPairs.size(), c.hasView ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(DrawStart, PassViews, testing::ValuesIn(kViewCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(DrawStart, PassesWithoutAViewAreLeftOutAndTheOthersPairInPassOrder) {
    // Pass 20 is written before pass 3, so the order checked below must come from the pass index.
    WriteCamera(20, {{AboutZ(0), {0, 0, 0}}});
    WriteCamera(3, {{AboutZ(0), {0, 0, 0}}});
    LogicDraw();
    LogicDraw();
    ASSERT_EQ(state_.passCameraPairs.size(), 2u);  // the 19 zeroed passes have no view
    EXPECT_EQ(state_.passCameraPairs[0].pass, 3u);
    EXPECT_EQ(state_.passCameraPairs[1].pass, 20u);
}

TEST_F(DrawStart, ARenderOnlyDrawLeavesThePassHistoryAlone) {
    WriteCamera(2, {{AboutZ(0), {0, 0, 0}}});
    WriteLookAt(2, LookAtOf({0, 0, 0}, {1, 0, 0}));
    LogicDraw();
    WriteCamera(2, {{AboutZ(0), {1, 0, 0}}});
    WriteLookAt(2, LookAtOf({1, 0, 0}, {2, 0, 0}));
    LogicDraw();
    // 30 m is far over the 8 m limit. Had the render-only draw taken stock, the pair would be gone
    // and a cut counted.
    WriteCamera(2, {{AboutZ(0), {30, 0, 0}}});
    WriteLookAt(2, LookAtOf({30, 0, 0}, {31, 0, 0}));
    RenderOnlyDraw();
    ASSERT_EQ(state_.passCameraPairs.size(), 1u);
    EXPECT_EQ(state_.passCameraPairs[0].current.position, (Vec3{1, 0, 0}));
    ASSERT_EQ(state_.lookAtPairs.size(), 1u);
    EXPECT_EQ(state_.passLookAts[2]->eye, (Vec3{1, 0, 0}));
    EXPECT_EQ(state_.stats.cameraCuts, 0u);
}

// --- The logic draw's look-ats --------------------------------------------

struct LookAtCase {
    std::string name;
    LookAt last, now;
    // A cut keeps the look-at but gives no pair. A look-at with a non-finite number is dropped
    // altogether.
    bool kept, paired;
};
void PrintTo(const LookAtCase& c, std::ostream* os) { *os << c.name; }

// Eye and target are each held to the 8 m limit on their own, with 8 m itself allowed. Unlike a
// still camera, an unchanged look-at gives no pair, and a change in the up vector alone is enough
// for one.
const LookAtCase kLookAtCases[] = {
    {"AnUnchangedLookAtGivesNoPair", LookAtOf({1, 2, 3}, {4, 5, 6}), LookAtOf({1, 2, 3}, {4, 5, 6}), true, false},
    {"AChangedUpAloneGivesAPair", LookAtOf({1, 2, 3}, {4, 5, 6}), LookAtOf({1, 2, 3}, {4, 5, 6}, {0, 1, 0}), true,
     true},
    {"AnEyeAndTargetMovingEightMetresPair", LookAtOf({0, 0, 0}, {0, 0, 0}), LookAtOf({8, 0, 0}, {0, 0, 8}), true,
     true},
    {"AnEyeJumpingFurtherIsACutAndNoPair", LookAtOf({0, 0, 0}, {0, 0, 0}), LookAtOf({8.5f, 0, 0}, {0, 0, 0}), true,
     false},
    {"ATargetJumpingFurtherIsACutAndNoPair", LookAtOf({0, 0, 0}, {0, 0, 0}), LookAtOf({0, 0, 0}, {0, -8.5f, 0}), true,
     false},
    {"ANaNInTheUpVectorForgetsTheLookAt", LookAtOf({0, 0, 0}, {1, 0, 0}), LookAtOf({0, 0, 0}, {1, 0, 0}, {0, NAN, 1}),
     false, false},
    {"AnInfiniteEyeForgetsTheLookAt", LookAtOf({0, 0, 0}, {1, 0, 0}), LookAtOf({-INFINITY, 0, 0}, {1, 0, 0}), false,
     false},
};

class PassLookAts : public DrawStart, public testing::WithParamInterface<LookAtCase> {};

TEST_P(PassLookAts, ALogicDrawPairsALookAtThatChangedWithoutACut) {
    const LookAtCase& c = GetParam();
    const uint32_t i = 11;
    WriteLookAt(i, c.last);
    LogicDraw();
    WriteLookAt(i, c.now);
    LogicDraw();
    EXPECT_EQ(state_.passLookAts[i].has_value(), c.kept);
    ASSERT_EQ(state_.lookAtPairs.size(), c.paired ? 1u : 0u);
    EXPECT_EQ(state_.stats.cameraCuts, 0u) << "look-at cuts are not counted";
    if (c.paired) {
        EXPECT_EQ(state_.lookAtPairs[0].pass, i);
        EXPECT_EQ(state_.lookAtPairs[0].previous.eye, c.last.eye);
        EXPECT_EQ(state_.lookAtPairs[0].current.up, c.now.up);
    }
    // A forgotten look-at has nothing to pair the next one with.
    LookAt next = c.kept ? c.now : c.last;
    // An unchanged look-at would give no pair for that reason alone, so the up vector moves a
    // little. After a cut the new look-at was remembered and pairs now; after a forgotten one this
    // draw only starts the history again.
    next.up[2] += 0.5f;
    WriteLookAt(i, next);
    LogicDraw();
    EXPECT_EQ(state_.lookAtPairs.size(), c.kept ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(DrawStart, PassLookAts, testing::ValuesIn(kLookAtCases),
                         [](const auto& info) { return info.param.name; });

// --- The blend amount -------------------------------------------------------

TEST_F(DrawStart, EveryDrawTakesTheTicksProgressAsItsAmount) {
    struct Case {
        int64_t sinceRelease;
        float amount;
    };
    // 16,666,666 / 33,333,332 gives 0.5. One nanosecond short of the full tick already expects
    // 1.0f, and 90 ms, well over a tick, is held at 1 instead of running past the newer pose.
    for (const Case& c : {Case{0, 0.0f}, Case{kHalfTick, 0.5f}, Case{33'333'331, 1.0f}, Case{90'000'000, 1.0f}}) {
        g_now = kTickStart + c.sinceRelease;
        for (const bool renderOnly : {false, true}) {
            // Outside 0 to 1, so an amount left over from the loop's previous round cannot pass
            // for a fresh one.
            state_.blendAmount = -1;
            BlendState_BeforeDraw(image_.base(), renderOnly);
            EXPECT_EQ(state_.blendAmount, c.amount) << c.sinceRelease << " ns, render-only " << renderOnly;
            EXPECT_EQ(state_.logicDraw, !renderOnly);
            EXPECT_TRUE(state_.insideDraw);
        }
    }
}

TEST_F(DrawStart, ADrawIsHeldByTheThreadThatBeganItAndDropsTheBillboardCameras) {
    std::thread::id other;
    // Set by hand, so that the check below shows the draw's start clearing it.
    state_.billboardCacheValid = true;
    // The join orders the other thread's writes before the reads below, so the state can be
    // checked without a lock.
    std::thread([&] {
        other = std::this_thread::get_id();
        RenderOnlyDraw();
    }).join();
    EXPECT_EQ(state_.HeldThread(), other);
    EXPECT_FALSE(state_.billboardCacheValid);
    // The second draw begins without an end to the first, and the holder moves to this thread.
    LogicDraw();
    EXPECT_EQ(state_.HeldThread(), std::this_thread::get_id());
}

// --- Substitution while drawing ---------------------------------------------

// Two logic draws with a camera pair on pass 4 and a look-at pair on pass 9,
// and one object noted on each.
class WhileDrawing : public DrawStart {
protected:
    static constexpr uint32_t kObject = kScratch + 0x1000;
    // Objects are noted only when recorded with a pass's view-projection, so this must be such an
    // address. It is spelled out because Pass() is not constexpr.
    static constexpr uint32_t kObjectCamera = kPasses + kPassSize * 4 + kViewProjection;

    // Chosen so that midway values are easy to read and no limit is crossed: the eye moves sqrt(4
    // + 16 + 36) = 7.5 m and the camera turns 0.4. At 0.5 the camera is at (1, 2, 3) turned by
    // 0.2, and the object at (2, 0, 0) turned by 0.1.
    void TwoTicks() {
        WriteCamera(4, {{AboutZ(0), {0, 0, 0}}, Projection(1.2f)});
        WriteLookAt(9, LookAtOf({0, 0, 0}, {2, 2, 2}, {0, 0, 1}));
        WriteMatrix(kObject, WorldMatrixFromScaledTransform({AboutZ(0), {0, 0, 0}, {1, 1, 1}}));
        LogicDraw();
        // Must follow the draw's start, which opens the tick the object is noted under. The
        // object's matrix is read here, so it has to be written beforehand.
        BlendState_BeforeRecordObject(image_.base(), kObjectCamera, kObject);
        WriteCamera(4, {{AboutZ(0.4f), {2, 4, 6}}, Projection(0.9f)});
        WriteLookAt(9, LookAtOf({2, 4, 6}, {4, 4, 4}, {0, 2, 1}));
        WriteMatrix(kObject, WorldMatrixFromScaledTransform({AboutZ(0.2f), {4, 0, 0}, {1, 1, 1}}));
        LogicDraw();
        BlendState_BeforeRecordObject(image_.base(), kObjectCamera, kObject);
    }
};

TEST_F(WhileDrawing, ARenderOnlyDrawWritesTheBlendedCamerasAndPutsBackEveryByte) {
    ScopedSwitch on(FLAGS_blend_while_drawing_storage_(), true);
    ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), true);
    TwoTicks();
    WriteMatrix(Pass(4) + kProjection, Projection(2.0f));  // changed after the tick: not what the pair blends with
    // Taken after the projection was changed, so the restore must keep that change as well.
    const std::vector<uint8_t> before = Bytes(kPasses, kPassBlock);
    RenderOnlyDraw();
    EXPECT_TRUE(state_.blendWhileDrawing);
    // The expected numbers below hold for the midpoint alone, so the test stops here if the amount
    // differs.
    ASSERT_EQ(state_.blendAmount, 0.5f);

    const uint32_t lookAt = Pass(9);
    EXPECT_EQ(ReadVec3(lookAt + kEye), (Vec3{1, 2, 3}));
    EXPECT_EQ(ReadVec3(lookAt + kTarget), (Vec3{3, 3, 3}));
    // Each component is blended on its own: (0, 0, 1) and (0, 2, 1) give (0, 1, 1), which is not
    // scaled back to unit length.
    EXPECT_EQ(ReadVec3(lookAt + kUp), (Vec3{0, 1, 1}));
    EXPECT_EQ(state_.stats.lookAts, 1u);
    // One entry per vector, in the order eye, target, up.
    ASSERT_EQ(state_.savedLookAts.size(), 3u);
    EXPECT_EQ(state_.savedLookAts[0].address, lookAt + kEye);
    EXPECT_EQ(state_.savedLookAts[2].address, lookAt + kUp);

    const uint32_t camera = Pass(4);
    const std::optional<Transform> view = TransformFromViewMatrix(ReadMatrix(camera + kView));
    ASSERT_TRUE(view.has_value());
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(view->position[c], 1.0f + c, 1e-5f);
    EXPECT_NEAR(AngleBetween(view->rotation, AboutZ(0.2f)), 0.0f, 1e-3f);
    // The view-projection is the blended view through the projection of the tick's logic draw.
    EXPECT_EQ(ReadMatrix(camera + kViewProjection), Multiply(ReadMatrix(camera + kView), Projection(0.9f)));
    EXPECT_EQ(state_.stats.cameras, 1u);
    // Two entries, not three: the pass's projection is never substituted, even though the product
    // was made with a different one.
    ASSERT_EQ(state_.savedPassMatrices.size(), 2u);
    EXPECT_EQ(state_.savedPassMatrices[0].address, camera + kView);
    EXPECT_EQ(state_.savedPassMatrices[1].address, camera + kViewProjection);

    // Only the two passes' substituted fields changed.
    const std::vector<uint8_t> during = Bytes(kPasses, kPassBlock);
    for (uint32_t offset = 0; offset < kPassBlock; ++offset) {
        if (during[offset] == before[offset]) continue;
        const uint32_t address = kPasses + offset;
        // Runs from the eye to the end of the up vector, bytes 400 to 443, so the unused words
        // between the vectors are allowed to differ here. The comparison after the restore covers
        // them too.
        const bool lookAtField = address >= lookAt + kEye && address < lookAt + kUp + 12;
        const bool cameraField = (address >= camera + kView && address < camera + kView + 64) ||
                                 (address >= camera + kViewProjection && address < camera + kViewProjection + 64);
        EXPECT_TRUE(lookAtField || cameraField) << std::hex << address;
    }
    RestoreDraw();
    EXPECT_EQ(Bytes(kPasses, kPassBlock), before);
}

// A still camera has a pair, so it is taken apart into a transform and rebuilt. That rounds, so
// the bytes may change although the pose does not.
TEST_F(WhileDrawing, AStillCameraIsRewrittenWithTheSameViewToFloatPrecision) {
    ScopedSwitch on(FLAGS_blend_while_drawing_storage_(), true);
    const PassCamera still{{AboutZ(0.7f), {120, -40, 3}}};
    WriteCamera(6, still);
    // The first draw remembers the view and the second pairs it with itself.
    LogicDraw();
    LogicDraw();
    const Matrix view = ReadMatrix(Pass(6) + kView), viewProjection = ReadMatrix(Pass(6) + kViewProjection);
    RenderOnlyDraw();
    ASSERT_EQ(state_.savedPassMatrices.size(), 2u);
    const Matrix blendedView = ReadMatrix(Pass(6) + kView), blendedViewProjection = ReadMatrix(Pass(6) + kViewProjection);
    for (int k = 0; k < 16; ++k) {
        // The tolerance is relative above 1 and absolute below: a term of 100 may be off by 0.002,
        // a term of 0 by 0.00002.
        EXPECT_NEAR(blendedView[k], view[k], 2e-5f * std::max(1.0f, std::fabs(view[k]))) << k;
        EXPECT_NEAR(blendedViewProjection[k], viewProjection[k], 2e-5f * std::max(1.0f, std::fabs(viewProjection[k])))
            << k;
    }
}

struct QuietCase {
    std::string name;
    // Substitution needs all three to be true, and each case turns off exactly one.
    bool blendWhileDrawing, interpolate, renderOnly;
};
void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

const QuietCase kQuietCases[] = {
    {"BlendWhileDrawingOff", false, true, true},
    {"InterpolationOff", true, false, true},
    {"ALogicDraw", true, true, false},
};

class NothingWritten : public WhileDrawing, public testing::WithParamInterface<QuietCase> {};

TEST_P(NothingWritten, NoGuestByteChangesAndNoSubstitutionIsNoted) {
    const QuietCase& c = GetParam();
    // Runs before the switches are set, so there are pairs and a previous object to blend in every
    // case, and a quiet result must come from the switches or the kind of draw.
    TwoTicks();
    ScopedSwitch blend(FLAGS_blend_while_drawing_storage_(), c.blendWhileDrawing);
    ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), c.interpolate);
    if (!c.renderOnly) {  // a third tick like the second: its pairs would substitute on a render-only draw
        LogicDraw();
    }
    const std::vector<uint8_t> passes = Bytes(kPasses, kPassBlock), object = Bytes(kObject, 64);
    BlendState_BeforeDraw(image_.base(), c.renderOnly);
    BlendState_BeforeRecordObject(image_.base(), kObjectCamera, kObject);
    // This tells whether the current draw substitutes, not what the flag says: in the logic draw
    // case both flags are on and it is still false.
    EXPECT_FALSE(state_.blendWhileDrawing);
    EXPECT_EQ(Bytes(kPasses, kPassBlock), passes);
    EXPECT_EQ(Bytes(kObject, 64), object);
    EXPECT_TRUE(state_.savedPassMatrices.empty());
    EXPECT_TRUE(state_.savedLookAts.empty());
    EXPECT_TRUE(state_.savedObjectMatrices.empty());
    // The counters are unsigned, so a zero sum stands for three zeros.
    EXPECT_EQ(state_.stats.cameras + state_.stats.lookAts + state_.stats.objects, 0u);
}

INSTANTIATE_TEST_SUITE_P(DrawStart, NothingWritten, testing::ValuesIn(kQuietCases),
                         [](const auto& info) { return info.param.name; });

// --- Objects ------------------------------------------------------------------

TEST_F(WhileDrawing, AnObjectIsBlendedWithItsSlotOfThePreviousTickAndPutBack) {
    ScopedSwitch on(FLAGS_blend_while_drawing_storage_(), true);
    TwoTicks();
    RenderOnlyDraw();
    // Holds the latest tick's pose. The blend overwrites it in place, so the copy must be taken
    // before the object is recorded.
    const std::vector<uint8_t> recorded = Bytes(kObject, 64);
    BlendState_BeforeRecordObject(image_.base(), kObjectCamera, kObject);
    const std::optional<ScaledTransform> blended = ScaledTransformFromWorldMatrix(ReadMatrix(kObject));
    ASSERT_TRUE(blended.has_value());
    EXPECT_EQ(blended->position, (Vec3{2, 0, 0}));
    EXPECT_NEAR(AngleBetween(blended->rotation, AboutZ(0.1f)), 0.0f, 1e-3f);
    EXPECT_EQ(state_.stats.objects, 1u);
    ASSERT_EQ(state_.savedObjectMatrices.size(), 1u);
    // Objects are put back one by one after recording, so the list holds this object's matrix and
    // no other.
    DrawState::Restore(image_.base(), state_.savedObjectMatrices);
    EXPECT_EQ(Bytes(kObject, 64), recorded);
}

// A slot is told apart by its occurrence as well as its addresses. The two poses share one address
// 100 m apart, so pairing the second with the first's past would be a cut.
TEST_F(WhileDrawing, AnObjectRecordedTwiceInADrawIsTwoSlots) {
    ScopedSwitch on(FLAGS_blend_while_drawing_storage_(), true);
    auto pose = [](float x) { return WorldMatrixFromScaledTransform({AboutZ(0), {x, 0, 0}, {2, 2, 2}}); };
    const float tick1[2] = {0, 100}, tick2[2] = {4, 104};
    for (const float* tick : {tick1, tick2}) {
        LogicDraw();
        for (int occurrence = 0; occurrence < 2; ++occurrence) {
            WriteMatrix(kObject, pose(tick[occurrence]));
            BlendState_BeforeRecordObject(image_.base(), kObjectCamera, kObject);
        }
    }
    // The second logic draw moved the first tick's two poses here, and they are what a render-only
    // draw blends from.
    EXPECT_EQ(state_.previousObjectTransforms.size(), 2u);
    RenderOnlyDraw();
    for (int occurrence = 0; occurrence < 2; ++occurrence) {
        // Written again each time, since the call before left a blended matrix at the same
        // address.
        WriteMatrix(kObject, pose(tick2[occurrence]));
        BlendState_BeforeRecordObject(image_.base(), kObjectCamera, kObject);
        // Byte 48 is element 12, the x translation. Midway from 0 to 4 is 2 and from 100 to 104 is
        // 102, so each lies 2 past its own first tick.
        EXPECT_EQ(image_.Read<float>(kObject + 48), tick1[occurrence] + 2) << occurrence;
        EXPECT_EQ(image_.Read<float>(kObject + 0), 2.0f) << "the scale stays";
    }
    // A new draw counts again from occurrence 0.
    RenderOnlyDraw();
    WriteMatrix(kObject, pose(tick2[0]));
    BlendState_BeforeRecordObject(image_.base(), kObjectCamera, kObject);
    // Had the count run on, this would be occurrence 2, which has no past pose, and x would have
    // stayed 4.
    EXPECT_EQ(image_.Read<float>(kObject + 48), 2.0f);
}

struct ObjectCase {
    std::string name;
    std::function<Matrix()> now;  // the object's matrix on the render-only draw
    // Expected counts. A matrix that cannot be taken apart and a jump too large to blend are
    // counted separately, and no case gives both.
    uint32_t notTransforms, objectCuts;
};
void PrintTo(const ObjectCase& c, std::ostream* os) { *os << c.name; }

// The jumps are measured from the previous tick's pose, identity at the origin, not from the last
// one at (4, 0, 0). So 8.5 m and 0.55 radians are each just over their limit.
const ObjectCase kObjectCases[] = {
    {"AMirroredAxisIsNotATransform",
     [] {
         Matrix m = WorldMatrixFromScaledTransform({AboutZ(0.2f), {4, 0, 0}, {1, 1, 1}});
         // Negating one row keeps its length but flips the handedness, which no rotation with
         // positive scales can produce.
         for (int k = 0; k < 3; ++k) m[k] = -m[k];
         return m;
     },
     1, 0},
    {"ANaNIsNotATransform",
     [] {
         Matrix m = WorldMatrixFromScaledTransform({AboutZ(0.2f), {4, 0, 0}, {1, 1, 1}});
         // Element 13 is the y translation: the rotation and scale are intact, and the NaN alone
         // rejects the matrix.
         m[13] = NAN;
         return m;
     },
     1, 0},
    {"AMoveOfEightAndAHalfMetresIsACut",
     [] { return WorldMatrixFromScaledTransform({AboutZ(0.2f), {0, 8.5f, 0}, {1, 1, 1}}); }, 0, 1},
    {"ATurnOverHalfARadianIsACut",
     [] { return WorldMatrixFromScaledTransform({AboutZ(0.55f), {0, 0, 0}, {1, 1, 1}}); }, 0, 1},
};

class ObjectsLeftAsRecorded : public WhileDrawing, public testing::WithParamInterface<ObjectCase> {};

TEST_P(ObjectsLeftAsRecorded, TheObjectIsDrawnAsRecorded) {
    ScopedSwitch on(FLAGS_blend_while_drawing_storage_(), true);
    const ObjectCase& c = GetParam();
    TwoTicks();  // the previous tick's object: identity at the origin
    // The cut counter is compared as a difference, so cuts counted during the two ticks would not
    // disturb the result.
    const uint32_t cutsBefore = state_.stats.objectCuts;
    RenderOnlyDraw();
    WriteMatrix(kObject, c.now());
    // The call must empty the list even when it substitutes nothing. Otherwise the next restore
    // would work through an entry that belongs to another object.
    state_.savedObjectMatrices.resize(1);  // an earlier object's list, put back already
    const std::vector<uint8_t> recorded = Bytes(kObject, 64);
    BlendState_BeforeRecordObject(image_.base(), kObjectCamera, kObject);
    EXPECT_EQ(Bytes(kObject, 64), recorded);
    EXPECT_TRUE(state_.savedObjectMatrices.empty());
    EXPECT_EQ(state_.stats.notTransforms, c.notTransforms);
    EXPECT_EQ(state_.stats.objectCuts - cutsBefore, c.objectCuts);
    EXPECT_EQ(state_.stats.objects, 0u);
}

INSTANTIATE_TEST_SUITE_P(DrawStart, ObjectsLeftAsRecorded, testing::ValuesIn(kObjectCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(WhileDrawing, AnObjectTheLastTickDidNotRecordIsLeftAlone) {
    ScopedSwitch on(FLAGS_blend_while_drawing_storage_(), true);
    TwoTicks();
    RenderOnlyDraw();
    // 0x100 past the known object, so the two 64-byte matrices do not overlap and no earlier slot
    // matches.
    const uint32_t other = kObject + 0x100;
    WriteMatrix(other, WorldMatrixFromScaledTransform({AboutZ(0), {1, 1, 1}, {1, 1, 1}}));
    BlendState_BeforeRecordObject(image_.base(), kObjectCamera, other);
    EXPECT_TRUE(state_.savedObjectMatrices.empty());
    // An object without a past counts neither as blended, nor as a cut, nor as a matrix that is
    // not a transform.
    EXPECT_EQ(state_.stats.objects + state_.stats.objectCuts + state_.stats.notTransforms, 0u);
}

struct CameraCase {
    std::string name;
    uint32_t camera;
    bool noted;
};
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

// Both ends of the 21 passes are bracketed: indices 0 and 20 count, while 21 and the one below 0
// do not, although the offset within the pass is right. Inside a valid pass, the view and
// projection do not count either.
const CameraCase kCameraCases[] = {
    {"TheFirstPassViewProjection", kPasses + kViewProjection, true},
    {"TheLastPassViewProjection", kPasses + kPassSize * 20 + kViewProjection, true},
    {"APassView", kPasses + kPassSize * 3 + kView, false},
    {"APassProjection", kPasses + kPassSize * 3 + kProjection, false},
    {"OnePastTheLastPass", kPasses + kPassSize * 21 + kViewProjection, false},
    {"BelowTheFirstPass", kPasses - kPassSize + kViewProjection, false},
    {"AnyOtherMatrix", kScratch, false},
};

class RecordedCameras : public DrawStart, public testing::WithParamInterface<CameraCase> {};

TEST_P(RecordedCameras, OnlyObjectsRecordedWithAPassViewProjectionAreNoted) {
    const CameraCase& c = GetParam();
    // Kept clear of kScratch itself, which one case passes as the camera.
    const uint32_t world = kScratch + 0x2000;
    WriteMatrix(world, WorldMatrixFromScaledTransform({AboutZ(0), {1, 1, 1}, {1, 1, 1}}));
    LogicDraw();
    BlendState_BeforeRecordObject(image_.base(), c.camera, world);
    EXPECT_EQ(state_.objectTransforms.size(), c.noted ? 1u : 0u);
    // A refused object does not start an occurrence count either, so it cannot shift the numbering
    // of later ones.
    EXPECT_EQ(state_.objectOccurrences.size(), c.noted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(DrawStart, RecordedCameras, testing::ValuesIn(kCameraCases),
                         [](const auto& info) { return info.param.name; });

// --- Three-float substitutions -------------------------------------------------

TEST(TripleRestore, NewestFirstByBitPatternWhereTheWordsStillHoldTheSubstitute) {
    GuestImage image;
    const uint32_t a = kScratch, b = kScratch + 16;
    for (uint32_t c = 0; c < 3; ++c) {
        image.Write<uint32_t>(a + 4 * c, 0x3F800000u + c);
        image.Write<uint32_t>(b + 4 * c, 0x40000000u + c);
    }
    std::vector<SavedTriple> saved;
    DrawState::ReplaceTriple(image.base(), saved, a, {1, 2, 3});
    // A NaN never equals itself as a float, so a comparison by value would leave this substitute
    // in place.
    DrawState::ReplaceTriple(image.base(), saved, a, {NAN, 5, 6});  // a NaN substitute is undone too
    DrawState::ReplaceTriple(image.base(), saved, b, {0.0f, 8, 9});
    // -0 equals +0 as a float but differs in its bits, so the write is noticed.
    image.Write<uint32_t>(b, 0x80000000u);  // the title writes -0 over the +0
    DrawState::RestoreTriples(image.base(), saved);
    EXPECT_TRUE(saved.empty());
    for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(image.Read<uint32_t>(a + 4 * c), 0x3F800000u + c);
    EXPECT_EQ(image.Read<uint32_t>(b), 0x80000000u);
    // One changed word is enough to leave the whole triple: the other two keep the substitutes and
    // are not put back one by one.
    EXPECT_EQ(image.Read<float>(b + 4), 8.0f);
}

// --- The overlay allocation dump ----------------------------------------------

class OverlayAllocations : public testing::Test {
protected:
    OverlayAllocations() : state_(DrawState::Get()) {
        // The clock is a plain function pointer, which is why Now and now_ are static. now_
        // therefore carries over from test to test, and each test sets it through SettleAt.
        state_.SetClockForTesting(&Now);
        frame_pacing::ResetPassFactsForTesting();
        command_list::ClearSlotTablesForTesting();
    }
    ~OverlayAllocations() override {
        state_.SetClockForTesting(nullptr);
        frame_pacing::ResetPassFactsForTesting();
        command_list::ClearSlotTablesForTesting();
    }
    static uint64_t Now() { return now_; }

    // Leaves the dump's last time at `at`, whatever an earlier test left.
    void SettleAt(uint64_t at) {
        ScopedSwitch on(FLAGS_log_overlay_uploads_storage_(), true);
        now_ = at;
        // The list is empty at this point, so the call moves the dump's time and has no allocation
        // to write.
        BlendState_LogOverlayAllocations(image_.base());
    }

    static inline uint64_t now_ = 0;
    GuestImage image_;
    DrawState& state_;
};

TEST_F(OverlayAllocations, EveryThreeSecondsEachAllocationIsWrittenWithItsFirstWords) {
    const uint32_t first = kScratch + 0x400;
    // The values probe the number format. Magnitudes between 1e-4 and 1e6 come out with five
    // significant digits, 123456.7 as 1.2346e+05; the two end values themselves, zero and NaN come
    // out as hex words.
    const float floats[] = {1.5f, -2.25f, 123456.7f, 1e6f, 1e-4f, 2e-4f, 0.0f, NAN};
    for (uint32_t j = 0; j < 8; ++j) image_.Write<float>(first + 4 * j, floats[j]);
    image_.Write<uint32_t>(first + 32, 0xDEADBEEFu);  // a finite float of 6e18: hex
    // Fills 40 words, more than a dump line shows, so that the cut-off is visible in the text.
    for (uint32_t j = 9; j < 40; ++j) image_.Write<uint32_t>(first + 4 * j, 0xFFF00000u + j);  // NaNs: hex
    SettleAt(100'000'000'000);
    // Opened after SettleAt, so that the settling call is not part of the captured text.
    test_support::LogFileCapture log;
    ScopedSwitch on(FLAGS_log_overlay_uploads_storage_(), true);
    command_list::ListOverlayAllocation({first, 7, 0x8215E1A0u});
    command_list::ListOverlayAllocation({first, 0, 0x8215E1A4u});
    command_list::ListOverlayAllocation({first + 4, 0xC0000001u, 0x8215E1A8u});  // only the low 30 bits count
    // One nanosecond short of three seconds.
    now_ += 2'999'999'999;
    BlendState_LogOverlayAllocations(image_.base());
    EXPECT_EQ(command_list::OverlayAllocationEntries(), 0u) << "emptied even without a dump";
    EXPECT_EQ(test_support::Occurrences(log.Text(), "overlay alloc"), 0u);

    // The call above emptied the list without writing it, so the same three entries are needed
    // again.
    command_list::ListOverlayAllocation({first, 7, 0x8215E1A0u});
    command_list::ListOverlayAllocation({first, 0, 0x8215E1A4u});
    command_list::ListOverlayAllocation({first + 4, 0xC0000001u, 0x8215E1A8u});
    // Exactly three seconds since the last dump, which is already enough. The early call did not
    // start the wait anew.
    now_ += 1;
    BlendState_LogOverlayAllocations(image_.base());
    EXPECT_EQ(command_list::OverlayAllocationEntries(), 0u);
    const std::string text = log.Text();
    // A count of 7 asks for 7 * 4 = 28 words, but the line stops at 24, in groups of four. The
    // last word is number 23, hence FFF00017. The address in the text relies on kScratch being
    // 0x40000000.
    EXPECT_EQ(test_support::Occurrences(
                  text, "overlay alloc: 40000400 x7 by 8215E1A0: 1.5 -2.25 1.2346e+05 49742400 | 38D1B717 0.0002 "
                        "00000000 7FC00000 | DEADBEEF FFF00009 FFF0000A FFF0000B | FFF0000C FFF0000D FFF0000E "
                        "FFF0000F | FFF00010 FFF00011 FFF00012 FFF00013 | FFF00014 FFF00015 FFF00016 FFF00017\n"),
              1u)
        << text;
    // A count of zero still gets its line, with nothing after the colon.
    EXPECT_EQ(test_support::Occurrences(text, "overlay alloc: 40000400 x0 by 8215E1A4:\n"), 1u) << text;
    // The count is printed whole, but the low 30 bits of 0xC0000001 are 1, which gives four words.
    // They start one float later, at -2.25.
    EXPECT_EQ(test_support::Occurrences(
                  text, "overlay alloc: 40000404 x3221225473 by 8215E1A8: -2.25 1.2346e+05 49742400 38D1B717\n"),
              1u)
        << text;
}

TEST_F(OverlayAllocations, TheListIsLeftWithTheFlagOffOrOnARenderOnlyPass) {
    SettleAt(200'000'000'000);
    command_list::ListOverlayAllocation({kScratch, 1, 0x8215E1A0u});
    // Well past three seconds, so the interval cannot be what holds the dump back in either half.
    now_ += 10'000'000'000;
    {
        ScopedSwitch off(FLAGS_log_overlay_uploads_storage_(), false);
        BlendState_LogOverlayAllocations(image_.base());
    }
    EXPECT_EQ(command_list::OverlayAllocationEntries(), 1u);
    {
        ScopedSwitch on(FLAGS_log_overlay_uploads_storage_(), true);
        // The flag is on now, so the render-only pass alone must keep the entry. The entry is the
        // same one, left over from the first half.
        frame_pacing::GameMessages_SetRenderOnlyPass(true);
        BlendState_LogOverlayAllocations(image_.base());
    }
    EXPECT_EQ(command_list::OverlayAllocationEntries(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
