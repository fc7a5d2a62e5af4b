// The chase view: its activation, follow step, per-tick update with the
// shake, dolly and look-back, each against a model written from the view's
// rules on both shared title-word sets. The model does the view's own
// arithmetic in host floats and has the services the view calls (the
// camera target's refresh, the lens and offset helpers, the vector
// transform and the matrix product) run on its own copy of the image, so
// that the two copies must agree on every word outside the stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "c_runtime/trig_functions.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "qel_pch.h"
#include "records/exit_list.h"
#include "race_cameras/race_cameras_world.h"
#include "records/race_cameras.h"
#include "records/viewport.h"
#include "support/camera_image.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace rc = race_cameras;
namespace ch = race_cameras::chase;
namespace cw = race_cameras::chase::words;
using namespace race_cameras_test;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

// The chase view's object, its viewport and the car it follows.
constexpr uint32_t kObject = kTask + rc::kChaseView;
constexpr uint32_t kViewport = kViewports[0];
constexpr uint32_t kVehicle = kVehicles[0];

// The run's stack pointer and the model's scratch: both inside the test
// stack, which no comparison reads.
constexpr uint32_t kRunStack = test_support::kStackTop - 0x100;
constexpr uint32_t kModelStack = test_support::kStackTop - 0x4000;
constexpr uint32_t kModelScratch = test_support::kStackTop - 0x8000;

bool OutsideStack(uint32_t address) {
    return address - (test_support::kStackTop - test_support::kStackSize) >= test_support::kStackSize;
}

// A quaternion turning by `angle` radians about y, scaled (an unnormalised
// one keeps the normalisation busy).
void TurnAboutY(VehicleState& car, float angle, float scale = 1.0f) {
    car.quaternion[0] = 0.0f;
    car.quaternion[1] = scale * std::sin(angle / 2);
    car.quaternion[2] = 0.0f;
    car.quaternion[3] = scale * std::cos(angle / 2);
}

// The world with the chase view's statics as a fresh run has them, its
// pitch preset as the task sets it, and the seed of the title's rand.
struct ChaseWorld : RaceCamerasWorld {
    explicit ChaseWorld(ConstantSet set) : RaceCamerasWorld(set) {
        exit_list::ResetForTesting();
        debug::ResetDrawStepsForTesting();
        for (uint32_t at : {ch::kGuard, ch::kDolly, ch::kLastSpeed, ch::kShakeGuard, ch::kShakeScale})
            Write<uint32_t>(at, 0);
        for (uint32_t at = 0; at < 16; at += 4) {
            Write<uint32_t>(ch::kPivot + at, 0);
            Write<uint32_t>(ch::kWorldUp + at, 0);
        }
        Write<uint32_t>(rc::global::kRandSeed, 0x1234567u);
        Write<uint32_t>(kObject + ch::kPitchPreset, 2);
        Write<uint32_t>(kObject + ch::kLookBack, 0);
        // The near plane's ratio: a plain one.
        Write<float>(kViewport + rc::view::kNearDenominator, 3.0f);
        Write<float>(kViewport + rc::view::kNearNumerator, 0.75f);
    }

    PPCContext Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) const {
        PPCContext ctx = test_support::MakeContext(kRunStack);
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        function(ctx, image.base());
        return ctx;
    }
    PPCContext RunFloat(PPCFunc* function, uint32_t r3, double f1, double f2 = 0) const {
        PPCContext ctx = test_support::MakeContext(kRunStack);
        ctx.r3 = r3;
        ctx.f1 = f1;
        ctx.f2 = f2;
        function(ctx, image.base());
        return ctx;
    }
    void Activate(uint32_t vehicle = kVehicle) const { Run(&sub_82154548, kObject, kViewport, vehicle); }
    void Update() const { Run(&sub_82154808, kObject); }
};

// ---------------------------------------------------------------------------
// The model.

struct Model {
    const GuestImage& im;
    bool transform_hidden = false;
    mutable bool turned = false;  // the last follow step took the turned car's weight

