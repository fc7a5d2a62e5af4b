// The fixed and car-sized views (modes 1 and 2): their activations and their
// per-tick updates, each against a host model written from the views' rules
// on both shared sets. The callees of other parts are what the model stands
// on: the camera target's refresh and the lens function are recording fakes
// whose answers the case chooses (their own suites cover them), the car's
// model comes from a fake ScenePools::FindModel, and the matrix steps the
// views call (the product with a translation, the vector transform, the turn
// about y) run both in the views and, for the model, natively on a copy of
// the image.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "car_physics/matrix_copies.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "matrix_math/transforms.h"
#include "qel_pch.h"
#include "race_cameras/camera_model.h"
#include "race_cameras/race_cameras_world.h"
#include "records/exit_list.h"
#include "records/race_cameras.h"
#include "records/viewport.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace race_cameras_test;
namespace rc = race_cameras;
namespace fc = race_cameras::fixed_car_sized;
namespace fv = race_cameras::fixed_views;
namespace view = race_cameras::view;

using Vec4 = std::array<float, 4>;
using Matrix = std::array<float, 16>;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }
uint64_t D(double value) { return std::bit_cast<uint64_t>(value); }

// Where the model's natives work on their copy of the image.
constexpr uint32_t kModelArea = 0x4F000000u;
// The car's model record the fake FindModel answers with.
constexpr uint32_t kModel = 0x49400000u;
// The zoom the fake lens function answers.
constexpr float kZoom = 1.6875f;

enum class Mode { kFixed, kCarSized };
const char* ModeName(Mode mode) { return mode == Mode::kFixed ? "fixed" : "car-sized"; }

// What the fake camera target refresh writes into the record when it is
// given a vehicle: a car turned about y and x, away from the origin.
struct Refresh {
    Vec4 position{37.25f, 2.5f, -14.75f, 1.0f};
    Matrix orientation{0.8f,   0.0f,  -0.6f,  0.0f, 0.12f, 0.98f, 0.16f, 0.0f,
                       0.588f, -0.2f, 0.784f, 0.0f, 0.0f,  0.0f,  0.0f,  1.0f};
    Vec4 quaternion{0.125f, -0.3125f, 0.0625f, 0.9375f};
};

Vec4 ReadVec(const RaceCamerasWorld& w, uint32_t at) {
    return {w.Read<float>(at), w.Read<float>(at + 4), w.Read<float>(at + 8), w.Read<float>(at + 12)};
}
void WriteVec(const GuestImage& image, uint32_t at, const Vec4& v) {
    for (uint32_t k = 0; k < 4; ++k) image.Write<float>(at + 4 * k, v[k]);
}
void WriteMatrix(const GuestImage& image, uint32_t at, const Matrix& m) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(at + 4 * k, m[k]);
}
void ExpectVec(const Vec4& got, const Vec4& want, const std::string& what) {
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(F(got[k]), F(want[k])) << what << " lane " << k << ": " << got[k] << " vs " << want[k];
}

// The model's matrix steps, natively on a copy of the image (the title words
// they read are the case's).
struct Natives {
    GuestImage image;
    Vec4 Transform(const Matrix& m, const Vec4& v) const {
        WriteMatrix(image, kModelArea, m);
        WriteVec(image, kModelArea + 64, v);
        matrix_math::Vec4Transform(image.base(), kModelArea + 128, kModelArea, kModelArea + 64);
        return Read(kModelArea + 128);
    }
    Matrix MultiplyTranslation(const Matrix& m, const Vec4& t) const {
        WriteMatrix(image, kModelArea, m);
        WriteVec(image, kModelArea + 64, t);
        car_physics::MatrixMultiplyTranslation(image.base(), kModelArea + 128, kModelArea, kModelArea + 64,
                                               kModelArea + 0x1000);
        return ReadMatrix(kModelArea + 128);
    }
    // The identity turned about y by `angle`.
    Matrix TurnY(float angle) const {
        Matrix identity{};
        for (uint32_t k = 0; k < 4; ++k) identity[5 * k] = 1.0f;
        WriteMatrix(image, kModelArea, identity);
        image.Write<float>(kModelArea + 64, angle);
        matrix_math::RotateY(image.base(), kModelArea, kModelArea, kModelArea + 64, kModelArea + 0x2000);
        return ReadMatrix(kModelArea);
    }
    Vec4 Read(uint32_t at) const {
        return {image.Read<float>(at), image.Read<float>(at + 4), image.Read<float>(at + 8),
                image.Read<float>(at + 12)};
    }
    Matrix ReadMatrix(uint32_t at) const {
        Matrix m;
        for (uint32_t k = 0; k < 16; ++k) m[k] = image.Read<float>(at + 4 * k);
        return m;
    }
};