    uint8_t* base() const { return im.base(); }
    float K(uint32_t word) const { return im.Read<float>(word); }
    uint32_t W(uint32_t at) const { return im.Read<uint32_t>(at); }
    float F(uint32_t at) const { return im.Read<float>(at); }
    void SetF(uint32_t at, float v) const { im.Write<float>(at, v); }
    void SetW(uint32_t at, uint32_t v) const { im.Write<uint32_t>(at, v); }
    void Copy(uint32_t to, uint32_t from) const {
        for (uint32_t k = 0; k < 16; k += 4) SetW(to + k, W(from + k));
    }

    // A service run on the model's copy.
    PPCContext Guest(PPCFunc* function, const std::function<void(PPCContext&)>& set) const {
        PPCContext ctx = test_support::MakeContext(kModelStack);
        set(ctx);
        function(ctx, base());
        return ctx;
    }
    void Transform(uint32_t out, uint32_t matrix, uint32_t in) const {
        if (transform_hidden) return;
        Guest(&sub_820AB560, [&](PPCContext& c) { c.r3 = out, c.r4 = matrix, c.r5 = in; });
    }

    // unit(v): v times the reciprocal square root of v.v refined by one
    // Newton step; zero stays zero.
    static float Root(float d) {
        const float r = 1.0f / std::sqrt(d);
        const float n = -std::fmaf(0.5f * d, r * r, -0.5f);
        return std::fmaf(r, n, r);
    }

    void Lens(uint32_t viewport, uint32_t angle_word) const {
        const float n = static_cast<float>(static_cast<int32_t>(W(test_support::camera::kVideoOutput + rc::display::kSize)));
        const PPCContext z = Guest(&sub_82152548, [&](PPCContext& c) { c.f1 = K(angle_word), c.f2 = n; });
        const float zoom = static_cast<float>(z.f1);
        Guest(&sub_820AAE90, [&](PPCContext& c) { c.r3 = viewport, c.f1 = zoom; });
        const float near = (F(viewport + rc::view::kNearNumerator) / F(viewport + rc::view::kNearDenominator)) * zoom;
        Guest(&sub_820AA368, [&](PPCContext& c) { c.f1 = near; });
        Guest(&sub_820AA2D0, [&](PPCContext& c) { c.r3 = viewport, c.f1 = K(rc::k::kZero); });
    }

    void TargetUpdate(uint32_t object) const {
        Guest(&sub_82153290, [&](PPCContext& c) { c.r3 = object + rc::object::kTarget, c.r4 = W(object + rc::object::kVehicle); });
    }

    void Activate(uint32_t object, uint32_t viewport, uint32_t vehicle) const {
        const uint32_t one = W(rc::k::kOne), zero = W(rc::k::kZero);
        for (uint32_t at : ch::kTargetWs) SetW(object + at, one);
        SetW(object + ch::kLastEyeW, one);
        SetW(object, rc::class_table::kChase);
        SetW(object + rc::object::kVehicle, vehicle);
        SetW(object + rc::object::kViewport, viewport);
        float a_size = 0, b_size = 0;
        if (vehicle != 0 && W(vehicle + rc::vehicle::kCarEntry) != 0) {
            const uint32_t record = W(vehicle + rc::vehicle::kCarEntry) + rc::vehicle::kCarRecord;
            a_size = static_cast<float>(W(record + rc::vehicle::kCarWidth));
            b_size = static_cast<float>(W(record + rc::vehicle::kCarHeight));
        }
        const float pitch = K(rc::k::kToRadians) * F(ch::kPitchTable + 4 * W(object + ch::kPitchPreset));
        const float length = std::fmaf(K(cw::kSizeScale), a_size * K(rc::k::kHalf), K(cw::kDistanceBase));
        const float height = K(cw::kSizeScale) * (b_size * K(rc::k::kHalf));
        const float s = static_cast<float>(c_runtime::Sin(pitch)), c = static_cast<float>(c_runtime::Cos(pitch));
        const uint32_t eye = kModelScratch, target = kModelScratch + 16;
        SetF(eye, -(length * c));
        SetF(eye + 4, std::fmaf(length, s, height));
        SetW(eye + 8, zero);
        SetW(eye + 12, one);
        SetW(target, zero);
        SetF(target + 4, height);
        SetW(target + 8, zero);
        SetW(target + 12, one);
        if ((W(ch::kGuard) & 1) == 0) {
            SetW(ch::kGuard, W(ch::kGuard) | 1);
            for (uint32_t k = 0; k < 4; ++k) SetW(ch::kWorldUp + 4 * k, k % 2 == 0 ? zero : one);
        }
        if ((W(ch::kGuard) & 2) == 0) {
            SetW(ch::kGuard, W(ch::kGuard) | 2);
            SetW(ch::kPivot, W(cw::kPivotX));
            SetW(ch::kPivot + 4, W(cw::kPivotY));
            SetW(ch::kPivot + 8, zero);
            SetW(ch::kPivot + 12, one);
        }
        Lens(viewport, rc::k::kViewAngle);
        Guest(&sub_82153478, [&](PPCContext& c) {
            c.r3 = object, c.r4 = eye, c.r5 = target, c.r6 = ch::kWorldUp, c.r7 = ch::kPivot;
        });
        TargetUpdate(object);
        Follow(object, K(cw::kFollowRate), K(cw::kFollowLimit));
        Copy(object + ch::kLastEye, viewport + rc::view::kEye);
    }

    void Follow(uint32_t object, float rate, float limit) const {
        if (W(object + rc::object::kVehicle) == 0) return;
        const uint32_t viewport = W(object + rc::object::kViewport), target = object + rc::object::kTarget;
        TargetUpdate(object);
        Lens(viewport, cw::kFollowAngle);
        const uint32_t axis = kModelScratch + 32, before = kModelScratch + 48, now = kModelScratch + 64;
        SetW(axis, W(rc::k::kOne));
        SetW(axis + 4, W(rc::k::kZero));
        SetW(axis + 8, W(rc::k::kZero));
        SetW(axis + 12, W(rc::k::kOne));
        Transform(before, target + rc::target::kPreviousMatrix, axis);
        Transform(now, target + rc::target::kMatrix, axis);
        const float d = std::fmaf(F(before + 8), F(now + 8), std::fmaf(F(before + 4), F(now + 4), F(before) * F(now)));
        const double s = d < K(rc::k::kZero) ? 1.0 : 0.0;
        float e = static_cast<float>(s * d);
        for (int k = 0; k < 3; ++k) e = static_cast<float>(static_cast<double>(e) * d);
        turned = !(e == K(rc::k::kZero));
        const float f = turned ? K(cw::kTurnedWeight) : K(rc::k::kOne);
        float t = f * rate;
        if (t > limit) t = limit;
        const float u = K(rc::k::kOne) - t;
        float q[4];
        for (uint32_t k = 0; k < 4; ++k) {
            const float a = u * F(target + rc::target::kPreviousQuaternion + 4 * k);
            const float b = t * F(target + rc::target::kQuaternion + 4 * k);
            q[k] = a + b;
        }
        const float dq = std::fmaf(q[3], q[3], std::fmaf(q[2], q[2], std::fmaf(q[1], q[1], q[0] * q[0])));
        if (dq != 0.0f) {
            const float r = Root(dq);
            for (float& lane : q) lane *= r;
        }
        for (uint32_t k = 0; k < 4; ++k) SetF(target + rc::target::kQuaternion + 4 * k, q[k]);
        const uint32_t difference = kModelScratch + 80, rotated = kModelScratch + 96;
        for (uint32_t k = 0; k < 12; k += 4)
            SetF(difference + k, F(viewport + rc::view::kVector1680 + k) - F(viewport + rc::view::kVector1664 + k));
        Guest(&sub_821525F8, [&](PPCContext& c) {
            c.r3 = rotated, c.r4 = target + rc::target::kQuaternion, c.r5 = difference;
        });
        const uint32_t matrix = kModelScratch + 128, pivot = kModelScratch + 192;
        auto frame = [&] {
            Guest(&sub_820B0D68, [&](PPCContext& c) {
                c.r3 = matrix, c.r4 = target + rc::target::kMatrix, c.r5 = target + rc::target::kMidPoint;
            });
        };
        frame();
        Transform(pivot, matrix, viewport + rc::view::kVector1664);
        for (uint32_t k = 0; k < 12; k += 4) SetF(viewport + rc::view::kEye + k, F(pivot + k) + F(rotated + k));
        SetW(viewport + rc::view::kEye + 12, W(rc::k::kOne));
        frame();
        Transform(viewport + rc::view::kTarget, matrix, viewport + rc::view::kVector1696);
        Copy(viewport + rc::view::kUp, viewport + rc::view::kVector1712);
        Copy(viewport + rc::view::kFourth, target + rc::target::kPosition);
    }