// The world of one view: the camera object and viewport 0, the car's model
// and mount rows, and the fakes of the target refresh (what it saw of the
// object when called), the lens function, the roll and the model lookup.
struct ViewCase {
    // With `real_helpers` the target refresh and the lens function run as
    // built; otherwise they are the recording fakes below.
    explicit ViewCase(ConstantSet set, Mode mode, bool real_helpers = false)
        : world(set),
          mode(mode),
          object(world.Task(mode == Mode::kFixed ? rc::kFixedView : rc::kCarSizedView0)),
          viewport(world.Viewport(0)) {
        if (!real_helpers) BindHelperFakes();
        fakes().BindBody(rc::fn::kViewportSetRoll);
        fakes().BindBody(rc::fn::kFindModel, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = model; });
        world.Write<uint32_t>(rc::global::kScene, 0x49410000u);
        world.Write<float>(viewport + view::kNearNumerator, 0.375f);
        world.Write<float>(viewport + view::kNearDenominator, 1.25f);
        world.Write<uint32_t>(kModel + fc::kModelRow, 2);
        WriteMountRows();
        exit_list::ResetForTesting();
    }

    void BindHelperFakes() {
        fakes().BindBody(rc::fn::kTargetUpdate, [this](PPCContext& ctx, uint8_t*) {
            TargetCall call;
            call.target = static_cast<uint32_t>(ctx.r3);
            call.vehicle = static_cast<uint32_t>(ctx.r4);
            call.curve_row_word = world.Read<uint32_t>(object + fc::kCurveRow + 720);
            call.eye_offset = ReadVec(world, viewport + view::kVector1680);
            target_calls.push_back(call);
            if (call.vehicle == 0) return;
            WriteVec(world.image, call.target + rc::target::kPosition, refresh.position);
            WriteMatrix(world.image, call.target + rc::target::kMatrix, refresh.orientation);
            WriteVec(world.image, call.target + rc::target::kQuaternion, refresh.quaternion);
        });
        fakes().BindBody(rc::fn::kZoomFromAngle, [](PPCContext& ctx, uint8_t*) { ctx.f1 = kZoom; });
    }

    FakeCallees& fakes() { return world.fakes; }
    ConstantSet set() const { return world.constants(); }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, set()); }
    uint32_t KW(uint32_t address) const { return test_support::physics::TitleWordValue(address, set()); }

    // Mount rows 0 to 3: distinct eye and target offsets in the car's frame.
    void WriteMountRows() const {
        for (uint32_t row = 0; row < 4; ++row) {
            const float r = static_cast<float>(row);
            WriteMount(row, {-0.375f + 0.0625f * r, 0.875f + 0.125f * r, 0.25f - r, 1.0f},
                       {-0.375f + 0.0625f * r, 0.75f + 0.125f * r, 6.5f + 2.0f * r, 1.0f});
        }
    }
    void WriteMount(uint32_t row, const Vec4& eye, const Vec4& target) const {
        const uint32_t at = fc::kMountTable + fc::kMountRowSize * row;
        for (uint32_t a = at; a < at + fc::kMountRowSize; a += 4)
            for (const auto& word : test_support::physics::TitleWords())
                ASSERT_NE(word.address, a) << "the mount rows cover a word of the shared sets";
        WriteVec(world.image, at, eye);
        WriteVec(world.image, at + fc::kMountTarget, target);
    }

    PPCContext Activate(uint32_t vehicle) {
        return world.Call(mode == Mode::kFixed ? &sub_82154A48 : &sub_82154D38, {object, viewport, vehicle});
    }
    PPCContext Update() { return world.Call(mode == Mode::kFixed ? &sub_82153A50 : &sub_82153E58, {object}); }

    Natives natives() const { return Natives{world.image.Clone()}; }
    const fv::ModeVector (&vectors() const)[4] {
        return mode == Mode::kFixed ? fv::kFixedVectors : fv::kCarSizedVectors;
    }
    uint32_t guard() const { return mode == Mode::kFixed ? fc::kFixedGuard : fc::kCarSizedGuard; }
    Vec4 Constant(const fv::ModeVector& v) const {
        return {K(v.words[0]), K(v.words[1]), K(v.words[2]), K(v.words[3])};
    }

    struct TargetCall {
        uint32_t target, vehicle, curve_row_word;
        Vec4 eye_offset;
    };

    RaceCamerasWorld world;
    Mode mode;
    uint32_t object, viewport;
    uint32_t model = kModel;
    Refresh refresh;
    std::vector<TargetCall> target_calls;
};

// The lens step's calls, as the model has them: the lens function with the
// views' angle and the display record's size, the roll K34 on the viewport;
// the zoom lands in entry 0, the near plane in the camera passes' word.
// `calls` counts the lens steps so far (the activation's, then each update's).
void ExpectLens(ViewCase& c, float near_plane, size_t calls) {
    const auto zoom_calls = c.fakes().CallsTo(rc::fn::kZoomFromAngle);
    ASSERT_EQ(zoom_calls.size(), calls);
    EXPECT_EQ(D(zoom_calls.back().at_entry.f1), D(static_cast<double>(c.K(rc::k::kViewAngle))));
    const int32_t size = c.world.Read<int32_t>(test_support::camera::kVideoOutput + rc::display::kSize);
    EXPECT_EQ(D(zoom_calls.back().at_entry.f2), D(static_cast<double>(static_cast<float>(size))));
    EXPECT_EQ(F(c.world.Read<float>(c.viewport + viewport::Entry(0) + viewport::kEntryZoom)), F(kZoom));
    EXPECT_EQ(F(c.world.Read<float>(rc::global::kPassNear)), F(near_plane));
    const auto roll_calls = c.fakes().CallsTo(rc::fn::kViewportSetRoll);
    ASSERT_EQ(roll_calls.size(), calls);
    EXPECT_EQ(static_cast<uint32_t>(roll_calls.back().at_entry.r3), c.viewport);
    EXPECT_EQ(D(roll_calls.back().at_entry.f1), D(static_cast<double>(c.K(rc::k::kZero))));
}

float ScaledNear(const ViewCase& c) {
    return (c.world.Read<float>(c.viewport + view::kNearNumerator) /
            c.world.Read<float>(c.viewport + view::kNearDenominator)) *
           kZoom;
}

// ---------------------------------------------------------------------------
// Activation.

// The whole activation of each mode against the model: the object's reset
// words and class table, the statics and their guard bits and teardowns, the
// lens, the viewport's four vectors (the car-sized eye and target offsets
// sized from the car's record), the target refreshed once with the vehicle,
// the curve row, +1088 the refreshed quaternion, the fixed view's turn.
TEST(FixedViewsActivate, EachModeAgainstTheModel) {
    for (const ConstantSet set : kSets) {
        for (const Mode mode : {Mode::kFixed, Mode::kCarSized}) {
            SCOPED_TRACE(testing::Message() << SetName(set) << ", " << ModeName(mode));
            ViewCase c(set, mode);
            const uint32_t vehicle = kVehicles[0];
            const uint32_t record = vehicle + rc::vehicle::kCarRecord;
            c.world.Write<uint32_t>(record + rc::vehicle::kCarWidth, 1875);
            c.world.Write<uint32_t>(record + rc::vehicle::kCarHeight, 1423);
            const GuestImage before = c.world.image.Clone();
            const PPCContext ctx = c.Activate(vehicle);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.object);

            const uint32_t table = mode == Mode::kFixed ? rc::class_table::kFixed : rc::class_table::kCarSized;
            EXPECT_EQ(c.world.Read<uint32_t>(c.object), table);
            EXPECT_EQ(c.world.Read<uint32_t>(c.object + rc::object::kVehicle), vehicle);
            EXPECT_EQ(c.world.Read<uint32_t>(c.object + rc::object::kViewport), c.viewport);
            for (const uint32_t w : fc::kWs) {
                // The refresh writes the position's, the matrix rows' and the
                // quaternion's w after the reset.
                uint32_t want = c.KW(rc::k::kOne);
                if (w == 44) want = F(c.refresh.position[3]);
                if (w >= 108 && w <= 156) want = F(c.refresh.orientation[(w - 108) / 4 + 3]);
                if (w == 236) want = F(c.refresh.quaternion[3]);
                EXPECT_EQ(c.world.Read<uint32_t>(c.object + w), want) << "+" << w;
            }
            ExpectVec(ReadVec(c.world, c.object + fc::kTargetCopy), c.refresh.quaternion, "+1088");
            // The car-sized object ends at +1104 (the next object's first word).
            const uint32_t turn_word =
                mode == Mode::kFixed ? c.KW(rc::k::kZero) : before.Read<uint32_t>(c.object + fc::kTurnAngle);
            EXPECT_EQ(c.world.Read<uint32_t>(c.object + fc::kTurnAngle), turn_word) << "+1104";

            // The statics, their guard bits and the teardowns in build order.
            EXPECT_EQ(c.world.Read<uint32_t>(c.guard()), 0xFu);
            std::vector<uint32_t> teardowns;
            for (const fv::ModeVector& v : c.vectors()) {
                ExpectVec(ReadVec(c.world, v.address), c.Constant(v), "static");
                teardowns.push_back(v.teardown);
            }
            EXPECT_EQ(exit_list::Registered(), teardowns);

            // The viewport's vectors; the car-sized view's sizes from W = 1875, H = 1423.
            std::array<Vec4, 4> want;
            for (uint32_t k = 0; k < 4; ++k) want[k] = c.Constant(c.vectors()[k]);
            if (mode == Mode::kCarSized) {
                const float s = c.K(fv::words::kSizeScale);
                want[0][0] = (static_cast<float>(1875u / 10u) * c.K(fv::words::kWidthScale)) * s;
                want[0][1] = s * static_cast<float>(1423 >> 1);
                want[1][0] = s * static_cast<float>(1875 >> 1);
                want[1][1] = s * static_cast<float>(1423 >> 1);
            }
            for (uint32_t k = 0; k < 4; ++k)
                ExpectVec(ReadVec(c.world, c.viewport + c.vectors()[k].field), want[k], "viewport vector");

            ExpectLens(c, mode == Mode::kFixed ? c.K(rc::k::kZero) : ScaledNear(c), 1);
            ASSERT_EQ(c.target_calls.size(), 1u);
            EXPECT_EQ(c.target_calls[0].target, c.object + rc::object::kTarget);
            EXPECT_EQ(c.target_calls[0].vehicle, vehicle);
            ExpectVec(c.target_calls[0].eye_offset, want[0], "the eye offset when the target refreshes");
            EXPECT_EQ(c.world.Read<uint32_t>(c.object + fc::kCurveRow + 720), fc::kCurveRowWord);
        }
    }
}