    float Speed(uint32_t vehicle) const { return F(vehicle + rc::vehicle::kSpeed) * K(0x820029E0u); }

    uint32_t Rand() const {
        const uint32_t seed = W(rc::global::kRandSeed) * 1103515245u + 12345u;
        SetW(rc::global::kRandSeed, seed);
        return (seed >> 16) & 0x7FFFu;
    }

    void ShakeTarget(uint32_t viewport, float amount) const {
        if ((W(ch::kShakeGuard) & 1) == 0) {
            SetW(ch::kShakeGuard, W(ch::kShakeGuard) | 1);
            SetW(ch::kShakeScale, W(cw::kShakeScale));
        }
        if (amount < K(rc::k::kZero)) {
            amount = K(rc::k::kZero);
        } else if (amount > K(rc::k::kOne)) {
            amount = K(rc::k::kOne);
        }
        const float x = F(ch::kShakeScale) * static_cast<float>(static_cast<int32_t>(Rand() % 100));
        const float y = F(ch::kShakeScale) * static_cast<float>(static_cast<int32_t>(Rand() % 100));
        const uint32_t offsets = kModelScratch + 256;
        SetF(offsets, x);
        SetF(offsets + 4, y);
        SetW(offsets + 8, W(rc::k::kZero));
        SetW(offsets + 12, W(rc::k::kOne));
        Guest(&sub_821529B0, [&](PPCContext& c) { c.r3 = viewport, c.r5 = offsets, c.f1 = amount; });
    }

    // The dolly's accumulator step from the speed change.
    float DollyStep(float delta, float acc) const {
        float g = acc;
        if (delta < K(cw::kDollySlowing)) {
            g = acc + K(cw::kDollyStep);
        } else if (delta > K(cw::kFollowLimit)) {
            g = acc - K(cw::kDollyStep);
        }
        float k = g * K(cw::kDollySlowing);
        if (k < K(cw::kDollyStepLow)) {
            k = K(cw::kDollyStepLow);
        } else if (k > K(cw::kDollyStepHigh)) {
            k = K(cw::kDollyStepHigh);
        }
        float next = k + g;
        if (next < K(cw::kDollyLow)) {
            next = K(cw::kDollyLow);
        } else if (next > K(cw::kDollyHigh)) {
            next = K(cw::kDollyHigh);
        }
        return next;
    }

    void Update(uint32_t object) const {
        const uint32_t vehicle = W(object + rc::object::kVehicle);
        if (vehicle == 0) return;
        const uint32_t viewport = W(object + rc::object::kViewport);
        Follow(object, K(cw::kFollowRate), K(cw::kFollowLimit));
        ShakeTarget(viewport, (Speed(vehicle) - K(cw::kShakeSpeed)) * K(cw::kShakeSpeedScale));
        const float v = Speed(vehicle);
        const float delta = v - F(ch::kLastSpeed);
        SetF(ch::kLastSpeed, v);
        const float acc = DollyStep(delta, F(ch::kDolly));
        SetF(ch::kDolly, acc);
        const uint32_t offsets = kModelScratch + 272;
        SetW(offsets, W(rc::k::kZero));
        SetW(offsets + 4, W(rc::k::kZero));
        SetF(offsets + 8, acc);
        SetW(offsets + 12, W(rc::k::kOne));
        Guest(&sub_82152788, [&](PPCContext& c) { c.r3 = viewport, c.r5 = offsets, c.f1 = K(rc::k::kOne); });
        if (W(object + ch::kLookBack) != 0) {
            const uint32_t eye = viewport + rc::view::kEye, look = viewport + rc::view::kTarget;
            float u[3];
            for (uint32_t k = 0; k < 3; ++k) u[k] = F(eye + 4 * k) - F(look + 4 * k);
            const float d = std::fmaf(u[2], u[2], std::fmaf(u[1], u[1], u[0] * u[0]));
            if (d != 0.0f) {
                const float r = Root(d);
                for (float& lane : u) lane *= r;
            }
            SetF(eye, -std::fmaf(K(cw::kLookBackReach), u[0], -F(look)));
            SetF(eye + 4, std::fmaf(K(cw::kLookBackLift), u[1], F(look + 4)));
            SetF(eye + 8, -std::fmaf(K(cw::kLookBackReach), u[2], -F(look + 8)));
            SetW(object + ch::kLookBack, 0);
        }
        Copy(object + ch::kLastEye, viewport + rc::view::kEye);
    }
};