// The fixed view refreshes the target before it loads the curve row, the
// car-sized view the curve row first; either way +1088 is copied after both.
TEST(FixedViewsActivate, TargetAndCurveRowInEachModesOrder) {
    for (const Mode mode : {Mode::kFixed, Mode::kCarSized}) {
        ViewCase c(ConstantSet::kScrambled, mode);
        c.Activate(kVehicles[0]);
        ASSERT_EQ(c.target_calls.size(), 1u);
        const bool row_first = c.target_calls[0].curve_row_word == fc::kCurveRowWord;
        EXPECT_EQ(row_first, mode == Mode::kCarSized) << "the fixed view loads the row after the target";
        ExpectVec(ReadVec(c.world, c.object + fc::kTargetCopy), c.refresh.quaternion, ModeName(mode));
    }
}

// The car-sized sizes: W / 10 an unsigned division before the conversion
// (W = 25 gives 2), the halvings arithmetic shifts of the words (a word with
// its top bit set halves to a negative size).
TEST(FixedViewsActivate, CarSizedVectorsFromTheCarsWords) {
    struct Row {
        uint32_t width, height;
        float eye_x_units;     // float(W / 10)
        float eye_y_units;     // float(H >> 1), also the target's y
        float target_x_units;  // float(W >> 1)
    };
    const Row rows[] = {
        {25, 7, 2.0f, 3.0f, 12.0f},
        {9, 1, 0.0f, 0.0f, 4.0f},
        {0x80000006u, 0xFFFFFFF0u, 214748365.0f, -8.0f, -1073741821.0f},
    };
    for (const ConstantSet set : kSets) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << SetName(set) << ", W " << row.width << ", H " << row.height);
            ViewCase c(set, Mode::kCarSized);
            const uint32_t record = kVehicles[1] + rc::vehicle::kCarRecord;
            c.world.Write<uint32_t>(record + rc::vehicle::kCarWidth, row.width);
            c.world.Write<uint32_t>(record + rc::vehicle::kCarHeight, row.height);
            c.Activate(kVehicles[1]);
            const float s = c.K(fv::words::kSizeScale);
            EXPECT_EQ(F(c.world.Read<float>(c.viewport + view::kVector1680)),
                      F((row.eye_x_units * c.K(fv::words::kWidthScale)) * s));
            EXPECT_EQ(F(c.world.Read<float>(c.viewport + view::kVector1680 + 4)), F(s * row.eye_y_units));
            EXPECT_EQ(F(c.world.Read<float>(c.viewport + view::kVector1696)), F(s * row.target_x_units));
            EXPECT_EQ(F(c.world.Read<float>(c.viewport + view::kVector1696 + 4)), F(s * row.eye_y_units));
        }
    }
}

// Without a vehicle the car-sized view keeps the constant vectors, reads no
// car record, and the target refresh is handed 0 (the record stays as it
// was: the refresh writes nothing then).
TEST(FixedViewsActivate, CarSizedWithoutAVehicleKeepsTheConstantVectors) {
    for (const ConstantSet set : kSets) {
        ViewCase c(set, Mode::kCarSized);
        const GuestImage before = c.world.image.Clone();
        c.Activate(0);
        for (const fv::ModeVector& v : c.vectors())
            ExpectVec(ReadVec(c.world, c.viewport + v.field), c.Constant(v), SetName(set));
        ASSERT_EQ(c.target_calls.size(), 1u);
        EXPECT_EQ(c.target_calls[0].vehicle, 0u);
        for (uint32_t at = rc::target::kPosition; at < rc::target::kSize; at += 4) {
            const uint32_t a = c.object + rc::object::kTarget + at;
            const bool w_word = (at + rc::object::kTarget) % 16 == 12 && at + rc::object::kTarget <= 332;
            if (!w_word) {
                EXPECT_EQ(c.world.Read<uint32_t>(a), before.Read<uint32_t>(a)) << "target +" << at;
            }
        }
        // Nothing below the first page is touched.
        EXPECT_TRUE(
            test_support::ChangedAddresses(before, c.world.image, 64, [](uint32_t a) { return a < 0x10000u; }).empty());
    }
}

// A second activation copies the statics as they are and registers nothing;
// a guard word with some bits set builds only the other vectors.
TEST(FixedViewsActivate, StaticsAreBuiltOnceUnderTheirGuardBits) {
    for (const Mode mode : {Mode::kFixed, Mode::kCarSized}) {
        SCOPED_TRACE(ModeName(mode));
        ViewCase c(ConstantSet::kScrambled, mode);
        c.Activate(0);
        // Marks in the statics: a rebuild would overwrite them.
        for (uint32_t k = 0; k < 4; ++k)
            WriteVec(c.world.image, c.vectors()[k].address, {100.0f + k, 200.0f + k, 300.0f + k, 400.0f + k});
        exit_list::ResetForTesting();
        c.Activate(0);
        EXPECT_TRUE(exit_list::Registered().empty());
        for (uint32_t k = 0; k < 4; ++k) {
            const Vec4 mark{100.0f + k, 200.0f + k, 300.0f + k, 400.0f + k};
            ExpectVec(ReadVec(c.world, c.vectors()[k].address), mark, "static");
            ExpectVec(ReadVec(c.world, c.viewport + c.vectors()[k].field), mark, "viewport");
        }
    }
    for (const uint32_t guard : {0x1u, 0x2u, 0x5u, 0xAu, 0xEu}) {
        SCOPED_TRACE(testing::Message() << "guard " << guard);
        ViewCase c(ConstantSet::kPlausible, Mode::kFixed);
        c.world.Write<uint32_t>(c.guard(), guard | 0xA500u);
        for (const fv::ModeVector& v : c.vectors()) WriteVec(c.world.image, v.address, {-1, -2, -3, -4});
        c.Activate(0);
        EXPECT_EQ(c.world.Read<uint32_t>(c.guard()), 0xA50Fu);
        std::vector<uint32_t> teardowns;
        for (uint32_t k = 0; k < 4; ++k) {
            const fv::ModeVector& v = c.vectors()[k];
            const bool built = (guard & (1u << k)) == 0;
            ExpectVec(ReadVec(c.world, v.address), built ? c.Constant(v) : Vec4{-1, -2, -3, -4}, "static");
            if (built) teardowns.push_back(v.teardown);
        }
        EXPECT_EQ(exit_list::Registered(), teardowns);
    }
}

// ---------------------------------------------------------------------------
// Updates.

struct UpdateModel {
    Vec4 eye, target, up, ahead, third;
};

// The update's placement from the refreshed record: M = orientation then the
// move to the position; the fixed view's mount row k or the car-sized
// offsets; the fixed view's target turned about y by the angle at +1104
// about the eye.
UpdateModel ModelOf(const ViewCase& c, uint32_t row) {
    const float turn = c.world.Read<float>(c.object + fc::kTurnAngle);
    const Natives n = c.natives();
    const uint32_t t = c.object + rc::object::kTarget;
    const Matrix orientation = n.ReadMatrix(t + rc::target::kMatrix);
    const Matrix m = n.MultiplyTranslation(orientation, n.Read(t + rc::target::kPosition));
    UpdateModel out;
    if (c.mode == Mode::kFixed) {
        const uint32_t at = fc::kMountTable + fc::kMountRowSize * row;
        out.eye = n.Transform(m, n.Read(at));
        out.target = n.Transform(m, n.Read(at + fc::kMountTarget));
        out.third = out.target;
    } else {
        out.eye = n.Transform(m, n.Read(c.viewport + view::kVector1680));
        out.target = n.Transform(m, n.Read(c.viewport + view::kVector1696));
        out.third = n.Transform(m, n.Read(c.viewport + view::kVector1744));
    }
    out.up = n.Transform(orientation, n.Read(c.viewport + view::kVector1712));
    if (c.mode == Mode::kFixed) {
        const Vec4 d{out.target[0] - out.eye[0], out.target[1] - out.eye[1], out.target[2] - out.eye[2],
                     c.K(rc::k::kOne)};
        const Vec4 turned = n.Transform(n.TurnY(turn), d);
        for (uint32_t k = 0; k < 3; ++k) out.target[k] = out.eye[k] + turned[k];
    }
    float x = out.target[0] - out.eye[0], y = out.target[1] - out.eye[1], z = out.target[2] - out.eye[2];
    model::Unit3(x, y, z);
    out.ahead = {out.eye[0] + x, out.eye[1] + y, out.eye[2] + z, c.K(rc::k::kOne)};
    return out;
}

void ExpectPlacement(const ViewCase& c, const UpdateModel& want) {
    ExpectVec(ReadVec(c.world, c.viewport + view::kEye), want.eye, "eye");
    ExpectVec(ReadVec(c.world, c.viewport + view::kTarget), want.target, "target");
    ExpectVec(ReadVec(c.world, c.viewport + view::kUp), want.up, "up");
    ExpectVec(ReadVec(c.world, c.viewport + view::kFourth), want.ahead, "+1648");
    ExpectVec(ReadVec(c.world, c.viewport + view::kVector1664), want.third, "+1664");
}