// Every word outside the stack on which the run and the model differ.
std::string Differences(const GuestImage& model, const GuestImage& run) {
    std::string out;
    for (uint32_t at : test_support::ChangedAddresses(model, run, 24, OutsideStack)) {
        char line[96];
        std::snprintf(line, sizeof line, "%08X: model %02X run %02X\n", at, model.Read<uint8_t>(at),
                      run.Read<uint8_t>(at));
        out += line;
    }
    return out;
}

// Runs `step` on the world and the model's step on a copy made first; both
// must leave the same words.
void ExpectSameAsModel(const ChaseWorld& w, const std::function<void()>& step,
                       const std::function<void(const Model&)>& model_step, const char* what) {
    const GuestImage copy = w.image.Clone();
    const Model model{copy};
    model_step(model);
    step();
    EXPECT_EQ(Differences(copy, w.image), "") << what;
}

void ActivateBoth(const ChaseWorld& w) {
    ExpectSameAsModel(w, [&] { w.Activate(); }, [&](const Model& m) { m.Activate(kObject, kViewport, kVehicle); },
                      "activation");
}
void UpdateBoth(const ChaseWorld& w, const char* what = "update") {
    ExpectSameAsModel(w, [&] { w.Update(); }, [&](const Model& m) { m.Update(kObject); }, what);
}

// ---------------------------------------------------------------------------

// Activation and then ten ticks of a car turning left at growing speed: the
// smoothing, the eye, target and up, the shake and the dolly, word for word.
TEST(ChaseView, FollowsATurningCarForTenTicks) {
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        ChaseWorld w(set);
        ActivateBoth(w);
        VehicleState car = DefaultVehicle(0);
        for (int tick = 0; tick < 10; ++tick) {
            SCOPED_TRACE(tick);
            TurnAboutY(car, 0.08f * static_cast<float>(tick + 1), 1.0f + 0.01f * static_cast<float>(tick));
            car.position[0] += 1.5f;
            car.position[2] -= 0.25f * static_cast<float>(tick);
            car.speed += static_cast<float>(tick % 3) - 0.5f;
            w.WriteVehicle(0, car);
            UpdateBoth(w);
        }
    }
}

// A car that turned past a quarter turn between two ticks (its x axis
// against the last one's below zero) takes the turned car's weight; a small
// turn the plain rate. Both capped at the limit, word for word.
TEST(ChaseView, ACarTurnedPastAQuarterTakesTheTurnedWeight) {
    struct Case {
        const char* name;
        float turn;  // radians since activation
        bool turned;
    };
    for (const Case& c : {Case{"a small turn", 0.3f, false}, Case{"a turn past a quarter", 2.2f, true},
                          Case{"a half turn", 3.1f, true}}) {
        for (ConstantSet set : kSets) {
            SCOPED_TRACE(std::string(c.name) + " " + SetName(set));
            ChaseWorld w(set);
            ActivateBoth(w);
            VehicleState car = DefaultVehicle(0);
            TurnAboutY(car, c.turn);
            w.WriteVehicle(0, car);
            const GuestImage copy = w.image.Clone();
            const Model model{copy};
            model.Update(kObject);
            // The weight's test compares d^4 with the zero word: only the
            // plausible set's zero is 0.
            if (set == ConstantSet::kPlausible) { EXPECT_EQ(model.turned, c.turned); }
            w.Update();
            EXPECT_EQ(Differences(copy, w.image), "");
        }
    }
}

// The first follow step, inside the activation, sees the refreshed car's
// orientation as both the previous and the current one: q is the car's own.
TEST(ChaseView, TheFirstFollowKeepsTheCarsOrientation) {
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        ChaseWorld w(set);
        ActivateBoth(w);
        if (set == ConstantSet::kPlausible) {
            const VehicleState car = DefaultVehicle(0);
            for (uint32_t k = 0; k < 4; ++k)
                EXPECT_NEAR(w.Read<float>(kObject + rc::object::kTarget + rc::target::kQuaternion + 4 * k),
                            car.quaternion[k], 1e-6f)
                    << k;
        }
    }
}