// Each update after its activation, over turn angles for the fixed view:
// the refresh, the lens with each view's near plane, and the placement.
TEST(FixedViewsUpdate, EachModeAgainstTheModel) {
    for (const ConstantSet set : kSets) {
        for (const Mode mode : {Mode::kFixed, Mode::kCarSized}) {
            for (const float turn : {0.0f, 0.5f, -2.25f}) {
                if (mode == Mode::kCarSized && turn != 0.0f) continue;
                SCOPED_TRACE(testing::Message() << SetName(set) << ", " << ModeName(mode) << ", turn " << turn);
                ViewCase c(set, mode);
                c.Activate(kVehicles[0]);
                c.target_calls.clear();
                c.refresh.position = {-205.5f, 11.0f, 64.25f, 1.0f};
                c.world.Write<float>(c.object + fc::kTurnAngle, turn);
                c.world.Write<float>(c.viewport + view::kNearNumerator, 0.625f);
                c.Update();
                ASSERT_EQ(c.target_calls.size(), 1u);
                EXPECT_EQ(c.target_calls[0].vehicle, kVehicles[0]);
                ExpectLens(c, mode == Mode::kFixed ? c.K(fv::words::kFixedNear) : ScaledNear(c), 2);
                ExpectPlacement(c, ModelOf(c, 2));
            }
        }
    }
}

// With no turn the fixed view's target is the mount target placed by M, and
// +1664 holds it; with a turn +1664 still holds the unturned target.
TEST(FixedViewsUpdate, TheUnturnedTargetStaysAt1664) {
    ViewCase c(ConstantSet::kPlausible, Mode::kFixed);
    c.refresh.orientation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    c.refresh.position = {10.0f, 2.0f, -4.0f, 1.0f};
    c.Activate(kVehicles[0]);
    c.Update();
    const Vec4 placed{10.0f - 0.375f + 0.125f, 2.0f + 1.0f, -4.0f + 10.5f, 1.0f};  // mount row 2 moved by M
    ExpectVec(ReadVec(c.world, c.viewport + view::kTarget), placed, "target at no turn");
    ExpectVec(ReadVec(c.world, c.viewport + view::kVector1664), placed, "+1664 at no turn");
    c.world.Write<float>(c.object + fc::kTurnAngle, 1.0f);
    c.Update();
    ExpectVec(ReadVec(c.world, c.viewport + view::kVector1664), placed, "+1664 with a turn");
    EXPECT_NE(F(c.world.Read<float>(c.viewport + view::kTarget)), F(placed[0]));
}

// A target equal to the eye leaves +1648 equal to the eye (the zero vector
// stays zero), in both views.
TEST(FixedViewsUpdate, ATargetOnTheEyeLeavesTheFourthPointOnTheEye) {
    for (const ConstantSet set : kSets) {
        for (const Mode mode : {Mode::kFixed, Mode::kCarSized}) {
            SCOPED_TRACE(testing::Message() << SetName(set) << ", " << ModeName(mode));
            ViewCase c(set, mode);
            c.WriteMount(2, {0.5f, 1.0f, 2.0f, 1.0f}, {0.5f, 1.0f, 2.0f, 1.0f});
            c.Activate(kVehicles[0]);
            WriteVec(c.world.image, c.viewport + view::kVector1696, ReadVec(c.world, c.viewport + view::kVector1680));
            c.Update();
            const Vec4 eye = ReadVec(c.world, c.viewport + view::kEye);
            const Vec4 ahead = ReadVec(c.world, c.viewport + view::kFourth);
            for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(F(ahead[k]), F(eye[k])) << "lane " << k;
            EXPECT_EQ(F(ahead[3]), c.KW(rc::k::kOne));
        }
    }
}