// The look-back moves the eye to the far side of the target for the update
// that sees the flag, which it clears; the next update places the eye again.
TEST(ChaseView, ALookBackLastsOneUpdate) {
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        ChaseWorld w(set);
        ActivateBoth(w);
        UpdateBoth(w, "an update before");
        w.Write<uint32_t>(kObject + ch::kLookBack, 1);
        UpdateBoth(w, "the look-back");
        EXPECT_EQ(w.Read<uint32_t>(kObject + ch::kLookBack), 0u);
        UpdateBoth(w, "the update after");
    }
    // Its meaning: the eye ends beyond the target, opposite where it was.
    ChaseWorld w(ConstantSet::kPlausible);
    w.Activate();
    const GuestImage plain = w.image.Clone();
    {
        const Model model{plain};
        model.Update(kObject);
    }
    w.Write<uint32_t>(kObject + ch::kLookBack, 1);
    w.Update();
    float along = 0;
    for (uint32_t k = 0; k < 12; k += 4) {
        const float target = w.Read<float>(kViewport + rc::view::kTarget + k);
        along += (w.Read<float>(kViewport + rc::view::kEye + k) - target) *
                 (plain.Read<float>(kViewport + rc::view::kEye + k) - target);
    }
    EXPECT_LT(along, 0.0f);
}

// The dolly's accumulator: a speed change exactly at either threshold leaves
// the step g at the accumulator; past them it steps by K(256C); the factored
// step and the sum are clamped, the lower bound tested first.
TEST(ChaseView, TheDollyStepsOnlyPastItsThresholds) {
    struct Case {
        const char* name;
        uint32_t threshold;  // the change is this word, or half a unit past it
        int beyond;          // -1 below, 0 at, 1 above
        int step;            // g - acc in steps: +1, 0, -1
    };
    const Case cases[] = {
        {"at the slowing threshold", cw::kDollySlowing, 0, 0},
        {"below the slowing threshold", cw::kDollySlowing, -1, 1},
        {"at the speeding threshold", cw::kFollowLimit, 0, 0},
        {"above the speeding threshold", cw::kFollowLimit, 1, -1},
    };
    for (const Case& c : cases) {
        for (ConstantSet set : kSets) {
            SCOPED_TRACE(std::string(c.name) + " " + SetName(set));
            ChaseWorld w(set);
            ActivateBoth(w);
            const float threshold = w.Read<float>(c.threshold);
            const float delta = threshold + 0.5f * static_cast<float>(c.beyond);
            const float v = w.Read<float>(kVehicle + rc::vehicle::kSpeed) * w.Read<float>(0x820029E0u);
            float last = v - delta;
            // The change the view sees must be the one meant.
            for (int tries = 0; c.beyond == 0 && v - last != delta && tries < 8; ++tries)
                last = std::nextafter(last, v - last > delta ? INFINITY : -INFINITY);
            if (c.beyond == 0) {
                ASSERT_EQ(v - last, threshold);
            } else {
                ASSERT_TRUE(c.beyond < 0 ? v - last < threshold : v - last > threshold);
            }
            w.Write<float>(ch::kLastSpeed, last);
            const float acc = 0.0625f;
            w.Write<float>(ch::kDolly, acc);
            UpdateBoth(w);
            const Model model{w.image};
            const float g = c.step > 0 ? acc + model.K(cw::kDollyStep) : c.step < 0 ? acc - model.K(cw::kDollyStep) : acc;
            float k = g * model.K(cw::kDollySlowing);
            k = k < model.K(cw::kDollyStepLow) ? model.K(cw::kDollyStepLow)
                : k > model.K(cw::kDollyStepHigh) ? model.K(cw::kDollyStepHigh) : k;
            float next = k + g;
            next = next < model.K(cw::kDollyLow) ? model.K(cw::kDollyLow)
                   : next > model.K(cw::kDollyHigh) ? model.K(cw::kDollyHigh) : next;
            EXPECT_EQ(std::bit_cast<uint32_t>(w.Read<float>(ch::kDolly)), std::bit_cast<uint32_t>(next));
            EXPECT_EQ(w.Read<float>(ch::kLastSpeed), v);
        }
    }
}