// The fixed view's model index: 1 only in a race whose word +670448 is 6
// with two local players, on the console whose peer switch word is 0; the
// mount row follows that model's row word.
TEST(FixedViewsUpdate, TheModelIndexFollowsTheRaceAndThePeerSwitch) {
    struct Row {
        uint32_t race_word, players, peer_switch, index;
    };
    const Row rows[] = {
        {6, 2, 0, 1}, {6, 2, 1, 0}, {6, 1, 0, 0}, {6, 3, 0, 0}, {1, 2, 0, 0}, {4, 2, 0, 0}, {2, 1, 7, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "race word " << row.race_word << ", players " << row.players << ", switch "
                                        << row.peer_switch);
        ViewCase c(ConstantSet::kScrambled, Mode::kFixed);
        const uint32_t race = c.world.Read<uint32_t>(rc::global::kRaceData);
        c.world.Write<uint32_t>(race + rc::race::kWord670448, row.race_word);
        c.world.Write<uint32_t>(race + rc::race::kLocalPlayers, row.players);
        c.world.Write<uint32_t>(rc::global::kPeerSwitch, row.peer_switch);
        c.fakes().BindBody(rc::fn::kFindModel,
                           [](PPCContext& ctx, uint8_t*) { ctx.r3 = kModel + 0x100u * static_cast<uint32_t>(ctx.r5); });
        c.world.Write<uint32_t>(kModel + fc::kModelRow, 1);
        c.world.Write<uint32_t>(kModel + 0x100u + fc::kModelRow, 3);
        c.Activate(kVehicles[0]);
        c.Update();
        const auto calls = c.fakes().CallsTo(rc::fn::kFindModel);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), 0x49410000u);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), fc::kModelKind);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), row.index);
        ExpectPlacement(c, ModelOf(c, row.index == 1 ? 3 : 1));
    }
}

// qel-fix: with no model the title read the mount row number from guest 48.
// A model of 0 takes row 0 and reads nothing below the first page (a canary
// word at 48 would otherwise choose row 3).
TEST(FixedViewsUpdate, NoModelTakesRowZeroAndReadsNothingLow) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        ViewCase c(set, Mode::kFixed);
        c.Activate(kVehicles[0]);
        for (uint32_t a = 0; a < 0x1000u; a += 4) c.world.Write<uint32_t>(a, 0xCA000000u | a);
        c.world.Write<uint32_t>(fc::kModelRow, 3);  // what guest 48 would give
        c.model = 0;
        const GuestImage before = c.world.image.Clone();
        c.Update();
        ExpectPlacement(c, ModelOf(c, 0));
        EXPECT_TRUE(
            test_support::ChangedAddresses(before, c.world.image, 64, [](uint32_t a) { return a < 0x10000u; }).empty());
    }
}

// Without a vehicle the refresh leaves the record as it was, and both views
// are placed from its last values.
TEST(FixedViewsUpdate, WithoutAVehicleTheViewIsPlacedFromTheLastRecord) {
    for (const Mode mode : {Mode::kFixed, Mode::kCarSized}) {
        SCOPED_TRACE(ModeName(mode));
        ViewCase c(ConstantSet::kScrambled, mode);
        c.Activate(kVehicles[0]);
        c.world.Write<uint32_t>(c.object + rc::object::kVehicle, 0);
        c.refresh.position = {999.0f, 999.0f, 999.0f, 1.0f};  // what a refresh would write
        c.Update();
        ASSERT_EQ(c.target_calls.size(), 2u);
        EXPECT_EQ(c.target_calls[1].vehicle, 0u);
        ExpectVec(ReadVec(c.world, c.object + rc::object::kTarget), Refresh{}.position, "the record's position");
        ExpectPlacement(c, ModelOf(c, 2));
    }
}

// Every Vec4::Transform is a draw step: hidden, the views leave the eye, the
// target, the up vector and +1664 as they were.
TEST(FixedViewsUpdate, HiddenTransformsLeaveTheirOutputs) {
    for (const Mode mode : {Mode::kFixed, Mode::kCarSized}) {
        SCOPED_TRACE(ModeName(mode));
        ViewCase c(ConstantSet::kScrambled, mode);
        c.Activate(kVehicles[0]);
        const std::array<uint32_t, 3> untouched{view::kEye, view::kUp, mode == Mode::kFixed ? 0u : view::kVector1664};
        const GuestImage before = c.world.image.Clone();
        {
            test_support::ScopedText hide{FLAGS_debug_hide_storage_(), "820AB560"};
            debug::ResetDrawStepsForTesting();
            c.Update();
        }
        debug::ResetDrawStepsForTesting();
        for (const uint32_t field : untouched) {
            if (field == 0) continue;
            for (uint32_t k = 0; k < 16; k += 4)
                EXPECT_EQ(c.world.Read<uint32_t>(c.viewport + field + k), before.Read<uint32_t>(c.viewport + field + k))
                    << "+" << field + k;
        }
        if (mode == Mode::kCarSized) {
            for (uint32_t k = 0; k < 16; k += 4)
                EXPECT_EQ(c.world.Read<uint32_t>(c.viewport + view::kTarget + k),
                          before.Read<uint32_t>(c.viewport + view::kTarget + k));
        }
    }
}

// ---------------------------------------------------------------------------
// With the built target refresh and lens function.

// The record the built refresh gives for a vehicle of the world: the body's
// position with w K30, the quaternion's matrix.
struct RefreshModel {
    Vec4 position;
    Matrix orientation;
};
RefreshModel RefreshOf(const ViewCase& c, uint32_t i) {
    const VehicleState v = DefaultVehicle(i);
    const Vec4 q{v.quaternion[0], v.quaternion[1], v.quaternion[2], v.quaternion[3]};
    const uint32_t row3 = kBodies[i] + rc::vehicle::kBodyMatrix + 48;
    return {{c.world.Read<float>(row3), c.world.Read<float>(row3 + 4), c.world.Read<float>(row3 + 8), c.K(rc::k::kOne)},
            model::QuatToMatrix(c.world.image, q)};
}