// An accumulator far past either end is held at that end.
TEST(ChaseView, TheDollyIsHeldAtBothClamps) {
    struct Case {
        const char* name;
        float acc;
        uint32_t clamp;
    };
    for (const Case& c : {Case{"the upper clamp", 50.0f, cw::kDollyHigh}, Case{"the lower clamp", -50.0f, cw::kDollyLow}}) {
        for (ConstantSet set : kSets) {
            SCOPED_TRACE(std::string(c.name) + " " + SetName(set));
            ChaseWorld w(set);
            ActivateBoth(w);
            w.Write<float>(ch::kDolly, c.acc);
            UpdateBoth(w);
            EXPECT_EQ(w.Read<uint32_t>(ch::kDolly), w.Read<uint32_t>(c.clamp));
        }
    }
}

// The shake: two draws of the title's rand, x first, each mod 100 times the
// scale; the amount clamped to [0, 1]; the scale static set once (a later
// change of its title word is not taken).
TEST(ChaseView, TheShakeDrawsTwiceAndSetsItsScaleOnce) {
    for (ConstantSet set : kSets) {
        for (const float amount : {-0.5f, 0.375f, 3.0f}) {
            SCOPED_TRACE(std::string(SetName(set)) + " amount " + std::to_string(amount));
            ChaseWorld w(set);
            ActivateBoth(w);
            uint32_t seed = w.Read<uint32_t>(rc::global::kRandSeed);
            for (int call = 0; call < 2; ++call) {
                ExpectSameAsModel(
                    w, [&] { w.RunFloat(&sub_82152BD8, kViewport, amount); },
                    [&](const Model& m) { m.ShakeTarget(kViewport, amount); }, "the shake");
                for (int draw = 0; draw < 2; ++draw) seed = seed * 1103515245u + 12345u;
                EXPECT_EQ(w.Read<uint32_t>(rc::global::kRandSeed), seed);
                EXPECT_EQ(w.Read<uint32_t>(ch::kShakeGuard) & ch::kShakeBit, ch::kShakeBit);
                EXPECT_EQ(w.Read<uint32_t>(ch::kShakeScale), test_support::physics::TitleWordValue(cw::kShakeScale, set));
                w.Write<float>(cw::kShakeScale, 0.25f);  // not taken by the second call
            }
        }
    }
}

// With Vec4::Transform hidden by the debugging aids, every transform of the
// follow step is skipped: the target it would have written keeps what it
// held, while the up vector, the car point and the eye's w are written.
TEST(ChaseView, AHiddenTransformLeavesItsOutputUntouched) {
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        ChaseWorld w(set);
        w.Activate();
        VehicleState car = DefaultVehicle(0);
        TurnAboutY(car, 0.5f);
        w.WriteVehicle(0, car);
        for (uint32_t at : {rc::view::kTarget, rc::view::kUp, rc::view::kFourth, rc::view::kEye})
            for (uint32_t k = 0; k < 16; k += 4) w.Write<uint32_t>(kViewport + at + k, 0x7F8A0000u + at + k);
        const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), fmt::format("{:08X}", rc::fn::kVec4Transform));
        debug::ResetDrawStepsForTesting();
        w.RunFloat(&sub_82153640, kObject, w.Read<float>(cw::kFollowRate), w.Read<float>(cw::kFollowLimit));
        for (uint32_t k = 0; k < 16; k += 4)
            EXPECT_EQ(w.Read<uint32_t>(kViewport + rc::view::kTarget + k), 0x7F8A0000u + rc::view::kTarget + k) << k;
        for (uint32_t k = 0; k < 16; k += 4) {
            EXPECT_EQ(w.Read<uint32_t>(kViewport + rc::view::kUp + k), w.Read<uint32_t>(kViewport + rc::view::kVector1712 + k));
            EXPECT_EQ(w.Read<uint32_t>(kViewport + rc::view::kFourth + k),
                      w.Read<uint32_t>(kObject + rc::object::kTarget + rc::target::kPosition + k));
        }
        EXPECT_EQ(w.Read<uint32_t>(kViewport + rc::view::kEye + 12), w.Read<uint32_t>(rc::k::kOne));
        debug::ResetDrawStepsForTesting();
    }
}

// The two static vectors are built by the first activation only, each
// registering its teardown once; a later activation reads them as they are.
TEST(ChaseView, TheStaticsAreBuiltOnce) {
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        ChaseWorld w(set);
        ActivateBoth(w);
        const auto word = [&](uint32_t at) { return test_support::physics::TitleWordValue(at, set); };
        const uint32_t up[4] = {word(rc::k::kZero), word(rc::k::kOne), word(rc::k::kZero), word(rc::k::kOne)};
        const uint32_t pivot[4] = {word(cw::kPivotX), word(cw::kPivotY), word(rc::k::kZero), word(rc::k::kOne)};
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(w.Read<uint32_t>(ch::kWorldUp + 4 * k), up[k]) << k;
            EXPECT_EQ(w.Read<uint32_t>(ch::kPivot + 4 * k), pivot[k]) << k;
        }
        EXPECT_EQ(w.Read<uint32_t>(ch::kGuard), ch::kWorldUpBit | ch::kPivotBit);
        EXPECT_EQ(exit_list::Registered(), (std::vector<uint32_t>{ch::kWorldUpExit, ch::kPivotExit}));
        // A second activation keeps a changed pivot and registers nothing.
        w.Write<float>(ch::kPivot, 7.0f);
        ActivateBoth(w);
        EXPECT_EQ(w.Read<float>(ch::kPivot), 7.0f);
        EXPECT_EQ(w.Read<float>(kViewport + rc::view::kVector1664), 7.0f);
        EXPECT_EQ(exit_list::Registered().size(), 2u);
    }
}

// A chase view without a car: the activation takes the car's sizes as 0 and
// reads nothing through the vehicle or its car entry (the words the title
// would reach, at the bottom of the window, hold a canary that would change
// the eye's offsets), and the update leaves every word as it was.
TEST(ChaseView, WithoutAVehicleNothingIsReachedThroughLowAddresses) {
    constexpr uint32_t kCanaryEnd = 0x4000;
    const auto canary = [](const GuestImage& image) {
        for (uint32_t at = 0; at < kCanaryEnd; at += 4) image.Write<uint32_t>(at, 0x00000400u + at);
    };
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        {
            SCOPED_TRACE("no vehicle");
            ChaseWorld w(set);
            canary(w.image);
            ExpectSameAsModel(w, [&] { w.Activate(0); }, [&](const Model& m) { m.Activate(kObject, kViewport, 0); },
                              "activation");
            for (uint32_t at = 0; at < kCanaryEnd; at += 4) ASSERT_EQ(w.Read<uint32_t>(at), 0x00000400u + at);
            const GuestImage before = w.image.Clone();
            w.Update();
            EXPECT_EQ(Differences(before, w.image), "");
        }
        {
            SCOPED_TRACE("a vehicle without a car entry");
            ChaseWorld w(set);
            canary(w.image);
            w.Write<uint32_t>(kVehicle + rc::vehicle::kCarEntry, 0);
            ActivateBoth(w);
        }
    }
}

// A viewport whose last word is the window's last: every word the view
// writes lands where the guest's 32-bit arithmetic puts it, as the model
// computes it.
TEST(ChaseView, AViewportEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTop = static_cast<uint32_t>(0x100000000ull - viewport::kRecordSize);
    static_assert(kTop % 16 == 0);
    for (ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        ChaseWorld w(set);
        for (uint32_t at = 0; at < viewport::kRecordSize; at += 4)
            w.Write<uint32_t>(kTop + at, w.Read<uint32_t>(kViewport + at));
        ExpectSameAsModel(w, [&] { w.Run(&sub_82154548, kObject, kTop, kVehicle); },
                          [&](const Model& m) { m.Activate(kObject, kTop, kVehicle); }, "activation");
        EXPECT_EQ(w.Read<uint32_t>(kObject + rc::object::kViewport), kTop);
        EXPECT_EQ(w.Read<uint32_t>(kTop + rc::view::kEye + 12), w.Read<uint32_t>(rc::k::kOne));
        UpdateBoth(w);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