// Activation then update of each view on the built helpers: the record
// refreshed from the car, the zoom of the views' angle at the display size,
// each view's near plane, and the placement from that record.
TEST(FixedViewsWithTheBuiltHelpers, ActivateAndUpdateAgainstTheModel) {
    for (const ConstantSet set : kSets) {
        for (const Mode mode : {Mode::kFixed, Mode::kCarSized}) {
            SCOPED_TRACE(testing::Message() << SetName(set) << ", " << ModeName(mode));
            ViewCase c(set, mode, true);
            c.Activate(kVehicles[0]);
            c.world.Write<float>(c.object + fc::kTurnAngle, 0.75f);
            c.Update();
            const RefreshModel r = RefreshOf(c, 0);
            const uint32_t t = c.object + rc::object::kTarget;
            ExpectVec(ReadVec(c.world, t + rc::target::kPosition), r.position, "the record's position");
            for (uint32_t row = 0; row < 4; ++row) {
                const Vec4 want{r.orientation[4 * row], r.orientation[4 * row + 1], r.orientation[4 * row + 2],
                                r.orientation[4 * row + 3]};
                ExpectVec(ReadVec(c.world, t + rc::target::kMatrix + 16 * row), want, "the record's matrix");
            }
            const int32_t size = c.world.Read<int32_t>(test_support::camera::kVideoOutput + rc::display::kSize);
            const float zoom = model::ZoomFromAngle(c.world.image, c.K(rc::k::kViewAngle), static_cast<float>(size));
            EXPECT_EQ(F(c.world.Read<float>(c.viewport + viewport::Entry(0) + viewport::kEntryZoom)), F(zoom));
            const float near_plane = mode == Mode::kFixed ? c.K(fv::words::kFixedNear)
                                                          : (c.world.Read<float>(c.viewport + view::kNearNumerator) /
                                                             c.world.Read<float>(c.viewport + view::kNearDenominator)) *
                                                                zoom;
            EXPECT_EQ(F(c.world.Read<float>(rc::global::kPassNear)), F(near_plane));
            ExpectPlacement(c, ModelOf(c, 2));
        }
    }
}

// Without a vehicle the built refresh leaves the record as it was (a moved
// car is not followed) and the view is placed from the record's last
// values, reading nothing below the first page.
TEST(FixedViewsWithTheBuiltHelpers, WithoutAVehicleTheRecordStays) {
    for (const Mode mode : {Mode::kFixed, Mode::kCarSized}) {
        SCOPED_TRACE(ModeName(mode));
        ViewCase c(ConstantSet::kScrambled, mode, true);
        c.Activate(kVehicles[0]);
        c.world.Write<uint32_t>(c.object + rc::object::kVehicle, 0);
        VehicleState moved = DefaultVehicle(0);
        moved.position[0] += 50.0f;
        c.world.WriteVehicle(0, moved);
        const GuestImage before = c.world.image.Clone();
        c.Update();
        const uint32_t t = c.object + rc::object::kTarget;
        for (uint32_t at = 0; at < rc::target::kSize; at += 4)
            EXPECT_EQ(c.world.Read<uint32_t>(t + at), before.Read<uint32_t>(t + at)) << "target +" << at;
        ExpectPlacement(c, ModelOf(c, 2));
        EXPECT_TRUE(
            test_support::ChangedAddresses(before, c.world.image, 64, [](uint32_t a) { return a < 0x10000u; }).empty());
    }
}

// A viewport whose record ends at the top of the 4 GiB window: every word
// both views write lands where the guest's 32-bit sums put it.
TEST(FixedViewsWithTheBuiltHelpers, AViewportEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTop = 0u - viewport::kRecordSize;
    static_assert(kTop % 16 == 0);
    for (const Mode mode : {Mode::kFixed, Mode::kCarSized}) {
        SCOPED_TRACE(ModeName(mode));
        ViewCase c(ConstantSet::kScrambled, mode, true);
        for (uint32_t at = 0; at < viewport::kRecordSize; at += 4)
            c.world.Write<uint32_t>(kTop + at, c.world.Read<uint32_t>(c.viewport + at));
        c.viewport = kTop;
        c.Activate(kVehicles[1]);
        c.Update();
        EXPECT_EQ(c.world.Read<uint32_t>(c.object + rc::object::kViewport), kTop);
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(c.world.Read<uint32_t>(kTop + c.vectors()[k].field + 12), c.KW(c.vectors()[k].words[3]));
        ExpectPlacement(c, ModelOf(c, 2));
        EXPECT_EQ(c.world.Read<uint32_t>(kTop + view::kFourth + 12), c.KW(rc::k::kOne));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
